#include "content/textures/Island.h"
#include "content/textures/TerrainTextures.h"

#include "tests/content/FieldMaps.h"
#include "tests/support/Files.h"
#include "tests/support/Readback.h"
#include "tests/support/TempDir.h"

#include <glm/geometric.hpp>
#include <gtest/gtest.h>

#include <cmath>
#include <memory>

namespace {

constexpr float HeightScale = 20.0f;
constexpr float WaterHeight = 1.0f;

// Where the scene stands its three objects: the nest's pillar, the statue, the tree.
const glm::vec3 SceneObjects[] = {{14.4937f, 2.1922f, -38.6797f}, {-45.0f, 5.6f, 26.0f}, {32.9469f, 2.6341f, 43.0515f}};

class TerrainMaps : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        dir = std::make_unique<TempDir>();
        ASSERT_TRUE(writeTerrainTextures(dir->path()));
        heights = loadFieldMap(dir->file("textures/ground/Heightmap4.png"));
        colours = loadFieldMap(dir->file("textures/ground/Terrainmap4.png"));
    }
    static void TearDownTestSuite() { dir.reset(); }

    static float heightAt(float x, float z) { return heights.sample(x, z).r * HeightScale; }

    static std::unique_ptr<TempDir> dir;
    static FieldMap heights;
    static FieldMap colours;
};

std::unique_ptr<TempDir> TerrainMaps::dir;
FieldMap TerrainMaps::heights;
FieldMap TerrainMaps::colours;

} // namespace

TEST_F(TerrainMaps, WritesTheSameBytesOnEveryRun)
{
    TempDir again;
    ASSERT_TRUE(writeTerrainTextures(again.path()));
    for (const char* file : {"textures/ground/Heightmap4.png", "textures/ground/Terrainmap4.png"})
        EXPECT_EQ(readBytes(dir->file(file)), readBytes(again.file(file))) << file;
    ASSERT_TRUE(heights.loaded());
    ASSERT_TRUE(colours.loaded());
    EXPECT_EQ(heights.png.width, 512u);
    EXPECT_EQ(colours.png.width, 1024u);
}

TEST_F(TerrainMaps, ObjectsStandOnLevelGroundAtTheirHeights)
{
    for (const glm::vec3& object : SceneObjects) {
        EXPECT_NEAR(heightAt(object.x, object.z), object.y, 0.15f) << object.x << ", " << object.z;
        // Level all round the foot, out to a few units.
        for (int k = 0; k < 16; ++k) {
            const float a = 6.2831853f * float(k) / 16.0f;
            for (float r : {2.0f, 4.5f})
                EXPECT_NEAR(heightAt(object.x + r * std::cos(a), object.z + r * std::sin(a)), object.y, 0.15f)
                    << object.x << ", " << object.z << " at " << r << " units, angle " << a;
        }
    }
}

TEST_F(TerrainMaps, RowsRunAlongZFromTheBottomAndColumnsAlongX)
{
    // The statue's rise stands on the west side of the island toward +z: reading the rows
    // top-down or the columns mirrored would put lower ground under it.
    const glm::vec3 statue = SceneObjects[1];
    EXPECT_LT(heightAt(statue.x, -statue.z), statue.y - 1.0f);
    EXPECT_LT(heightAt(-statue.x, statue.z), statue.y - 1.0f);
    EXPECT_LT(heightAt(-statue.x, -statue.z), statue.y - 1.0f);
}

TEST_F(TerrainMaps, FieldEdgesLieUnderTheLake)
{
    const int size = int(heights.png.width);
    for (int i = 0; i < size; ++i)
        for (const glm::ivec2& texel : {glm::ivec2(i, 0), glm::ivec2(i, size - 1), glm::ivec2(0, i), glm::ivec2(size - 1, i)})
            ASSERT_LT(heights.texel(texel.x, texel.y, 0) * HeightScale, WaterHeight) << texel.x << ", " << texel.y;
}

