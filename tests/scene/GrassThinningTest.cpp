// Each tile draws only the leading blades (in the order of s) that can pass the far field's
// thinning from the eye: measured against the rule itself, blade by blade, from a table of eyes.
#include "base/Rand.h"
#include "scene/GrassBlades.h"
#include "scene/GrassThinning.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

namespace {

const GroundRect kTile{0.0f, 20.0f, 0.0f, 20.0f};
// Terrain heights the blades' roots may stand at (the program reads them from the height map).
constexpr float kLowestRoot = 0.0f;
constexpr float kHighestRoot = 25.0f;

BladeMeshes denseTile()
{
    seedDemoRand(7);
    const ColourGrid everywhere(2, std::vector<vec3>(2, vec3(1.0f)));
    return generateBlades(kTile, kTile, 8000, BladeParameters{}, {everywhere, everywhere});
}

// The program's rule for one blade with its root anywhere from the lowest to the highest
// terrain under its foot: can it be kept?
bool canPass(float s, const vec2& foot, const vec3& eye, bool thinning)
{
    if (!thinning)
        return true;
    const float across = distance(vec2(eye.x, eye.z), foot);
    const float up = eye.y - std::clamp(eye.y, kLowestRoot, kHighestRoot);
    const float nearest = std::sqrt(across * across + up * up);
    return nearest <= kBladeMaxDistance && s < keptShare(nearest, kBladeMaxDistance);
}

} // namespace

TEST(GrassThinning, MeshesHoldTheirBladesInTheOrderOfS)
{
    for (const BladeMesh& mesh : denseTile()) {
        const std::vector<float> s = mesh.bladeS();
        ASSERT_FALSE(s.empty());
        EXPECT_TRUE(std::is_sorted(s.begin(), s.end()));
        for (size_t k = 0; k < s.size(); ++k)  // the four corners of a blade stay together
            for (size_t c = 0; c < 4; ++c)
                ASSERT_EQ(mesh.position[4 * k + c].w, s[k]);
    }
}

TEST(GrassThinning, TheLeadingBladesDrawnAreEveryBladeThatCanPass)
{
    struct Case {
        const char* label;
        vec3 eye;
        bool thinning;
        bool allDrawn;   // every blade of the mesh
        bool noneDrawn;
        float water = -5.0f;
    };
    const Case cases[] = {
        {"inside the tile", vec3(10.0f, 15.0f, 10.0f), true, true, false},
        {"near, beside it", vec3(-10.0f, 15.0f, 10.0f), true, true, false},
        {"mid-distance", vec3(-45.0f, 15.0f, 10.0f), true, false, false},
        {"far", vec3(-120.0f, 15.0f, -60.0f), true, false, false},
        {"high above it", vec3(10.0f, 140.0f, 10.0f), true, false, false},
        {"the mirrored view's eye under the water", vec3(-45.0f, -13.0f, 10.0f), true, false, false},
        {"beyond the far limit", vec3(-200.0f, 15.0f, 10.0f), true, false, true},
        {"title cards: no thinning", vec3(-120.0f, 114.0f, -60.0f), false, true, false},
        {"shadow view: no thinning", vec3(-200.0f, 15.0f, 10.0f), false, true, false},
        {"every root under the water", vec3(10.0f, 40.0f, 10.0f), true, false, true, kHighestRoot + 0.01f},
        {"title cards under the water", vec3(10.0f, 114.0f, 10.0f), false, false, true, kHighestRoot + 0.01f},
        {"the highest roots at the water", vec3(10.0f, 15.0f, 10.0f), true, true, false, kHighestRoot},
    };
    const BladeMeshes meshes = denseTile();
    for (const Case& c : cases)
        for (size_t m = 0; m < meshes.size(); ++m) {
            SCOPED_TRACE(std::string(c.label) + ", mesh " + std::to_string(m));
            const BladeMesh& mesh = meshes[m];
            const std::vector<float> s = mesh.bladeS();
            const uint32_t drawn =
                bladesToDraw(s, {kTile, kLowestRoot, kHighestRoot}, c.eye, kBladeMaxDistance, c.thinning, c.water);
            uint32_t lastPassing = 0;  // one past the last blade that can pass
            for (size_t k = 0; k < s.size(); ++k) {
                const vec2 foot(mesh.midPosition[4 * k].x, mesh.midPosition[4 * k].z);
                if (kHighestRoot >= c.water && canPass(s[k], foot, c.eye, c.thinning))
                    lastPassing = uint32_t(k + 1);
            }
            EXPECT_GE(drawn, lastPassing) << "a blade that can pass is left out";
            if (c.allDrawn)
                EXPECT_EQ(drawn, s.size());
            else if (c.noneDrawn)
                EXPECT_EQ(drawn, 0u);
            else
                EXPECT_LT(drawn, s.size()) << "nothing left out where the thinning drops blades";
        }
}

