#include "text/GlyphCell.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// The cell's rows as strings of '#' (set) and '.' (0), top row first.
std::vector<std::string> picture(const std::vector<uint8_t>& cell, int size)
{
    std::vector<std::string> rows;
    for (int y = size - 1; y >= 0; --y) {
        std::string row;
        for (int x = 0; x < size; ++x)
            row += cell[size_t(y * size + x)] ? '#' : '.';
        rows.push_back(row);
    }
    return rows;
}

} // namespace

TEST(GlyphCell, CopiesTheGlyphTopRowLastWithItsPitchAndClipsWhatDoesNotFit)
{
    // A 3-row, 2-wide glyph "L" stored top row first with one padding byte per row.
    const uint8_t topDown[] = {9, 0, 7, /**/ 9, 0, 7, /**/ 9, 9, 7};
    // The same glyph stored bottom row first (negative pitch).
    const uint8_t bottomUp[] = {9, 9, 7, /**/ 9, 0, 7, /**/ 9, 0, 7};
    const std::vector<std::string> expected = {"#...", "#...", "##..", "...."};
    std::vector<uint8_t> cell;
    copyGlyphIntoCell({topDown, 3, 2, 3}, 4, cell);
    EXPECT_EQ(picture(cell, 4), expected) << "positive pitch";
    copyGlyphIntoCell({bottomUp, 3, 2, -3}, 4, cell);
    EXPECT_EQ(picture(cell, 4), expected) << "negative pitch";

    // Taller and wider than a 2-texel cell: the top rows and right columns are lost.
    copyGlyphIntoCell({topDown, 3, 2, 3}, 2, cell);
    EXPECT_EQ(picture(cell, 2), (std::vector<std::string>{"#.", "##"}));
}

TEST(GlyphCell, AnEmptyOrInconsistentBitmapLeavesTheCellEmpty)
{
    const uint8_t pixels[] = {1, 2, 3, 4};
    struct Case {
        GlyphBitmap glyph;
        const char* what;
    } cases[] = {
        {{nullptr, 2, 2, 2}, "no buffer"},
        {{pixels, 0, 2, 2}, "no rows"},
        {{pixels, 2, 0, 2}, "no columns"},
        {{pixels, 1, 4, 1}, "rows shorter than the glyph is wide (a 1-bit bitmap's pitch)"},
    };
    for (const Case& c : cases) {
        std::vector<uint8_t> cell(4, 0xff);
        copyGlyphIntoCell(c.glyph, 3, cell);
        EXPECT_EQ(cell, std::vector<uint8_t>(9, 0)) << c.what;
    }
}
