/*
 * Checks the conversion between 8-bit pixels and rows of float colours, in both directions.
 */
#include "gl/ColourGrid.h"

#include <gtest/gtest.h>

TEST(ColourGrid, SkipsAlphaAndBytesRoundTripExactly)
{
    const uint8_t rgba[] = {0, 128, 255, 9, 51, 102, 204, 7};
    const ColourGrid grid = toColourGrid(rgba, 2, 1, 4);
    ASSERT_EQ(grid.size(), 1u);
    ASSERT_EQ(grid[0].size(), 2u);
    EXPECT_EQ(grid[0][1], vec3(51 / 255.0f, 102 / 255.0f, 204 / 255.0f));
    EXPECT_EQ(toRgbBytes(grid), (std::vector<uint8_t>{0, 128, 255, 51, 102, 204}));

    // Level 0 of the matrix chain must equal the file: every byte survives the trip through floats.
    std::vector<uint8_t> all(256 * 3);
    // Pixel p holds p in all three channels, so each channel meets every byte value from 0 to 255.
    for (int i = 0; i < 256 * 3; ++i)
        all[i] = uint8_t(i / 3);
    EXPECT_EQ(toRgbBytes(toColourGrid(all.data(), 256, 1, 3)), all);
}

TEST(ColourGrid, BytesAreTruncatedTowardZero)
{
    const ColourGrid grid = {{vec3(0.999f, 0.5f, 1.0f)}};
    // 0.999 * 255 is 254.7 and 0.5 * 255 is 127.5; rounding would give 255 and 128.
    EXPECT_EQ(toRgbBytes(grid), (std::vector<uint8_t>{254, 127, 255}));
}
