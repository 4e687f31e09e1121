/*
 * Checks the generated digital-rain artwork at three stages: the glyph strokes, the rain and glow
 * images built in memory, and the PNG files written to disk. The rain tests take a column's layout
 * from matrixRainColumn and look for it in the pixels of the frames, so layout and drawing are
 * held to each other. Pixel brightness is judged by the green channel, through one small helper.
 * Two tests also pass images through the engine's own reduction code, so they measure what is seen
 * at a distance. Each test builds its own data, so they can run in any order.
 */
#include "content/textures/MatrixTextures.h"

#include "content/textures/MatrixGlyphs.h"
#include "gl/ColourGrid.h"
#include "gl/MatrixMipmaps.h"
#include "tests/support/Files.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>

namespace {

int green(const Image& image, int x, int y)
{
    return image.at(x, y)[1];
}

// The image as the engine's loader holds it (bottom row first), reduced `levels` times by its
// own rule, and turned back into a top-row-first image.
Image reduced(const Image& image, int levels, bool glow)
{
    std::vector<uint8_t> bottomUp;
    // Rows go in from last to first, which gives the bottom-up order. Each is copied as one run of
    // width * 3 bytes, so the image must have three channels.
    for (int y = image.height - 1; y >= 0; --y)
        bottomUp.insert(bottomUp.end(), image.at(0, y), image.at(0, y) + size_t(image.width) * 3);
    ColourGrid grid = toColourGrid(bottomUp.data(), uint32_t(image.width), uint32_t(image.height), 3);
    for (int i = 0; i < levels; ++i)
        grid = reduceGrid(grid, glow);
    const std::vector<uint8_t> bytes = toRgbBytes(grid);
    // The size is read back from the reduced grid, with grid[0] as a row, so the grid must not be
    // empty.
    Image out(int(grid[0].size()), int(grid.size()), 3);
    const size_t stride = size_t(out.width) * 3;
    // Undoes the flip: with 128 rows, output row 0 is copied from row 127 of the bytes and output
    // row 127 from row 0.
    for (int y = 0; y < out.height; ++y)
        std::copy(bytes.begin() + long(stride * size_t(out.height - 1 - y)),
                  bytes.begin() + long(stride * size_t(out.height - y)), out.at(0, y));
    return out;
}

// The comparison is strict, so a threshold of 0 counts each texel with any green at all. The image
// must have at least one texel, as the count is divided by its area.
double litFraction(const Image& image, int threshold)
{
    long lit = 0;
    for (int y = 0; y < image.height; ++y)
        for (int x = 0; x < image.width; ++x)
            lit += green(image, x, y) > threshold;
    return double(lit) / double(image.width * image.height);
}

// Visits the texels of cell (column, row) of the rain, wrapping at the bottom edge.
template <typename Visit>
void forCell(const MatrixRainColumn& layout, int column, int row, Visit visit)
{
    // Only y wraps, because the offset shifts a column downwards and never sideways. With a
    // 512-texel texture, 32-texel cells and an offset of 20, row 15 starts at y = 500, and its
    // texel row 12 lands on 512 % 512 = 0.
    for (int y = 0; y < MatrixCellSize; ++y)
        for (int x = 0; x < MatrixCellSize; ++x)
            visit(column * MatrixCellSize + x, (layout.offset + row * MatrixCellSize + y) % MatrixTextureSize);
}

std::vector<Image> allFrames()
{
    std::vector<Image> frames;
    for (int f = 0; f < MatrixFrameCount; ++f)
        frames.push_back(makeMatrixTexture(f));
    return frames;
}

} // namespace

// Each glyph becomes a nested list of its strokes' nodes, and a set of these lists drops repeats.
// The comparison is exact, so the same shape with its strokes in another order counts as a
// different glyph.
TEST(ContentMatrixGlyphs, GlyphsAreDistinctAndStayOnTheirGrid)
{
    const std::vector<MatrixGlyphs::Glyph>& glyphs = MatrixGlyphs::all();
    EXPECT_GE(glyphs.size(), 40u);
    std::set<std::vector<std::vector<std::pair<int, int>>>> distinct;
    for (const MatrixGlyphs::Glyph& glyph : glyphs) {
        ASSERT_FALSE(glyph.empty());
        std::vector<std::vector<std::pair<int, int>>> key;
        for (const MatrixGlyphs::Stroke& stroke : glyph) {
            EXPECT_GE(stroke.size(), 2u);
            key.emplace_back();
            for (const glm::ivec2& node : stroke) {
                EXPECT_TRUE(node.x >= 0 && node.x < MatrixGlyphs::Columns);
                EXPECT_TRUE(node.y >= 0 && node.y < MatrixGlyphs::Rows);
                // Nodes are stored as pairs because std::set needs an ordering, which std::pair
                // has and glm::ivec2 lacks.
                key.back().push_back({node.x, node.y});
            }
        }
        distinct.insert(key);
    }
    EXPECT_EQ(distinct.size(), glyphs.size());
}