namespace {

// What the GPU's linear filter returns at t in [0, 1] of `count` texels, with the blade
// program's clamp to the outer texels' centres.
float filtered(const ColourGrid& grid, float u, float v)
{
    const auto axis = [](float t, size_t count, size_t& i0, size_t& i1, float& f) {
        const float x = std::clamp(t * float(count), 0.5f, float(count) - 0.5f) - 0.5f;
        i0 = size_t(std::floor(x));
        i1 = std::min(i0 + 1, count - 1);
        f = x - std::floor(x);
    };
    size_t c0, c1, r0, r1;
    float fx, fy;
    axis(u, grid[0].size(), c0, c1, fx);
    axis(v, grid.size(), r0, r1, fy);
    const float lower = (1.0f - fx) * grid[r0][c0].x + fx * grid[r0][c1].x;
    const float upper = (1.0f - fx) * grid[r1][c0].x + fx * grid[r1][c1].x;
    return (1.0f - fy) * lower + fy * upper;
}

} // namespace

TEST(GrassThinning, ATilesBoxHoldsEveryRootTheHeightMapCanGiveItAndNoMore)
{
    // A 16 x 16 map over the field -80..80: a low shore to the west, hills to the east, and
    // one spike just outside a tile's edge, within the filter's reach of it.
    const GroundRect field{-80.0f, 80.0f, -80.0f, 80.0f};
    ColourGrid map(16, std::vector<vec3>(16));
    for (size_t r = 0; r < 16; ++r)
        for (size_t c = 0; c < 16; ++c)
            map[r][c] = vec3(0.05f + 0.05f * float(c) + 0.01f * float((r * 7 + c * 3) % 5));
    map[8][4] = vec3(1.0f);  // world x -40..-30, z 0..10
    constexpr float kScale = 20.0f;
    seedDemoRand(11);
    for (const FieldTile& t : fieldTiles(field)) {
        const BladeBox box = tileBladeBox(t.rect, field, map, kScale);
        float lowest = kScale, highest = 0.0f;
        for (int k = 0; k < 4000; ++k) {
            const float x = t.rect.x0 + demoRandUnit() * (t.rect.x1 - t.rect.x0);
            const float z = t.rect.z0 + demoRandUnit() * (t.rect.z1 - t.rect.z0);
            const float h = filtered(map, (x - field.x0) / 160.0f, (z - field.z0) / 160.0f) * kScale;
            lowest = std::min(lowest, h);
            highest = std::max(highest, h);
        }
        SCOPED_TRACE("tile at " + std::to_string(t.rect.x0) + ", " + std::to_string(t.rect.z0));
        EXPECT_LE(box.lowestRoot, lowest);
        EXPECT_GE(box.highestRoot, highest);
        // Tight: within the map's steps of two texels of what the tile shows, where the spike
        // is out of reach.
        if (box.highestRoot < 0.9f * kScale) {
            EXPECT_LT(box.highestRoot - highest, 2.6f);
        }
    }
    // The tile beside the spike reaches it; the tile two texels away does not.
    EXPECT_EQ(tileBladeBox({-60.0f, -40.0f, 0.0f, 20.0f}, field, map, kScale).highestRoot, kScale * (1.0f + 1e-4f));
    EXPECT_LT(tileBladeBox({-20.0f, 0.0f, 0.0f, 20.0f}, field, map, kScale).highestRoot, 0.9f * kScale);
    // An unreadable map: the whole range.
    const BladeBox unknown = tileBladeBox({0.0f, 20.0f, 0.0f, 20.0f}, field, {}, kScale);
    EXPECT_EQ(unknown.lowestRoot, 0.0f);
    EXPECT_EQ(unknown.highestRoot, kScale);
}
