#include "content/textures/DawnSea.h"
#include "content/textures/SkyboxTextures.h"
#include "content/textures/TitleCards.h"

#include <glm/geometric.hpp>
#include <glm/trigonometric.hpp>
#include <gtest/gtest.h>

#include <cmath>

namespace {

constexpr float TexelAngle = 2.0f / 512.0f;

float luminance(glm::vec3 c)
{
    return glm::dot(c, glm::vec3(0.2126f, 0.7152f, 0.0722f));
}

// The direction from the title camera that shows at `view` (titleViewOf's units); the camera
// looks along +z tilted down, its right toward -x.
glm::vec3 titleDirectionAt(glm::vec2 view)
{
    const glm::vec3 forward = titleViewDirection();
    const glm::vec3 right = glm::normalize(glm::cross(forward, glm::vec3(0.0f, 1.0f, 0.0f)));
    const glm::vec3 up = glm::cross(right, forward);
    return forward + (right * view.x + up * view.y) * std::tan(glm::radians(30.0f));
}

// The sky's lower half all round at one depression (sine of the angle below the horizon).
glm::vec3 aroundBelow(float down)
{
    const float across = std::sqrt(1.0f - down * down);
    glm::vec3 sum(0.0f);
    for (int i = 0; i < 90; ++i) {
        const float a = glm::radians(float(i) * 4.0f);
        sum += skyColour({across * std::cos(a), -down, across * std::sin(a)}, TexelAngle);
    }
    return sum / 90.0f;
}

} // namespace

TEST(ContentDawnSea, GlowCentresOnTheTitleViewAndFadesBeyondTheWords)
{
    struct Case {
        glm::vec2 view;
        float low, high;
    };
    // The widest card reaches about 1 across and the two-line ones about 0.4 up and down.
    const Case cases[] = {
        {{0.0f, 0.0f}, 0.99f, 1.0f},  {{0.8f, 0.0f}, 0.5f, 0.99f},  {{-0.8f, 0.0f}, 0.5f, 0.99f},
        {{0.0f, 0.35f}, 0.6f, 0.99f}, {{0.0f, -0.35f}, 0.6f, 0.99f}, {{1.75f, 0.0f}, 0.0f, 0.15f},
        {{0.0f, 0.95f}, 0.0f, 0.15f}, {{1.75f, -0.95f}, 0.0f, 0.02f},
    };
    for (const Case& c : cases) {
        const glm::vec3 d = titleDirectionAt(c.view);
        const glm::vec2 shown = titleViewAlong(d);
        ASSERT_NEAR(shown.x, c.view.x, 1e-4f);
        ASSERT_NEAR(shown.y, c.view.y, 1e-4f);
        const float glow = titleGlow(d);
        EXPECT_GE(glow, c.low) << c.view.x << ", " << c.view.y;
        EXPECT_LE(glow, c.high) << c.view.x << ", " << c.view.y;
    }
    // Behind the title camera (up in the sky) and straight across from it nothing glows.
    EXPECT_EQ(titleGlow(-titleViewDirection()), 0.0f);
    EXPECT_EQ(titleGlow(glm::vec3(1.0f, 0.0f, 0.0f)), 0.0f);
}

TEST(ContentDawnSea, LowerSkyDeepensFromFirstLightToABlueNadirAndGlowsUnderTheWords)
{
    const glm::vec3 band = aroundBelow(0.45f);  // the top of the title view
    const glm::vec3 nadir = skyColour({0.0f, -1.0f, 0.0f}, TexelAngle);
    EXPECT_GT(luminance(band), luminance(nadir) + 0.2f) << "brighter toward the horizon";
    EXPECT_GT(band.r / band.b, nadir.r / nadir.b + 0.5f) << "and warmer";
    EXPECT_GT(nadir.b, nadir.r + 0.08f) << "deep blue straight down";
    EXPECT_LT(luminance(nadir), 0.2f) << "and dark";

    // Under the words, against the same depression turned a quarter away from them.
    const glm::vec3 toWords = titleViewDirection();
    const glm::vec3 aside(toWords.z, toWords.y, -toWords.x);
    const glm::vec3 glow = skyColour(toWords, TexelAngle);
    const glm::vec3 away = skyColour(aside, TexelAngle);
    EXPECT_GT(luminance(glow), luminance(away) + 0.15f);
    EXPECT_GT(glow.r, glow.b) << "a warm light";
    // Soft enough for the words to stay the brightest thing in the view.
    EXPECT_LT(luminance(glow), 0.65f);
}