TEST_F(TerrainMaps, OneShoreRingsTheIslandWithSandAtTheWaterLine)
{
    // Out from the middle in every direction: land, then the water, from one shore line on (the
    // quarter-step dither of the heights may flicker across it within a fraction of a unit) out
    // to the field's edge, for an island some 100 to 150 units across.
    EXPECT_GT(heightAt(0.0f, 0.0f), WaterHeight + 0.5f);
    for (int k = 0; k < 72; ++k) {
        const glm::vec2 out(std::cos(6.2831853f * float(k) / 72.0f), std::sin(6.2831853f * float(k) / 72.0f));
        float firstWet = -1.0f, lastDry = 0.0f;
        for (float r = 0.0f; r <= 79.0f; r += 0.25f) {
            const glm::vec2 p = out * r;
            if (heightAt(p.x, p.y) >= WaterHeight)
                lastDry = r;
            else if (firstWet < 0.0f)
                firstWet = r;
        }
        const float shore = firstWet;
        EXPECT_LT(std::abs(lastDry - firstWet), 1.0f) << "direction " << k;
        EXPECT_GT(shore, 50.0f) << "direction " << k;
        EXPECT_LT(shore, 76.0f) << "direction " << k;
        // Sand: warm and light, red over green over blue, on the terrain texture just above the water line.
        const glm::vec2 beach = out * (shore - 0.8f);
        const glm::vec3 sand = colours.sample(beach.x, beach.y) * 255.0f;
        EXPECT_GT(sand.r, sand.g) << "direction " << k;
        EXPECT_GT(sand.g, sand.b) << "direction " << k;
        EXPECT_GT(sand.r, 110.0f) << "direction " << k;
    }
}

TEST_F(TerrainMaps, TerrainTextureIsGrassOnTheHillsAndDarkUnderWater)
{
    glm::vec3 hills(0.0f), lakeBed(0.0f);
    int hillCount = 0, lakeCount = 0;
    for (float z = -78.0f; z <= 78.0f; z += 1.0f)
        for (float x = -78.0f; x <= 78.0f; x += 1.0f) {
            const float h = heightAt(x, z);
            if (h > 3.0f && island::bareness(glm::vec2(x, z)) < 0.05f) {
                hills += colours.sample(x, z);
                ++hillCount;
            } else if (h < WaterHeight - 0.3f) {
                lakeBed += colours.sample(x, z);
                ++lakeCount;
            }
        }
    ASSERT_GT(hillCount, 2000);
    ASSERT_GT(lakeCount, 2000);
    hills /= float(hillCount);
    lakeBed /= float(lakeCount);
    EXPECT_GT(hills.g, hills.r * 1.2f);
    EXPECT_GT(hills.g, hills.b * 1.8f);
    EXPECT_LT(lakeBed.r + lakeBed.g + lakeBed.b, hills.r + hills.g + hills.b);
}

TEST_F(TerrainMaps, PreviewShowsTheIslandLitFromTheSun)
{
    // Saved for people to look at (test-output/island-relief.png): the height map lit by the
    // sun with the normals the loader derives, over the terrain colours; the lake tinted blue.
    // North (+z) is up, east (+x) to the right, as the map is seen from above.
    const int size = 512;
    Image preview(size, size, 3);
    const glm::vec3 sun = glm::normalize(glm::vec3(-0.42f, 0.74f, 0.53f));
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            const float wx = -80.0f + 160.0f * float(x) / float(size - 1);
            const float wz = 80.0f - 160.0f * float(y) / float(size - 1);
            const float e = 160.0f / float(size - 1);
            const glm::vec3 n = glm::normalize(glm::vec3(heightAt(wx - e, wz) - heightAt(wx + e, wz), 2.0f * e,
                                                         heightAt(wx, wz - e) - heightAt(wx, wz + e)));
            glm::vec3 c = colours.sample(wx, wz) * (0.35f + 0.8f * std::max(glm::dot(n, sun), 0.0f));
            if (heightAt(wx, wz) < WaterHeight)
                c = glm::mix(c, glm::vec3(0.25f, 0.4f, 0.55f), 0.55f);
            for (int k = 0; k < 3; ++k)
                preview.at(x, y)[k] = uint8_t(std::lround(std::min(c[k], 1.0f) * 255.0f));
        }
    EXPECT_FALSE(saveTestImage("island-relief", preview).empty());
}
