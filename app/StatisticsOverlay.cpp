/*
 * Builds the overlay's four strings from the object registry and the switch counter, then draws
 * them with the text shader. The figures are read from shared globals at the moment of the call,
 * so they describe the frame only as far as it has got.
 */
#include "app/StatisticsOverlay.h"

#include "gl/ShaderProgram.h"
#include "scene/ObjectRegistry.h"
#include "text/TextRenderer.h"

#include <epoxy/gl.h>

#include <sstream>

bool hudEnabled = false;

namespace {
const vec3 kOverlayColor(1.0f, 0.0f, 0.0f);
constexpr int kFirstLineY = 15;
constexpr int kLineSpacing = 20;
} // namespace

std::array<std::string, 4> statisticsLines(int fps)
{
    // All slots start empty; without an active spline slot 1 stays so and the lines below do not
    // move up.
    std::array<std::string, 4> lines;
    lines[0] = std::to_string(fps) + " fps";
    if (!objectRegistry.activeSplineName.empty())
        lines[1] = "Active Spline: " + objectRegistry.activeSplineName;
    lines[2] = "ShaderSwitchesPerFrame: " + std::to_string(shaderSwitchCount);
    std::ostringstream clock;
    clock << "Total Time: " << objectRegistry.totalTime << ", " << "Episode: " << objectRegistry.currentEpisode
          << ", Factor: " << objectRegistry.factor;
    lines[3] = clock.str();
    return lines;
}

void drawStatisticsOverlay(TextRenderer& text, int fps, int windowWidth, int windowHeight)
{
    glViewport(0, 0, windowWidth, windowHeight);
    text.shader->use();
    // Taken after use(): the overlay's own switch is part of the count it shows.
    const std::array<std::string, 4> lines = statisticsLines(fps);
    // The index sets the height even when a line is skipped: i = 2 gives 15 + 20 * 2 = 55.
    for (size_t i = 0; i < lines.size(); ++i)
        if (!lines[i].empty())
            text.drawText(kOverlayColor, lines[i], kFirstLineY + kLineSpacing * static_cast<int>(i));
    glUseProgram(0);
}