TEST(ContentMatrixTextures, FramesKeepTheirTrailsAndChangeSomeGlyphs)
{
    const std::vector<Image> frames = allFrames();
    int litCells = 0;
    // A square table indexed by two frame numbers; only the half with a < b is filled and read.
    std::vector<std::vector<int>> changed(MatrixFrameCount, std::vector<int>(MatrixFrameCount, 0));
    for (int c = 0; c < MatrixCells; ++c) {
        const MatrixRainColumn layout = matrixRainColumn(c);
        for (int r = 0; r < MatrixCells; ++r) {
            // Turns the layout's fraction into a byte value as the drawing must: 0.5 gives 127.5,
            // which rounds to 128. A level of 0 means that the cell has to be black in every
            // frame.
            const int level = int(std::lround(layout.level[size_t(r)] * 255.0f));
            litCells += level > 0;
            // Every frame draws the cell at its level: its strokes' cores reach it exactly.
            for (const Image& frame : frames) {
                int brightest = 0;
                forCell(layout, c, r, [&](int x, int y) { brightest = std::max(brightest, green(frame, x, y)); });
                EXPECT_EQ(brightest, level) << "cell " << c << "," << r;
            }
            for (int a = 0; a < MatrixFrameCount; ++a)
                for (int b = a + 1; b < MatrixFrameCount; ++b) {
                    bool differs = false;
                    forCell(layout, c, r, [&](int x, int y) {
                        differs |= green(frames[size_t(a)], x, y) != green(frames[size_t(b)], x, y);
                    });
                    // A cell adds one however many of its texels differ, so this counts changed
                    // glyphs and not changed area.
                    changed[size_t(a)][size_t(b)] += differs;
                }
        }
    }
    // Enough changes to flicker, few enough that the rain stays recognisably the same.
    for (int a = 0; a < MatrixFrameCount; ++a)
        for (int b = a + 1; b < MatrixFrameCount; ++b) {
            // Both bounds use integer division. With 160 lit cells, more than 26 and fewer than
            // 106 must change between any two frames.
            EXPECT_GT(changed[size_t(a)][size_t(b)], litCells / 6) << a << " vs " << b;
            EXPECT_LT(changed[size_t(a)][size_t(b)], litCells * 2 / 3) << a << " vs " << b;
        }
}

// Follows each column as a ring of cells. A cell above the ghost level that is no head must be
// dimmer than the one below it, and brightness can't rise for ever round a ring, so each trail has
// to end at a head.
TEST(ContentMatrixTextures, TrailsBrightenDownToTheirHeadsAndContinueAcrossTheEdge)
{
    const float ghost = 0.2f;
    int crossingTheEdge = 0;
    for (int c = 0; c < MatrixCells; ++c) {
        const MatrixRainColumn layout = matrixRainColumn(c);
        int heads = 0;
        for (int r = 0; r < MatrixCells; ++r) {
            const float level = layout.level[size_t(r)];
            const float below = layout.level[size_t((r + 1) % MatrixCells)];
            // Adding MatrixCells before the remainder keeps the index from going negative at row
            // 0, whose upper neighbour is the last row.
            const float above = layout.level[size_t((r + MatrixCells - 1) % MatrixCells)];
            if (layout.head[size_t(r)]) {
                ++heads;
                EXPECT_GE(level, 0.75f);
                EXPECT_LT(below, ghost) << "a head leads its trail, column " << c;
                EXPECT_GT(above, ghost) << "a head has a trail, column " << c;
            } else if (level > ghost) {
                EXPECT_GT(below, level) << "column " << c << " row " << r;
                // Counts lit cells in the last row whose brighter neighbour is row 0. Without this
                // count the test could pass on a layout where no trail crosses the edge.
                crossingTheEdge += r == MatrixCells - 1;
            }
        }
        // A column with no cell above the ghost level would pass the checks in the loop, so a head
        // is asked for separately.
        EXPECT_GE(heads, 1);
    }
    // The rule above held where trails run off the bottom edge and go on at the top.
    EXPECT_GT(crossingTheEdge, 0);
}

