#include "gl/HeightmapNormals.h"

#include "base/math/Math.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

constexpr uint32_t kWidth = 8;
constexpr uint32_t kHeight = 6;

// An RGBA heightmap whose first byte is height(row, column); the other bytes are noise that
// must not matter.
std::vector<uint8_t> heightmap(const std::function<int(uint32_t, uint32_t)>& height)
{
    std::vector<uint8_t> pixels;
    for (uint32_t i = 0; i < kHeight; ++i)
        for (uint32_t j = 0; j < kWidth; ++j)
            pixels.insert(pixels.end(), {uint8_t(height(i, j)), uint8_t(i * 31), uint8_t(j * 17), 200});
    return pixels;
}

vec3 normalAt(const std::vector<float>& normals, uint32_t i, uint32_t j)
{
    const size_t at = (size_t(i) * kWidth + j) * 3;
    return vec3(normals[at], normals[at + 1], normals[at + 2]);
}

bool onBorder(uint32_t i, uint32_t j)
{
    return i == 0 || j == 0 || i == kHeight - 1 || j == kWidth - 1;
}

void expectNear(const vec3& a, const vec3& b)
{
    EXPECT_NEAR(a.x, b.x, 1e-5f);
    EXPECT_NEAR(a.y, b.y, 1e-5f);
    EXPECT_NEAR(a.z, b.z, 1e-5f);
}

} // namespace

TEST(HeightmapNormals, GivesThreeFloatsPerTexelWithUpwardBorders)
{
    const auto pixels = heightmap([](uint32_t i, uint32_t j) { return (i * 53 + j * 101) % 256; });
    const std::vector<float> normals = heightmapNormals(pixels.data(), kWidth, kHeight, 4);
    ASSERT_EQ(normals.size(), 3u * kWidth * kHeight);
    for (uint32_t i = 0; i < kHeight; ++i)
        for (uint32_t j = 0; j < kWidth; ++j) {
            if (onBorder(i, j)) {
                EXPECT_EQ(normalAt(normals, i, j), vec3(0, 1, 0)) << i << ", " << j;
            }
        }
}

TEST(HeightmapNormals, InteriorNormalsAreThoseOfThePlaneTheHeightsDescribe)
{
    // The map spans 0 ... 1 in x (columns) and z (rows), heights byte / 255. A plane
    // y = sx * x + sz * z has the upward normal (-sx, 1, -sz), normalised.
    struct Case {
        const char* what;
        int perColumn;  // height bytes added per column
        int perRow;     // per row
    };
    const Case cases[] = {{"flat", 0, 0}, {"rising along x", 10, 0}, {"rising along z", 0, 12}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const auto pixels = heightmap([&](uint32_t i, uint32_t j) { return 40 + c.perColumn * j + c.perRow * i; });
        const std::vector<float> normals = heightmapNormals(pixels.data(), kWidth, kHeight, 4);
        const float sx = c.perColumn / 255.0f * kWidth;
        const float sz = c.perRow / 255.0f * kHeight;
        const vec3 expected = normalize(vec3(-sx, 1.0f, -sz));
        for (uint32_t i = 1; i + 1 < kHeight; ++i)
            for (uint32_t j = 1; j + 1 < kWidth; ++j)
                expectNear(normalAt(normals, i, j), expected);
    }
}

TEST(HeightmapNormals, ReadsHeightsAtTheChannelStride)
{
    // The same heights as RGB and as single bytes, with one bump in the middle.
    std::vector<uint8_t> rgb, grey;
    for (uint32_t i = 0; i < kHeight; ++i)
        for (uint32_t j = 0; j < kWidth; ++j) {
            const uint8_t h = (i == 2 && j == 3) ? 250 : 10;
            grey.push_back(h);
            rgb.insert(rgb.end(), {h, 99, 99});
        }
    const std::vector<float> fromRgb = heightmapNormals(rgb.data(), kWidth, kHeight, 3);
    EXPECT_EQ(fromRgb, heightmapNormals(grey.data(), kWidth, kHeight, 1));
    // Left of the bump the ground falls away towards -x.
    EXPECT_LT(normalAt(fromRgb, 2, 2).x, -0.1f);
}
