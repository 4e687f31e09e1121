// The grass as the film shows it, rendered through the G-buffer and the sun and saved under
// test-output/ for a person to look at: a title card from the title camera, the island from
// above the lake, its mirrored view and its matrix look. With the shipped maps when the content
// tool has written them, otherwise with the fixture maps.
#include "base/Globals.h"
#include "base/SceneClock.h"
#include "scene/Ground.h"
#include "tests/scene/GrassFixtures.h"
#include "tests/scene/GrassView.h"
#include "tests/support/DemoState.h"

#include <GLFW/glfw3.h>
#include <epoxy/gl.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <iostream>
#include <memory>

using namespace grassfixture;

namespace {

constexpr int kWidth = 640;
constexpr int kHeight = 360;
const GroundRect kField{-80.0f, 80.0f, -80.0f, 80.0f};

// Diffuse alpha carries the ambient coefficient, which tells the G-buffer's writers apart.
bool isBlade(const uint8_t* diffuse) { return diffuse[3] >= 175 && diffuse[3] <= 182; }    // 0.7
bool isTerrain(const uint8_t* diffuse) { return diffuse[3] >= 124 && diffuse[3] <= 131; }  // 0.5

// World z of a title card's picture row (top row first) on the field.
float cardRowToWorldZ(int y)
{
    return kField.z0 + (kField.z1 - kField.z0) * float(kCardSize - 1 - y) / float(kCardSize - 1);
}

class GrassLook : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        shipped = shippedMapsPresent();
        if (!shipped)
            fixture = new Maps();
        std::cout << "Grass look tests use the " << (shipped ? "shipped" : "fixture") << " maps" << std::endl;
        root = shipped ? "resources/textures/" : fixture->textureRoot();
        registerGrassResources(root);
        grass = new Grass(kField.x0, kField.x1, kField.z0, kField.z1, shaderRegistry.get("GrassShader"), 0.7f, 0.2f,
                          0.7f, 5.0f, root);
        for (const char* name : {"GrassDiffuseTexture", "GrassAlphaTexture", "GrassDensityTexture", "HeightMapTexture"})
            grass->addTexture(textureRegistry.get(name));
        grass->update(0.0f);
    }
    static void TearDownTestSuite()
    {
        delete grass;
        unregisterGrassTextures();
        delete fixture;
        grass = nullptr;
        fixture = nullptr;
    }

    void SetUp() override
    {
        // The wind at a fixed moment, however long the views take to draw.
        holdSceneTime(3.0);
        resetDemoSwitches();
    }
    void TearDown() override
    {
        resetDemoSwitches();
        releaseSceneTime();
    }

    // Over the lake, south of the island, looking at its middle.
    static Camera lakeCamera()
    {
        return aimedCamera(kWidth, kHeight, vec3(0.0f, 24.0f, 100.0f), vec3(0.0f, 2.0f, 5.0f));
    }

    static bool shipped;
    static std::string root;
    static Maps* fixture;
    static Grass* grass;
};

bool GrassLook::shipped = false;
std::string GrassLook::root;
Maps* GrassLook::fixture = nullptr;
Grass* GrassLook::grass = nullptr;

} // namespace

