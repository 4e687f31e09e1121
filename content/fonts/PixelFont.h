#pragma once
// A 5x7 pixel font (digits, capitals, a few marks) for labels painted into generated
// textures, such as the cell names of the UV test grid. Lower case prints as upper case;
// characters it does not have print as blanks.
#include "content/shared/Canvas.h"

#include <string>

namespace PixelFont {

constexpr int GlyphWidth = 5;
constexpr int GlyphHeight = 7;

// Whether the glyph of c has pixel (x, y) set; y = 0 is the top row.
bool pixel(char c, int x, int y);
// Width in pixels of `text` at `scale` canvas pixels per font pixel, one font pixel between letters.
int textWidth(const std::string& text, int scale);
// Paints `text` with its top-left corner at `origin`. `grow` widens every font pixel by that
// many canvas pixels on each side: paint once grown in a dark colour for an outline.
void draw(Canvas& canvas, const std::string& text, glm::vec2 origin, int scale, glm::vec3 colour,
          float opacity = 1.0f, float grow = 0.0f);

} // namespace PixelFont
