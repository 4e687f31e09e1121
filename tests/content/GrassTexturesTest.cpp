/*
 * Checks the grass textures against the terrain they grow on: no blades under water or inside the
 * objects' footprints, thinner and shorter grass along the shore, and a blade picture that tapers
 * and changes colour from root to tip. The fixture writes the maps once into a temporary directory
 * and reads them back through FieldMap, so the density tests see interpolated values, not raw
 * texels. In the density map red and green are the cover of two grass layers and blue is the blade
 * height.
 */
#include "content/textures/GrassTextures.h"
#include "content/textures/TerrainTextures.h"

#include "tests/content/FieldMaps.h"
#include "tests/support/Files.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

namespace {

constexpr float HeightScale = 20.0f;
constexpr float WaterHeight = 1.0f;

// The footprints no blade may stand in: the nest's pillar roots, the statue's plinth, the trunk.
struct Footprint {
    float x, z, radius;
};
const Footprint Footprints[] = {{14.4937f, -38.6797f, 2.5f}, {-45.0f, 26.0f, 4.4f}, {32.9469f, 43.0515f, 1.5f}};

class GrassMaps : public ::testing::Test {
protected:
    // Runs once for all the tests here, which share the maps and must leave them unchanged. The
    // maps hold decoded pixels, while the directory has to live until the tear-down because the
    // byte comparison reads its files again.
    static void SetUpTestSuite()
    {
        dir = std::make_unique<TempDir>();
        ASSERT_TRUE(writePng(dir->file("textures/ground/Heightmap4.png"), makeHeightmap()));
        ASSERT_TRUE(writeGrassTextures(dir->path()));
        heights = loadFieldMap(dir->file("textures/ground/Heightmap4.png"));
        density = loadFieldMap(dir->file("textures/grass/GrassDensity4.png"));
    }
    static void TearDownTestSuite() { dir.reset(); }

    // Blade positions as the grass picks them: spread over the field, between texels.
    template <typename Visit>
    static void forBladeSpots(Visit visit)
    {
        // The uneven steps make the spots fall at varying places between texels, about 433 by 390
        // or some 169,000 in all.
        for (float z = -79.9f; z < 80.0f; z += 0.37f)
            for (float x = -79.9f; x < 80.0f; x += 0.41f)
                visit(x, z, heights.sample(x, z).r * HeightScale, density.sample(x, z));
    }

    static std::unique_ptr<TempDir> dir;
    static FieldMap heights;
    static FieldMap density;
};

std::unique_ptr<TempDir> GrassMaps::dir;
FieldMap GrassMaps::heights;
FieldMap GrassMaps::density;

} // namespace

TEST_F(GrassMaps, WritesTheSameBytesOnEveryRunWithTheHeightMapsShape)
{
    TempDir again;
    ASSERT_TRUE(writeGrassTextures(again.path()));
    for (const char* file : {"textures/grass/GrassDiffuse.png", "textures/grass/GrassAlpha.png",
                             "textures/grass/GrassDensity4.png"})
        EXPECT_EQ(readBytes(dir->file(file)), readBytes(again.file(file))) << file;
    // Comes first because two maps that both failed to load could otherwise agree in size.
    ASSERT_TRUE(density.loaded());
    EXPECT_EQ(density.png.width, heights.png.width);
    EXPECT_EQ(density.png.height, heights.png.height);
}

TEST_F(GrassMaps, NoBladeStandsInTheWater)
{
    int checked = 0;
    forBladeSpots([&](float x, float z, float ground, glm::vec3 d) {
        if (ground >= WaterHeight)
            return;
        ++checked;
        // Exact zero is a strict demand on an interpolated value: every texel with any weight in
        // the sample must be zero, so the texels bordering the water have to be empty too. A
        // failed ASSERT leaves only the lambda, and the walk goes on to the next spot.
        ASSERT_EQ(d.r, 0.0f) << x << ", " << z;
        ASSERT_EQ(d.g, 0.0f) << x << ", " << z;
    });
    // Guards against passing with hardly any water spots tested.
    EXPECT_GT(checked, 50000);
}