TEST(ContentMatrixTextures, GlyphsKeepClearOfTheCellSidesSoTheTextureTilesSideBySide)
{
    // Glyph columns 1 ... 5 of 8 grid units hold the ink; the texture's left and right edges,
    // which meet when it repeats, fall in the margins.
    for (const Image& frame : allFrames())
        for (int y = 0; y < MatrixTextureSize; ++y)
            for (int x = 0; x < MatrixTextureSize; ++x) {
                const int inCell = x % MatrixCellSize;
                // At 4 texels per grid unit, glyph columns 1 to 5 cover texels 4 to 23 of a cell.
                // Columns have no sideways offset, so x % MatrixCellSize gives the place within
                // the cell.
                if (inCell < 4 || inCell >= 24) {
                    ASSERT_EQ(green(frame, x, y), 0) << x << "," << y;
                }
            }
}

TEST(ContentMatrixTextures, GlyphCoverageIsAReadableRain)
{
    for (const Image& frame : allFrames()) {
        ASSERT_EQ(frame.width, MatrixTextureSize);
        ASSERT_EQ(frame.height, MatrixTextureSize);
        ASSERT_EQ(frame.channels, 3);
        const double ink = litFraction(frame, 0);
        const double bright = litFraction(frame, 127);
        EXPECT_GT(ink, 0.08);
        EXPECT_LT(ink, 0.30);
        EXPECT_GT(bright, 0.02);
        // The limit is relative to the ink, so trails must fade: with 20% of texels inked, less
        // than 12% may be in the upper half of the range.
        EXPECT_LT(bright, ink * 0.6);
    }
}

TEST(ContentMatrixTextures, GlyphsSurviveTheEnginesReductionTwoLevelsDown)
{
    // Shown one repeat per 128 screen pixels, the 512-texel rain is read from level 2.
    const std::vector<Image> frames = allFrames();
    std::vector<Image> level2;
    for (const Image& frame : frames) {
        level2.push_back(reduced(frame, 2, false));
        ASSERT_EQ(level2.back().width, MatrixTextureSize / 4);
        // The same threshold is used before and after, so the two shares compare directly. If 15%
        // is lit at full size, between 9% and 24% must be lit at level 2.
        const double before = litFraction(frame, 20);
        const double after = litFraction(level2.back(), 20);
        EXPECT_GT(after, before * 0.6) << "strokes thin away";
        EXPECT_LT(after, before * 1.6) << "strokes run together";
        EXPECT_LT(litFraction(reduced(frame, 3, false), 20), 0.6) << "level 3 is not a solid sheet";
    }
    // The flicker between frames still shows there.
    for (int f = 1; f < MatrixFrameCount; ++f) {
        long differing = 0;
        for (int y = 0; y < level2[0].height; ++y)
            for (int x = 0; x < level2[0].width; ++x)
                differing += green(level2[0], x, y) != green(level2[size_t(f)], x, y);
        // Each later frame is compared with frame 0, and any difference in green counts. At 128 x
        // 128 texels, at least 328 must differ.
        EXPECT_GT(double(differing) / double(level2[0].width * level2[0].height), 0.02) << "frame " << f;
    }
}

TEST(ContentMatrixTextures, GlowTrailsTileAndFillTheirColumns)
{
    constexpr int ColumnWidth = MatrixGlowSize / MatrixCells;
    for (int f = 0; f < MatrixGlowFrameCount; ++f) {
        const Image glow = makeMatrixGlowTexture(f);
        ASSERT_EQ(glow.width, MatrixGlowSize);
        ASSERT_EQ(glow.height, MatrixGlowSize);
        for (int c = 0; c < MatrixCells; ++c) {
            int brightest = 0;
            for (int y = 0; y < MatrixGlowSize; ++y) {
                const int g = green(glow, c * ColumnWidth, y);
                brightest = std::max(brightest, g);
                // Steady across the column: the minimum reduction keeps a trail as long as it is wide.
                for (int x = 1; x < ColumnWidth; ++x)
                    ASSERT_EQ(green(glow, c * ColumnWidth + x, y), g);
                // No hard cut anywhere down the column, the step from the last row to the first included.
                const int next = green(glow, c * ColumnWidth, (y + 1) % MatrixGlowSize);
                // A fall from above 150 to black therefore takes at least three rows.
                EXPECT_LE(std::abs(next - g), 70) << "frame " << f << " column " << c << " row " << y;
            }
            EXPECT_GT(brightest, 150) << "frame " << f << " column " << c << " has a bright head";
        }
    }
}