TEST_F(GrassLook, TitleCardStandsInItsPatternAndReadsLeftToRight)
{
    GrassView view(kWidth, kHeight);
    Camera camera = sceneCamera(kWidth, kHeight, vec3(0.0f, 114.0f, -85.15f), 0.0f, -1.033f);
    grassPatternMode = true;

    for (int card = 0; card < 5; ++card) {
        grassPatternIndex = card;
        view.geometry(*grass, camera, false, false, false);
        view.light(camera);
        saveTestImage("grass_title_card_" + std::to_string(card + 1), view.target(GBuffer::Total));
    }

    grassPatternIndex = 0;
    view.geometry(*grass, camera, false, false, false);
    const PositionImage positions = view.positions();
    const ColourGrid card = loadColourGrid(root + "grass/IntroTexture1.png");
    ASSERT_FALSE(card.empty());

    // Every blade on screen stands in the first card's pattern: its fragments lie within a
    // blade's bend of a red texel.
    int covered = 0, inPattern = 0;
    for (const vec4& p : positions.texels) {
        if (p.w < 0.5f)
            continue;
        ++covered;
        bool near = false;
        for (int k = 0; k < 17 && !near; ++k) {
            const float radius = k == 0 ? 0.0f : (k <= 8 ? 2.0f : 4.0f);
            const float angle = float(k) * 0.785398f;
            const float x = p.x + radius * std::cos(angle), z = p.z + radius * std::sin(angle);
            near = sampleGrid(card, (x - kField.x0) / (kField.x1 - kField.x0),
                              (z - kField.z0) / (kField.z1 - kField.z0)).r > 0.0f;
        }
        inPattern += near ? 1 : 0;
    }
    EXPECT_GT(covered, kWidth * kHeight / 100) << "the card shows";
    EXPECT_GT(inPattern, covered * 98 / 100) << "and only the card";

    if (!shipped) {
        // The fixture card marks its first letter from below; from the title camera the mark
        // must stand at the left end of the word.
        const float gapZ = 0.5f * (cardRowToWorldZ(kCardTextBottom) + cardRowToWorldZ(kCardMarkTop));
        double markX = 0, textX = 0;
        int markCount = 0, textCount = 0, textLeft = kWidth, textRight = 0;
        for (int y = 0; y < kHeight; ++y)
            for (int x = 0; x < kWidth; ++x) {
                const vec4& p = positions.at(x, y);
                if (p.w < 0.5f)
                    continue;
                if (p.z < gapZ) {
                    markX += x;
                    ++markCount;
                } else {
                    textX += x;
                    ++textCount;
                    textLeft = std::min(textLeft, x);
                    textRight = std::max(textRight, x);
                }
            }
        ASSERT_GT(markCount, 0);
        ASSERT_GT(textCount, 0);
        markX /= markCount;
        textX /= textCount;
        EXPECT_LT(markX, textX - 0.3 * (textRight - textLeft)) << "mark at " << markX << ", word from " << textLeft
                                                                << " to " << textRight;
    }

    // Before the card has grown nothing stands.
    grassHeightFactor = 0.0f;
    view.geometry(*grass, camera, false, false, false);
    int grown = 0;
    for (const vec4& p : view.positions().texels)
        grown += p.w > 0.5f ? 1 : 0;
    EXPECT_EQ(grown, 0);
}

TEST_F(GrassLook, TitleCardsAreTheBrightestThingOverTheSeaBehindThem)
{
    // Each card over the sky's lower half, lit by the full sun: the words' blades, dark roots
    // and all, must outshine every pixel of the sea, glow included, and the sea must show.
    GrassView view(kWidth, kHeight);
    view.addSky();
    Camera camera = sceneCamera(kWidth, kHeight, vec3(0.0f, 114.0f, -85.15f), 0.0f, -1.033f);
    grassPatternMode = true;
    const auto luminance = [](const uint8_t* c) { return 0.2126f * c[0] + 0.7152f * c[1] + 0.0722f * c[2]; };
    for (int card = 0; card < 5; ++card) {
        grassPatternIndex = card;
        view.geometry(*grass, camera, false, false, false);
        view.light(camera);
        const Image total = view.target(GBuffer::Total);
        if (card == 0)
            saveTestImage("grass_title_card_over_the_sea", total);
        const Image diffuse = view.target(GBuffer::Diffuse);
        std::vector<float> blades, sea;
        for (int y = 0; y < kHeight; ++y)
            for (int x = 0; x < kWidth; ++x)
                (isBlade(diffuse.at(x, y)) ? blades : sea).push_back(luminance(total.at(x, y)));
        ASSERT_GT(blades.size(), size_t(kWidth * kHeight / 100)) << "card " << card + 1;
        std::sort(blades.begin(), blades.end());
        std::sort(sea.begin(), sea.end());
        EXPECT_GT(blades[blades.size() / 2], sea.back()) << "card " << card + 1;
        EXPECT_GT(sea[sea.size() / 2], 0.12f * 255.0f) << "card " << card + 1 << ": the sea shows";
    }
}

TEST_F(GrassLook, FieldFromAboveTheLake)
{
    GrassView view(kWidth, kHeight);
    view.addSky();
    view.addLakeStandIn(waterHeight);
    Camera camera = lakeCamera();
    view.geometry(*grass, camera, false, false, false);
    view.light(camera);
    saveTestImage("grass_field_from_lake", view.target(GBuffer::Total));
    for (int level : {0, 2}) {
        detailLevel = level;
        view.geometry(*grass, camera, false, false, false);
        view.light(camera);
        saveTestImage("grass_field_from_lake_detail" + std::to_string(level), view.target(GBuffer::Total));
    }
    detailLevel = 1;
    // Where the intro flight starts, at the field's southern part, looking north over it.
    Camera intro = sceneCamera(kWidth, kHeight, vec3(0.0f, 15.0f, -10.0f), 0.0f, -0.6283185f);
    view.geometry(*grass, intro, false, false, false);
    view.light(intro);
    saveTestImage("grass_field_intro_camera", view.target(GBuffer::Total));
    view.geometry(*grass, camera, false, false, false);

    const Image diffuse = view.target(GBuffer::Diffuse);
    const PositionImage positions = view.positions();
    int blades = 0, dryGround = 0, belowWater = 0;
    vec3 bladeColour(0.0f);
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x) {
            const uint8_t* d = diffuse.at(x, y);
            const vec4& p = positions.at(x, kHeight - 1 - y);
            if (isBlade(d)) {
                ++blades;
                bladeColour += vec3(d[0], d[1], d[2]);
                belowWater += p.y < waterHeight ? 1 : 0;
            }
            dryGround += isTerrain(d) && p.y > waterHeight + 1.0f ? 1 : 0;
        }
    // Far off the field is thinned and the ground shows between the blades.
    EXPECT_GT(blades, kWidth * kHeight / 20) << "grass covers the island";
    EXPECT_GT(blades, dryGround / 2) << "grass covers the island";
    EXPECT_GT(dryGround, 0) << "the ground shows between the blades and on the paths";
    EXPECT_EQ(belowWater, 0) << "no grass in the lake";
    bladeColour /= float(std::max(blades, 1));
    EXPECT_GT(bladeColour.g, bladeColour.r) << "green";
    EXPECT_GT(bladeColour.r, bladeColour.b) << "toward yellow, not blue";
    // The sky is behind the island's far side.
    EXPECT_LT(positions.at(kWidth / 2, kHeight - 2).w, 0.5f);
}