TEST_F(GrassMaps, ShoreGrassIsFewerAndShorterThanInland)
{
    // The shore band just above the water against the hills well above it.
    struct Tally {
        int spots = 0, dense = 0, sparse = 0;
        double height = 0.0;
    } shore, inland;
    forBladeSpots([&](float, float, float ground, glm::vec3 d) {
        // Ground between the two bands, such as 2.0, belongs to neither tally, which keeps the
        // slope from blurring the comparison.
        Tally* t = ground > WaterHeight + 0.1f && ground < WaterHeight + 0.5f ? &shore : ground > 3.0f ? &inland : nullptr;
        if (!t)
            return;
        ++t->spots;
        t->dense += d.r > 0.0f;
        t->sparse += d.g > 0.0f;
        if (d.r > 0.0f)
            t->height += d.b;
    });
    ASSERT_GT(shore.spots, 1000);
    ASSERT_GT(inland.spots, 10000);
    const double shoreCover = double(shore.dense) / shore.spots;
    const double inlandCover = double(inland.dense) / inland.spots;
    EXPECT_GT(inlandCover, 0.85);
    // With an inland cover of 0.9, for example, the shore must stay below 0.54.
    EXPECT_LT(shoreCover, 0.6 * inlandCover);
    // Height was summed only where the first layer grows, so dividing by dense gives the mean
    // blade height rather than mixing in bare ground. A shore with no grass at all gives 0 / 0,
    // and the comparison with NaN fails the test.
    EXPECT_LT(shore.height / shore.dense, 0.7 * inland.height / inland.dense);
    // The second layer is a thinner version of the first.
    EXPECT_GT(double(inland.sparse) / inland.spots, 0.15);
    EXPECT_LT(double(inland.sparse) / inland.spots, 0.6 * inlandCover);
}

TEST_F(GrassMaps, NoBladeStandsInsideTheObjectsFootprints)
{
    for (const Footprint& f : Footprints)
        for (float r = 0.0f; r < f.radius; r += 0.3f)
            for (int k = 0; k < 24; ++k) {
                // Rings 0.3 apart with a sample every 15 degrees; at r = 0 all 24 fall on the
                // centre.
                const float a = 6.2831853f * float(k) / 24.0f;
                const glm::vec3 d = density.sample(f.x + r * std::cos(a), f.z + r * std::sin(a));
                ASSERT_EQ(d.r, 0.0f) << f.x << ", " << f.z << " r " << r;
                ASSERT_EQ(d.g, 0.0f) << f.x << ", " << f.z << " r " << r;
            }
}

TEST_F(GrassMaps, BladeRunsFromDeepGreenRootsToYellowGreenTips)
{
    const Image diffuse = makeGrassDiffuse();
    const Image alpha = makeGrassAlpha();
    // The picture's bottom row is the blade's foot (v = 0), its top row the tip.
    const glm::vec3 root = rgbAt(diffuse, diffuse.width / 2, diffuse.height - 1);
    const glm::vec3 tip = rgbAt(diffuse, diffuse.width / 2, 0);
    EXPECT_GT(root.g, root.r * 1.4f);
    EXPECT_LT(root.g + root.r + root.b, 0.6f * (tip.g + tip.r + tip.b));
    // Yellow-green means red close to green, with blue well below both.
    EXPECT_GT(tip.r, 0.8f * tip.g);
    EXPECT_GT(tip.g, tip.b * 1.5f);

    // Opaque across most of the foot, narrowing steadily to a point at the tip.
    const auto widthAt = [&](int y) {
        int opaque = 0;
        for (int x = 0; x < alpha.width; ++x)
            opaque += alpha.at(x, y)[3] >= 128;
        return opaque;
    };
    EXPECT_GT(widthAt(alpha.height - 1), alpha.width * 3 / 4);
    EXPECT_LE(widthAt(0), 2);
    // Row numbers grow toward the foot, so each row may be at most as wide as the one below it.
    // The lowest fifth is left out, which leaves the foot free to narrow.
    for (int y = 1; y < alpha.height * 4 / 5; ++y)
        EXPECT_LE(widthAt(y), widthAt(y + 1)) << "row " << y;
    // The mask's red channel must match its alpha, sampled at the centre texel.
    EXPECT_EQ(alpha.at(alpha.width / 2, alpha.height / 2)[0], alpha.at(alpha.width / 2, alpha.height / 2)[3]);
}
