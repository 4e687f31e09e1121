#include "content/shared/Noise.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

// Points spread over several lattice cells, off the lattice, negative ones included.
std::vector<glm::vec2> samplePoints()
{
    std::vector<glm::vec2> points;
    for (int j = 0; j < 23; ++j)
        for (int i = 0; i < 23; ++i)
            points.emplace_back(-5.0f + 0.437f * float(i), -3.0f + 0.391f * float(j));
    return points;
}

} // namespace

TEST(Noise, SameSeedGivesSameFieldAndOtherSeedAnother)
{
    int differing = 0;
    for (const glm::vec2& p : samplePoints()) {
        EXPECT_EQ(gradientNoise(p, 9u), gradientNoise(p, 9u));
        EXPECT_EQ(valueNoise(p, 9u), valueNoise(p, 9u));
        differing += std::abs(gradientNoise(p, 9u) - gradientNoise(p, 10u)) > 1e-3f;
    }
    EXPECT_GT(differing, int(samplePoints().size()) * 3 / 4);
}

TEST(Noise, ValueNoiseStaysInUnitRangeAndUsesMostOfIt)
{
    float lo = 1.0f, hi = 0.0f;
    for (const glm::vec2& p : samplePoints()) {
        const float v = valueNoise(p * 3.0f, 1u);
        ASSERT_GE(v, 0.0f);
        ASSERT_LE(v, 1.0f);
        lo = std::min(lo, v);
        hi = std::max(hi, v);
    }
    EXPECT_LT(lo, 0.2f);
    EXPECT_GT(hi, 0.8f);
}

TEST(Noise, GradientNoiseIsZeroOnTheLatticeAndBoundedByOne)
{
    for (int y = -3; y < 3; ++y)
        for (int x = -3; x < 3; ++x)
            EXPECT_NEAR(gradientNoise(glm::vec2(float(x), float(y)), 4u), 0.0f, 1e-6f);
    float extreme = 0.0f;
    for (const glm::vec2& p : samplePoints()) {
        const float v = gradientNoise(p * 2.3f, 4u);
        ASSERT_LE(std::abs(v), 1.0f);
        extreme = std::max(extreme, std::abs(v));
    }
    EXPECT_GT(extreme, 0.5f);
}

TEST(Noise, IsContinuous)
{
    // A step of 1/1000 of a cell moves the value by far less than its range.
    for (const glm::vec2& p : samplePoints()) {
        const glm::vec2 q = p + glm::vec2(0.001f, -0.001f);
        EXPECT_NEAR(valueNoise(p, 2u), valueNoise(q, 2u), 0.01f);
        EXPECT_NEAR(gradientNoise(p, 2u), gradientNoise(q, 2u), 0.01f);
        EXPECT_NEAR(fbm(p, 5, 2u), fbm(q, 5, 2u), 0.02f);
    }
}

TEST(Noise, TileableVariantsRepeatWithTheirPeriod)
{
    const glm::ivec2 period(5, 3);
    for (const glm::vec2& p : samplePoints())
        for (const glm::vec2& shift : {glm::vec2(5.0f, 0.0f), glm::vec2(0.0f, -3.0f), glm::vec2(-10.0f, 6.0f)}) {
            EXPECT_NEAR(valueNoise(p, period, 6u), valueNoise(p + shift, period, 6u), 1e-4f);
            EXPECT_NEAR(gradientNoise(p, period, 6u), gradientNoise(p + shift, period, 6u), 1e-4f);
            EXPECT_NEAR(fbm(p, period, 4, 6u), fbm(p + shift, period, 4, 6u), 1e-4f);
        }
}

TEST(Noise, PlainNoiseDoesNotRepeatWithThatPeriod)
{
    // Guards the test above: the repetition comes from the wrap, not from a short hash cycle.
    int differing = 0;
    for (const glm::vec2& p : samplePoints())
        differing += std::abs(gradientNoise(p, 6u) - gradientNoise(p + glm::vec2(5.0f, 0.0f), 6u)) > 1e-3f;
    EXPECT_GT(differing, int(samplePoints().size()) * 3 / 4);
}

TEST(Noise, TileableFbmMeetsItselfAcrossTheTextureEdges)
{
    for (int i = 0; i < 64; ++i) {
        const float t = float(i) / 64.0f;
        EXPECT_NEAR(tileableFbm(glm::vec2(0.0f, t), 4, 5, 3u), tileableFbm(glm::vec2(1.0f, t), 4, 5, 3u), 1e-4f);
        EXPECT_NEAR(tileableFbm(glm::vec2(t, 0.0f), 4, 5, 3u), tileableFbm(glm::vec2(t, 1.0f), 4, 5, 3u), 1e-4f);
    }
}

TEST(Noise, FbmOctavesAddDetailAtFinerScales)
{
    // Small steps measured against far jumps. With gain 1/2 every octave adds as much slope as the
    // first (half the amplitude at twice the frequency), so six octaves change about twice as much
    // over a small step as one does; an octave stuck at the base frequency would add nothing.
    auto fineToCoarse = [](int octaves) {
        float fine = 0.0f, coarse = 0.0f;
        for (const glm::vec2& p : samplePoints()) {
            fine += std::abs(fbm(p, octaves, 8u) - fbm(p + glm::vec2(1.0f / 128.0f, 0.0f), octaves, 8u));
            coarse += std::abs(fbm(p, octaves, 8u) - fbm(p + glm::vec2(2.5f, 0.0f), octaves, 8u));
        }
        return fine / coarse;
    };
    EXPECT_GT(fineToCoarse(6), 1.6f * fineToCoarse(1));
}