TEST_F(GrassLook, MirroredViewShowsNothingBelowTheWater)
{
    GrassView view(kWidth, kHeight);
    Camera main = lakeCamera();
    Camera mirror(60.0f, float(kWidth) / float(kHeight), 0.1f, 400.0f, Camera::Mirror, &main);
    mirror.update();
    ASSERT_LT(mirror.eye.y, waterHeight);

    // Control: the main view without the lake sees the lake bed.
    view.geometry(*grass, main, false, false, false);
    int bed = 0;
    for (const vec4& p : view.positions().texels)
        bed += p.w > 0.5f && p.y < waterHeight - 0.05f ? 1 : 0;
    EXPECT_GT(bed, 0);

    view.geometry(*grass, mirror, false, true, false);
    view.light(mirror);
    saveTestImage("grass_field_mirrored", view.target(GBuffer::Total));
    int covered = 0, under = 0;
    for (const vec4& p : view.positions().texels) {
        if (p.w < 0.5f)
            continue;
        ++covered;
        under += p.y < waterHeight - 0.01f ? 1 : 0;
    }
    // (Blades whose reflection only dry land would show are left out: see the next test.)
    EXPECT_GT(covered, kWidth * kHeight / 200) << "the island's reflection";
    EXPECT_EQ(under, 0);
}

TEST_F(GrassLook, MatrixLookTurnsGroundAndBladesToGreenGlyphs)
{
    GrassView view(kWidth, kHeight);
    Camera camera = lakeCamera();
    view.geometry(*grass, camera, true, false, false);
    view.light(camera);
    saveTestImage("grass_field_matrix", view.target(GBuffer::Total));

    const Image diffuse = view.target(GBuffer::Diffuse);
    int drawn = 0, green = 0;
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x) {
            const uint8_t* d = diffuse.at(x, y);
            if (d[3] != 255)
                continue;  // the matrix look writes ambient 1
            ++drawn;
            green += d[1] >= d[0] && d[1] >= d[2] ? 1 : 0;
        }
    EXPECT_GT(drawn, kWidth * kHeight / 4);
    EXPECT_EQ(green, drawn);
}

TEST_F(GrassLook, MirroredViewSkipsBladesThatOnlyLandWouldShow)
{
    // The lake shows the mirrored view where it lies: a blade whose mirrored picture falls where
    // the main view sees dry land is never seen, and the mirrored view leaves it out.
    GrassView view(kWidth, kHeight);
    Camera main = lakeCamera();
    Camera mirror(60.0f, float(kWidth) / float(kHeight), 0.1f, 400.0f, Camera::Mirror, &main);
    mirror.update();
    view.geometry(*grass, main, false, false, false);
    const PositionImage seen = view.positions();

    view.geometry(*grass, mirror, false, true, false);
    const Image diffuse = view.target(GBuffer::Diffuse);
    int blades = 0, overLand = 0, overLake = 0;
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x) {
            if (!isBlade(diffuse.at(x, y)))
                continue;
            ++blades;
            // Mirrored rows: the main view's row y from the bottom looks up this row from the top.
            const vec4& under = seen.at(x, y);
            overLand += under.w > 0.5f && under.y > waterHeight + 0.5f ? 1 : 0;
            overLake += under.w < 0.5f || under.y < waterHeight + 0.05f ? 1 : 0;
        }
    // Drawing every blade puts nine in ten of their pixels behind land here; those left are
    // blades whose foot or tip mirrors in the water while the rest of them stands over the shore.
    EXPECT_LT(overLand, blades / 2) << blades << " blade pixels";
    EXPECT_GT(overLake, 80) << "the shore's blades still mirror in the lake";
}
