#include "content/textures/BillboardTextures.h"

#include "content/textures/FireTextures.h"
#include "content/textures/SkyboxTextures.h"
#include "tests/support/Files.h"
#include "tests/support/Readback.h"
#include "tests/support/TempDir.h"

#include <glm/common.hpp>
#include <glm/geometric.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <map>
#include <set>

namespace {

// The billboard shader multiplies the horizon by the water colour times the sun's colour.
const glm::vec3 HorizonTint(0.8f, 0.85f, 0.9f);

int alphaAt(const Image& image, int x, int y)
{
    return image.at(x, y)[3];
}

} // namespace

TEST(ContentBillboards, WritesTheSameBytesOnEveryRunAndOnlyItsFiles)
{
    TempDir first, second;
    ASSERT_TRUE(writeBillboardTextures(first.path()));
    ASSERT_TRUE(writeBillboardTextures(second.path()));

    std::set<std::string> expected{"textures/light/pointlight.png", "textures/water/horizon.png"};
    for (const char* colour : {"orange", "blue"})
        for (int frame = 0; frame < FireFileCount; ++frame) {
            char name[40];
            std::snprintf(name, sizeof name, "textures/fire/%s/%03d.png", colour, frame);
            expected.insert(name);
        }
    ASSERT_EQ(expected.size(), 324u);
    EXPECT_EQ(filesUnder(first.path()), expected);
    for (const std::string& file : expected) {
        const std::string bytes = readBytes(first.file(file));
        EXPECT_GT(bytes.size(), 8u) << file;
        EXPECT_TRUE(bytes == readBytes(second.file(file))) << file;
    }
}

TEST(ContentBillboards, GlowIsWhiteRadiallySymmetricAndFadesToNothingAtTheRim)
{
    const int size = 128;
    const Image glow = makePointLightGlow(size);
    ASSERT_EQ(glow.width, size);
    ASSERT_EQ(glow.height, size);
    ASSERT_EQ(glow.channels, 4);
    EXPECT_EQ(alphaAt(glow, size / 2, size / 2), 255);

    // Alpha depends on the distance from the centre alone, and falls steadily to 0 at the rim.
    std::map<int, std::pair<int, int>> byRadius;  // quarter-texel bins: lowest and highest alpha
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            const uint8_t* p = glow.at(x, y);
            ASSERT_EQ(glm::ivec3(p[0], p[1], p[2]), glm::ivec3(255));
            EXPECT_EQ(alphaAt(glow, x, y), alphaAt(glow, y, x));
            EXPECT_EQ(alphaAt(glow, x, y), alphaAt(glow, size - 1 - x, y));
            EXPECT_EQ(alphaAt(glow, x, y), alphaAt(glow, x, size - 1 - y));
            const float r = std::hypot(float(x) + 0.5f - size / 2.0f, float(y) + 0.5f - size / 2.0f);
            if (r >= size / 2.0f) {
                EXPECT_EQ(alphaAt(glow, x, y), 0) << x << "," << y;
            }
            auto [it, fresh] = byRadius.try_emplace(int(r * 4.0f), alphaAt(glow, x, y), alphaAt(glow, x, y));
            if (!fresh) {
                it->second.first = std::min(it->second.first, alphaAt(glow, x, y));
                it->second.second = std::max(it->second.second, alphaAt(glow, x, y));
            }
        }
    for (const auto& [bin, range] : byRadius)
        EXPECT_LE(range.second - range.first, 4) << "radius " << float(bin) / 4.0f;
    for (int x = size / 2; x + 1 < size; ++x) {
        EXPECT_GE(alphaAt(glow, x, size / 2), alphaAt(glow, x + 1, size / 2));
        EXPECT_LE(alphaAt(glow, x, size / 2) - alphaAt(glow, x + 1, size / 2), 16) << "a smooth fall, at " << x;
    }
    EXPECT_LE(alphaAt(glow, size - 2, size / 2), 1);
}

TEST(ContentBillboards, HorizonIsClearSkyAboveHazyHillsStandingOnTheWater)
{
    const Image strip = makeHorizonStrip(2048, 64);
    ASSERT_EQ(strip.width, 2048);
    ASSERT_EQ(strip.height, 64);
    ASSERT_EQ(strip.channels, 4);
    int lowestRidge = strip.height, highestRidge = 0;
    for (int x = 0; x < strip.width; ++x) {
        for (int y = 0; y < 4; ++y)
            ASSERT_EQ(alphaAt(strip, x, y), 0) << "sky at " << x << "," << y;
        for (int y = strip.height - 12; y < strip.height; ++y)
            ASSERT_EQ(alphaAt(strip, x, y), 255) << "shore at " << x << "," << y;
        int ridge = 0;
        while (alphaAt(strip, x, ridge) < 128)
            ++ridge;
        lowestRidge = std::min(lowestRidge, ridge);
        highestRidge = std::max(highestRidge, ridge);
        // Blue-grey: never warmer than it is blue, never strongly coloured.
        const glm::vec3 c = rgbAt(strip, x, strip.height - 1 - (strip.height - 1 - ridge) / 2);
        EXPECT_GE(c.b + 2.0f, c.r) << x;
        EXPECT_LE(std::max(c.r, std::max(c.g, c.b)) - std::min(c.r, std::min(c.g, c.b)), 80.0f) << x;
    }
    // The ridge line rises and falls across the strip.
    EXPECT_GE(highestRidge - lowestRidge, 16);
}

