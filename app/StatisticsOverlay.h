#pragma once
// The statistics overlay: four lines of red text over the finished frame while F2 has it on,
// drawn by the frame loop after the picture is presented.
#include <array>
#include <string>

class TextRenderer;

// The overlay is on; toggled by F2.
extern bool hudEnabled;

// The overlay's lines, top to bottom: the frame rate, the spline the editor has selected (empty
// while none is), the program switches of this frame so far, and the timeline's clock.
std::array<std::string, 4> statisticsLines(int fps);

// Draws the non-empty lines at y = 15, 35, 55 and 75 with "FontShader" over a viewport of the
// window's size; an empty line keeps its place. Leaves no program current.
void drawStatisticsOverlay(TextRenderer& text, int fps, int windowWidth, int windowHeight);
