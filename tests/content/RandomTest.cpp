/*
 * Checks the seeded generator first as a raw stream of 32-bit numbers, then through the floats,
 * integers, unit vectors and shuffles drawn from it. Each draw advances the generator's state, so
 * repeatability is tested with separate generators given equal seeds. The statistical checks use
 * fixed seeds as well, so their outcome does not vary from run to run. The cell hash stands apart:
 * it keeps no state and depends on its coordinates and seed.
 */
#include "content/shared/Random.h"

#include <glm/geometric.hpp>
#include <gtest/gtest.h>

#include <algorithm>
#include <numeric>
#include <set>

TEST(Random, MatchesTheReferencePcg32Sequence)
{
    // The published first outputs of pcg32 seeded with (42, 54): the generator is the same
    // algorithm on every platform, so the content it drives is too.
    Random random(42u, 54u);
    const uint32_t expected[] = {0xa15c02b7u, 0x7b47f409u, 0xba1d3330u, 0x83d2f293u, 0xbfa4784bu, 0xcbed606eu};
    for (uint32_t e : expected)
        EXPECT_EQ(random.nextU32(), e);
}

TEST(Random, SameSeedRepeatsAndNeighbouringSeedsDiverge)
{
    Random a(7u), b(7u), c(8u);
    int differences = 0;
    for (int i = 0; i < 100; ++i) {
        // Drawn once and kept, because a second call would move a on and put it out of step with b
        // and c.
        const uint32_t va = a.nextU32();
        EXPECT_EQ(va, b.nextU32());
        differences += va != c.nextU32();
    }
    // Leaves room for one chance match in the hundred draws.
    EXPECT_GE(differences, 99);
}

TEST(Random, UniformStaysInTheHalfOpenUnitIntervalWithMeanOneHalf)
{
    Random random(1u);
    double sum = 0.0;
    // Each starts at the opposite end of the interval, so the first draw can replace it.
    float lo = 1.0f, hi = 0.0f;
    const int n = 100000;
    for (int i = 0; i < n; ++i) {
        const float u = random.uniform();
        ASSERT_GE(u, 0.0f);
        ASSERT_LT(u, 1.0f);
        lo = std::min(lo, u);
        hi = std::max(hi, u);
        sum += u;
    }
    // The mean of 100000 uniform draws has a standard error of about 0.0009, so the tolerance is
    // over five times that.
    EXPECT_NEAR(sum / n, 0.5, 0.005);
    EXPECT_LT(lo, 0.001f);
    EXPECT_GT(hi, 0.999f);
}

TEST(Random, FloatRangeStaysInsideItsBounds)
{
    Random random(2u);
    for (int i = 0; i < 10000; ++i) {
        const float r = random.range(-3.0f, 5.0f);
        ASSERT_GE(r, -3.0f);
        ASSERT_LT(r, 5.0f);
    }
}

TEST(Random, IntRangeHitsEveryValueIncludingBothEndsAndNothingElse)
{
    Random random(3u);
    int counts[7] = {};
    for (int i = 0; i < 70000; ++i) {
        const int r = random.rangeInt(-3, 3);
        ASSERT_GE(r, -3);
        ASSERT_LE(r, 3);
        // Maps -3 to slot 0 and 3 to slot 6; the asserts above keep the index inside the array.
        ++counts[r + 3];
    }
    // Seven values share 70000 draws, 10000 each on average with a standard deviation near 93.
    for (int c : counts)
        EXPECT_NEAR(c, 10000, 500);
    // A range of one value is allowed and returns that value.
    EXPECT_EQ(random.rangeInt(5, 5), 5);
}

TEST(Random, UnitVectorsHaveLengthOneAndNoPreferredDirection)
{
    Random random(4u);
    glm::vec2 sum2(0.0f);
    glm::vec3 sum3(0.0f);
    const int n = 20000;
    for (int i = 0; i < n; ++i) {
        const glm::vec2 v2 = random.unitVector2();
        const glm::vec3 v3 = random.unitVector3();
        ASSERT_NEAR(glm::length(v2), 1.0f, 1e-5f);
        ASSERT_NEAR(glm::length(v3), 1.0f, 1e-5f);
        sum2 += v2;
        sum3 += v3;
    }
    // Random unit vectors partly cancel: the mean of 20000 has a length near 1 / sqrt(20000),
    // about 0.007. A favoured direction would keep it well above that.
    EXPECT_LT(glm::length(sum2) / n, 0.02f);
    EXPECT_LT(glm::length(sum3) / n, 0.02f);
}

TEST(Random, ShuffleIsAReproduciblePermutation)
{
    std::vector<int> a(50), b(50);
    std::iota(a.begin(), a.end(), 0);
    b = a;
    Random ra(5u), rb(5u);
    ra.shuffle(a);
    rb.shuffle(b);
    EXPECT_EQ(a, b);
    // Sorting a copy back to 0 to 49 shows that no element was lost or doubled.
    std::vector<int> sorted = a;
    std::sort(sorted.begin(), sorted.end());
    std::vector<int> identity(50);
    std::iota(identity.begin(), identity.end(), 0);
    EXPECT_EQ(sorted, identity);
    EXPECT_NE(a, identity);
}

TEST(Random, CellHashSeparatesNeighbouringCellsAndSeeds)
{
    std::set<uint32_t> seen;
    for (int y = -8; y < 8; ++y)
        for (int x = -8; x < 8; ++x)
            seen.insert(hashCell(x, y, 1u));
    // 16 by 16 cells give 256 hashes, so a single collision would make the set smaller.
    EXPECT_EQ(seen.size(), 256u);
    EXPECT_EQ(hashCell(3, 4, 1u), hashCell(3, 4, 1u));
    // Swapped coordinates must differ, which a symmetric mix such as x + y would fail.
    EXPECT_NE(hashCell(3, 4, 1u), hashCell(4, 3, 1u));
    EXPECT_NE(hashCell(3, 4, 1u), hashCell(3, 4, 2u));
}