TEST(ContentBillboards, HorizonFootMatchesTheSkyFacesAtTheWaterLine)
{
    // Drawn (tinted by the shader under a white sun), the strip's lowest row should be the colour
    // the sky cube shows just below its horizon, all the way round.
    const Image strip = makeHorizonStrip(2048, 64);
    glm::vec3 drawn(0.0f);
    for (int x = 0; x < strip.width; ++x)
        drawn += rgbAt(strip, x, strip.height - 1) / 255.0f * HorizonTint;
    drawn /= float(strip.width);
    glm::vec3 sky(0.0f);
    const int samples = 256;
    for (int i = 0; i < samples; ++i) {
        const float a = 6.2831853f * (float(i) + 0.5f) / float(samples);
        sky += skyColour(glm::vec3(std::cos(a), -0.002f, std::sin(a)), 0.004f);
    }
    sky /= float(samples);
    for (int c = 0; c < 3; ++c)
        EXPECT_NEAR(drawn[c], sky[c], 0.04f) << "channel " << c;
}

TEST(ContentBillboards, HorizonPreviewShowsTheStripInFrontOfTheSky)
{
    // Saved for people to look at (test-output/horizon-preview.png): a view straight out over
    // the lake from 12 units up, 90 degrees across and stretched three times in height, with the
    // strip drawn as the scene does, 400 / 1.1 units ahead, its lower edge on the water.
    const Image strip = makeHorizonStrip(2048, 64);
    const float distance = 400.0f / 1.1f, eye = 12.0f;
    const int width = 1024, height = 300;
    const float pixelAngle = 1.5707963f / float(width);
    Image view(width, height, 3);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            const float across = (float(x) + 0.5f - width / 2.0f) * pixelAngle;
            const float elevation = (height * 0.55f - float(y) - 0.5f) * pixelAngle / 3.0f;
            glm::vec3 c = skyColour(glm::vec3(std::sin(across), std::tan(elevation), std::cos(across)), pixelAngle);
            const float u = 0.5f + distance * std::tan(across) / 1000.0f;
            const float v = (eye + distance * std::tan(elevation) - 1.0f) / 14.0f;
            if (u >= 0.0f && u < 1.0f && v >= 0.0f && v < 1.0f) {
                const uint8_t* t = strip.at(int(u * strip.width), strip.height - 1 - int(v * strip.height));
                const float a = float(t[3]) / 255.0f;
                c = glm::mix(c, glm::vec3(t[0], t[1], t[2]) / 255.0f * HorizonTint, a);
            }
            for (int i = 0; i < 3; ++i)
                view.at(x, y)[i] = uint8_t(std::lround(glm::clamp(c[i], 0.0f, 1.0f) * 255.0f));
        }
    EXPECT_FALSE(saveTestImage("horizon-preview", view).empty());
    EXPECT_FALSE(saveTestImage("horizon-strip", strip).empty());
}

TEST(ContentBillboards, GlowPreviewShowsTheTintedLightsAtNight)
{
    // Saved for people to look at (test-output/glow-preview.png): the glow as the scene tints
    // it, orange for the burning birds and blue for the nest, at the scene's strength 0.3 and
    // at full strength.
    const Image glow = makePointLightGlow(128);
    Image view(4 * 128, 128, 3);
    const glm::vec3 night(0.02f, 0.03f, 0.08f);
    const glm::vec4 tints[] = {{1.0f, 0.7f, 0.0f, 0.3f}, {0.0f, 0.7f, 1.0f, 0.3f}, {1.0f, 0.7f, 0.0f, 1.0f}, {0.0f, 0.7f, 1.0f, 1.0f}};
    for (int panel = 0; panel < 4; ++panel)
        for (int y = 0; y < 128; ++y)
            for (int x = 0; x < 128; ++x) {
                const uint8_t* t = glow.at(x, y);
                const float a = float(t[3]) / 255.0f * tints[panel].a;
                const glm::vec3 c = glm::mix(night, glm::vec3(t[0], t[1], t[2]) / 255.0f * glm::vec3(tints[panel]), a);
                for (int i = 0; i < 3; ++i)
                    view.at(panel * 128 + x, y)[i] = uint8_t(std::lround(c[i] * 255.0f));
            }
    EXPECT_FALSE(saveTestImage("glow-preview", view).empty());
}
