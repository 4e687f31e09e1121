#include "gl/MatrixMipmaps.h"

#include <gtest/gtest.h>

TEST(MatrixMipmaps, BlockKeepsTheTexelWithTheSecondLargestGreen)
{
    const vec3 e0(0.3f, 0.1f, 0.8f), e1(0.6f, 0.9f, 0.2f), e2(0.9f, 0.5f, 0.4f), e3(0.2f, 0.7f, 0.6f);
    EXPECT_EQ(reduceBlock(e0, e1, e2, e3, false), e3);
    // The order of the block does not matter to the choice.
    EXPECT_EQ(reduceBlock(e3, e2, e1, e0, false), e3);
}

TEST(MatrixMipmaps, GlowBlockTakesTheComponentWiseMinimum)
{
    const vec3 e0(0.3f, 0.1f, 0.8f), e1(0.6f, 0.9f, 0.2f), e2(0.9f, 0.5f, 0.4f), e3(0.2f, 0.7f, 0.6f);
    EXPECT_EQ(reduceBlock(e0, e1, e2, e3, true), vec3(0.2f, 0.1f, 0.2f));
}

TEST(MatrixMipmaps, EqualGreensKeepTheThirdTexelOfTheBlock)
{
    const vec3 e0(0.1f, 0.5f, 0.0f), e1(0.2f, 0.5f, 0.0f), e2(0.3f, 0.5f, 0.0f), e3(0.4f, 0.5f, 0.0f);
    EXPECT_EQ(reduceBlock(e0, e1, e2, e3, false), e2);
}

TEST(MatrixMipmaps, ExtraLevelCountIsLog2OfTheLargerSideRounded)
{
    struct Case {
        uint32_t width, height;
        int levels;
    };
    const Case cases[] = {{512, 512, 9}, {512, 256, 9}, {256, 512, 9}, {1, 1, 0},
                          {3, 3, 2},     {5, 3, 2},     {6, 1, 3},     {724, 1, 9}, {725, 1, 10}};
    for (const Case& c : cases)
        EXPECT_EQ(matrixLevelCount(c.width, c.height), c.levels) << c.width << " x " << c.height;
}

TEST(MatrixMipmaps, GridHalvesDownwardAndReadsBlocksFromTheirCorner)
{
    // 3 rows x 5 columns; each colour encodes its place, growing with row and column, so the
    // minimum of a block is its (2r, 2c) corner.
    ColourGrid grid(3, std::vector<vec3>(5));
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 5; ++c)
            grid[r][c] = vec3(r * 0.1f, c * 0.1f, 0.5f);
    const ColourGrid reduced = reduceGrid(grid, true);
    ASSERT_EQ(reduced.size(), 1u);
    ASSERT_EQ(reduced[0].size(), 2u);
    EXPECT_EQ(reduced[0][0], grid[0][0]);
    EXPECT_EQ(reduced[0][1], grid[0][2]);
}

TEST(MatrixMipmaps, GridBlocksAreOrderedDownTheColumnFirst)
{
    // Only the order e0 = (0,0), e1 = (1,0), e2 = (0,1), e3 = (1,1) makes the texel at row 0,
    // column 1 the third after sorting equal greens.
    ColourGrid grid = {{vec3(0.1f, 0.5f, 0), vec3(0.3f, 0.5f, 0)}, {vec3(0.2f, 0.5f, 0), vec3(0.4f, 0.5f, 0)}};
    EXPECT_EQ(reduceGrid(grid, false)[0][0], vec3(0.3f, 0.5f, 0));
}