TEST(ContentMatrixTextures, GlowTrailsSurviveTheMinimumReductionTwoLevelsDown)
{
    // Over objects the glow repeats every 128 screen pixels and is read from level 1; two
    // levels down each column is still four texels wide and its head nearly as bright.
    for (int f = 0; f < MatrixGlowFrameCount; ++f) {
        const Image glow = makeMatrixGlowTexture(f);
        const Image small = reduced(glow, 2, true);
        ASSERT_EQ(small.width, MatrixGlowSize / 4);
        // This is the width in the reduced image, so the full-size column starts at c *
        // columnWidth * 4. One texel per row is enough there, since the full-size glow is even
        // across a column.
        const int columnWidth = small.width / MatrixCells;
        for (int c = 0; c < MatrixCells; ++c) {
            int before = 0, after = 0;
            for (int y = 0; y < glow.height; ++y)
                before = std::max(before, green(glow, c * columnWidth * 4, y));
            for (int y = 0; y < small.height; ++y)
                after = std::max(after, green(small, c * columnWidth, y));
            // A head of 200 must still be above 170 after both reductions.
            EXPECT_GT(after, before * 0.85) << "frame " << f << " column " << c;
        }
    }
}

TEST(ContentMatrixTextures, GlowFramesWaverButKeepTheirHeadsInPlace)
{
    const Image a = makeMatrixGlowTexture(0);
    const Image b = makeMatrixGlowTexture(1);
    long difference = 0;
    for (int y = 0; y < MatrixGlowSize; ++y)
        for (int x = 0; x < MatrixGlowSize; ++x)
            difference += std::abs(green(a, x, y) - green(b, x, y));
    EXPECT_GT(double(difference) / double(MatrixGlowSize * MatrixGlowSize), 3.0);
    // A head is the lowest row of a trail's bright core, where the glow drops off going down.
    auto heads = [](const Image& glow, int x) {
        std::set<int> rows;
        for (int y = 0; y < MatrixGlowSize; ++y) {
            const int g = green(glow, x, y);
            // The row above must be equally bright and the row below more than 20 darker. In a run
            // of 200, 200, 170 the second row is the head. Both neighbours wrap, so a head on the
            // first or last row is found too.
            if (g > 120 && green(glow, x, (y + MatrixGlowSize - 1) % MatrixGlowSize) == g &&
                green(glow, x, (y + 1) % MatrixGlowSize) < g - 20)
                rows.insert(y);
        }
        return rows;
    };
    for (int c = 0; c < MatrixCells; ++c) {
        const int x = c * (MatrixGlowSize / MatrixCells);
        // Two empty sets would compare equal below, so a column without heads has to fail here.
        EXPECT_FALSE(heads(a, x).empty()) << "column " << c;
        EXPECT_EQ(heads(a, x), heads(b, x)) << "column " << c;
    }
}

TEST(ContentMatrixTextures, WritesTheSameBytesOnEveryRunAndOnlyItsFiles)
{
    TempDir first, second;
    ASSERT_TRUE(writeMatrixTextures(first.path()));
    ASSERT_TRUE(writeMatrixTextures(second.path()));
    const std::set<std::string> written = filesUnder(first.path());
    const std::set<std::string> expected{
        "textures/matrix/matrixTexture00.png",     "textures/matrix/matrixTexture01.png",
        "textures/matrix/matrixTexture02.png",     "textures/matrix/matrixTexture03.png",
        "textures/matrix/matrixGlowTexture00.png", "textures/matrix/matrixGlowTexture01.png"};
    // Comparing whole sets fails on an extra file as well as on a missing one.
    EXPECT_EQ(written, expected);
    for (const std::string& file : expected) {
        const std::string bytes = readBytes(first.file(file));
        // A PNG signature alone takes 8 bytes, so a file must hold more than that. This also stops
        // two empty files from passing as equal.
        EXPECT_GT(bytes.size(), 8u) << file;
        // Testing the result of == keeps a failure from printing the binary contents of both
        // files.
        EXPECT_TRUE(bytes == readBytes(second.file(file))) << file;
    }
}
