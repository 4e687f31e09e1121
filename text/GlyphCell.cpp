#include "text/GlyphCell.h"

#include <algorithm>
#include <cstdlib>

void copyGlyphIntoCell(const GlyphBitmap& glyph, int cellSize, std::vector<uint8_t>& cell)
{
    const int size = std::max(cellSize, 0);
    cell.assign(static_cast<size_t>(size) * static_cast<size_t>(size), 0);
    if (!glyph.buffer || glyph.rows <= 0 || glyph.width <= 0 || std::abs(glyph.pitch) < glyph.width)
        return;
    const int rows = std::min(glyph.rows, size);
    const int columns = std::min(glyph.width, size);
    // Row j of the glyph (from its top) starts j pitches on from the buffer's first row; with a
    // negative pitch the buffer's first row is the glyph's bottom one.
    const auto rowStart = [&](int j) {
        const long first = glyph.pitch >= 0 ? 0L : -static_cast<long>(glyph.pitch) * (glyph.rows - 1);
        return glyph.buffer + first + static_cast<long>(glyph.pitch) * j;
    };
    for (int k = 0; k < rows; ++k) {
        const uint8_t* source = rowStart(glyph.rows - 1 - k);
        std::copy(source, source + columns, cell.begin() + static_cast<long>((size - rows + k) * size));
    }
}
