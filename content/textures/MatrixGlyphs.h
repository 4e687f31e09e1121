#pragma once
// The glyph shapes of the "matrix" rain: katakana-like signs and seven-segment-like digits,
// each a few strokes between the nodes of a 5 x 7 grid. Strokes along the grid land on whole
// grid cells, so a glyph drawn with one grid cell per n texels stays crisp when the texture is
// reduced by n.
#include <glm/vec2.hpp>

#include <vector>

namespace MatrixGlyphs {

constexpr int Columns = 5;  // node x in 0 ... 4
constexpr int Rows = 7;     // node y in 0 ... 6, 0 at the top

// One stroke: a polyline through grid nodes.
using Stroke = std::vector<glm::ivec2>;
using Glyph = std::vector<Stroke>;

// Every glyph of the set; the set has no duplicates and every glyph has at least one stroke.
const std::vector<Glyph>& all();

// The glyph mirrored left to right (the rain shows signs both ways round).
Glyph mirrored(const Glyph& glyph);

} // namespace MatrixGlyphs
