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
    std::srand(7);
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
    };
    const BladeMeshes meshes = denseTile();
    for (const Case& c : cases)
        for (size_t m = 0; m < meshes.size(); ++m) {
            SCOPED_TRACE(std::string(c.label) + ", mesh " + std::to_string(m));
            const BladeMesh& mesh = meshes[m];
            const std::vector<float> s = mesh.bladeS();
            const uint32_t drawn =
                bladesToDraw(s, {kTile, kLowestRoot, kHighestRoot}, c.eye, kBladeMaxDistance, c.thinning);
            uint32_t lastPassing = 0;  // one past the last blade that can pass
            for (size_t k = 0; k < s.size(); ++k) {
                const vec2 foot(mesh.midPosition[4 * k].x, mesh.midPosition[4 * k].z);
                if (canPass(s[k], foot, c.eye, c.thinning))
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
