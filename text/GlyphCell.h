#pragma once
// Copies one rendered glyph into its square cell of the font texture.
#include <cstdint>
#include <vector>

// A glyph bitmap as the font library hands it over: 8-bit coverage, `rows` rows of `width`
// values, `pitch` bytes from one row to the next (negative when the rows run bottom-up).
struct GlyphBitmap {
    const uint8_t* buffer = nullptr;
    int rows = 0;
    int width = 0;
    int pitch = 0;
};

// Fills `cell` (cellSize x cellSize, bottom-up as the texture's rows run) with the glyph, its
// top row in the cell's last row: a glyph taller than the cell loses its top rows, a wider one
// its right columns. Everything else in the cell is 0.
void copyGlyphIntoCell(const GlyphBitmap& glyph, int cellSize, std::vector<uint8_t>& cell);
