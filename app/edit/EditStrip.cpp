/*
 * Lays out the timeline bar, converts between its pixels and film seconds, and paints the strip
 * over the finished frame. Rectangles are scissored clears and come first; the text goes on top of
 * them through the TextRenderer's shader. Layout counts y from the top, and only `fill` turns it
 * round for OpenGL.
 */
#include "app/edit/EditStrip.h"

#include "app/edit/EditKeys.h"
#include "base/Episode.h"
#include "gl/ShaderProgram.h"
#include "text/TextRenderer.h"

#include <epoxy/gl.h>

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace {

const vec3 kTextColour(0.85f, 0.85f, 0.8f);
const vec3 kErrorColour(1.0f, 0.35f, 0.3f);
const vec3 kSlowColour(1.0f, 0.75f, 0.3f);

// A filled rectangle, y from the top, as a scissored clear: no program, no state beyond it.
void fill(int height, int x, int y, int w, int h, float r, float g, float b)
{
    // Empty spans are normal here, such as the reachable part at second 0, and glScissor rejects
    // negative sizes.
    if (w <= 0 || h <= 0)
        return;
    // OpenGL counts y from the bottom: in a 720 high window a 14 high box at y 700 starts at 6.
    // The caller must have the scissor test enabled, or the clear would wipe the whole frame.
    glScissor(x, height - y - h, w, h);
    glClearColor(r, g, b, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT);
}

std::string timeText(double seconds)
{
    char text[32];
    std::snprintf(text, sizeof text, "%.3f s", seconds);
    return text;
}

} // namespace

double BarGeometry::secondsAt(double x) const
{
    // With a 1280 wide window the bar runs from 8 to 1272, so x = 640 gives 632 / 1264 = 0.5, or
    // 150 s of 300. The max avoids dividing by zero in a very narrow window, and the clamp holds a
    // position beyond either end at that end.
    const double f = (x - left) / std::max(1, right - left);
    return std::clamp(f, 0.0, 1.0) * filmSeconds;
}

int BarGeometry::xOf(double seconds) const
{
    // The inverse of secondsAt, rounded to a whole pixel, so a round trip can shift the moment
    // slightly. `filmSeconds` must be above zero.
    return left + static_cast<int>(std::lround(std::clamp(seconds / filmSeconds, 0.0, 1.0) * (right - left)));
}

BarGeometry barGeometry(int width, int height, double filmSeconds)
{
    BarGeometry g;
    g.left = 8;
    g.right = width - 8;
    g.bottom = height - 6;
    g.top = g.bottom - 14;
    g.filmSeconds = filmSeconds;
    return g;
}

std::string statusLine(const StripState& s)
{
    std::string line = timeText(s.seconds) + "  episode " + std::to_string(s.episode) + "  ";
    if (!s.playing) {
        line += "paused";
    } else if (s.realTime) {
        line += "playing";
    } else {
        char speed[64];
        std::snprintf(speed, sizeof speed, "slower: x%.2f, no music", s.speed);
        line += speed;
    }
    char loop[64];
    if (s.loop) {
        std::snprintf(loop, sizeof loop, "  loop %.2f-%.2f", s.loopFrom, s.loopTo);
        line += loop;
    } else if (s.loopMarked) {
        std::snprintf(loop, sizeof loop, "  loop from %.2f, E: its end", s.loopFrom);
        line += loop;
    }
    line += "  H: keys";
    return line;
}

void drawEditStrip(TextRenderer& text, int width, int height, const StripState& s)
{
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_BLEND);
    glViewport(0, 0, width, height);
    glEnable(GL_SCISSOR_TEST);
    const int stripTop = height - kEditStripHeight;
    // At height 720 the status line sits at y 676 and the messages at 640 and 658, so the
    // background starts at 662 without messages and at 624 with them.
    const int messageLines = static_cast<int>(std::min<size_t>(2, s.messages.size()));
    // Only as high as what it holds: the bar and the status line, and the messages when there are.
    const int top = messageLines > 0 ? stripTop : height - 58;
    fill(height, 0, top, width, height - top, 0.06f, 0.06f, 0.07f);

    const BarGeometry bar = barGeometry(width, height, s.filmSeconds);
    fill(height, bar.left, bar.top, bar.right - bar.left, bar.bottom - bar.top, 0.16f, 0.16f, 0.18f);
    // What a restore reaches at once.
    fill(height, bar.left, bar.top, bar.xOf(s.reachable) - bar.left, bar.bottom - bar.top, 0.28f, 0.30f, 0.34f);
    if (s.loop || s.loopMarked) {
        const int a = bar.xOf(s.loopFrom);
        // A loop with only its start marked is drawn as a two pixel tick.
        const int b = s.loop ? bar.xOf(s.loopTo) : a + 2;
        fill(height, a, bar.top + 3, b - a, bar.bottom - bar.top - 6, 0.2f, 0.45f, 0.9f);
    }
    // The episodes' starts, and their numbers above where there is room.
    std::vector<std::pair<int, int>> labels;
    // Starts are the running sum of the durations, as in EditSession's episode jumps, so marks and
    // jumps agree.
    double start = 0.0;
    const auto episodes = filmEpisodes();
    for (size_t e = 0; e < episodes.size() && start < s.filmSeconds; ++e) {
        const int x = bar.xOf(start);
        fill(height, x, bar.top - 4, 1, bar.bottom - bar.top + 4, 0.7f, 0.7f, 0.7f);
        labels.push_back({x, static_cast<int>(e)});
        start += episodes[e].duration;
    }
    // The current moment.
    const int now = bar.xOf(s.seconds);
    // Painted after the loop and the episode marks so that the current moment stays visible over
    // them.
    fill(height, now - 1, bar.top - 6, 3, bar.bottom - bar.top + 10, 0.95f, 0.2f, 0.15f);
    if (s.help)
        fill(height, 10, 10, std::min(width - 20, 700), 20 * static_cast<int>(editKeys().size()) + 40, 0.06f, 0.06f,
             0.07f);
    glDisable(GL_SCISSOR_TEST);
    glClearColor(0.0f, 0.0f, 0.0f, 0.0f);

    // The rectangles are already drawn, so the bar still shows when the text cannot.
    if (!text.ready())
        return;
    text.shader->use();
    int lastRight = -1000;
    for (const auto& [x, e] : labels) {
        const std::string number = std::to_string(e);
        // Skips a number that would crowd the last one drawn: if that ended at 110, the next mark
        // must be at 112 or later. The initial -1000 lets the first through.
        if (x + 2 < lastRight + 4)
            continue;
        text.drawText(kTextColour, number, bar.top - 6, static_cast<float>(x + 2));
        lastRight = x + 2 + text.textWidth(number);
    }
    text.drawText(s.playing && !s.realTime ? kSlowColour : kTextColour, statusLine(s), bar.top - 24);
    for (int i = 0; i < messageLines; ++i) {
        // Picks the newest lines, oldest of them on top: of five messages, indices 3 and 4.
        const std::string& line = s.messages[s.messages.size() - static_cast<size_t>(messageLines - i)];
        text.drawText(s.messageIsError ? kErrorColour : kTextColour, line.substr(0, 200),
                      stripTop + 16 + 18 * i);
    }
    if (s.help) {
        int y = 30;
        for (const EditKey& key : editKeys()) {
            text.drawText(kTextColour, key.label, y, 20.0f);
            text.drawText(kTextColour, key.what, y, 140.0f);
            y += 20;
        }
        text.drawText(kTextColour, "and every key of the player; a click on the bar seeks, a drag scrubs", y + 6,
                      20.0f);
    }
    glUseProgram(0);
}
