// The tree's rules that need no GL: what a node's name makes it, the axis a pivot swings
// about, the swing itself and the wind keys.
#include "scene/Tree.h"
#include "scene/TreeNode.h"
#include "tests/support/Capture.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

// Every test leaves the wind as it found it.
class TreeWind : public ::testing::Test {
protected:
    // The wind is a global that the code under test reads, so a value left behind would reach the
    // tests that run later, StartsAtPointThree among them.
    void SetUp() override { saved = windinfluence; }
    void TearDown() override { windinfluence = saved; }
    float saved = 0.0f;
};

} // namespace

// Both matches are case-sensitive, and the T may stand anywhere: "TopBranch" is a pivot,
// "Branch_trunk" stays a branch, and "branchT" is a leaf because its T counts only beside
// "Branch".
TEST(TreeNodeKind, NameWithoutBranchIsALeafWithCapitalTAPivotOtherwiseABranch)
{
    using Kind = TreeNode::Kind;
    const struct {
        const char* name;
        Kind kind;
    } cases[] = {
        {"Branch_2", Kind::Branch},   {"Branch", Kind::Branch},      {"Branch_trunk", Kind::Branch},
        {"BranchT1", Kind::Pivot},    {"Branch_Top", Kind::Pivot},   {"TopBranch", Kind::Pivot},
        {"BranchT_3_1", Kind::Pivot}, {"branch_2", Kind::Leaf},      {"branchT", Kind::Leaf},
        {"BRANCH_2", Kind::Leaf},     {"Leaves_3", Kind::Leaf},      {"Twig", Kind::Leaf},
        {"", Kind::Leaf},
    };
    for (const auto& c : cases)
        EXPECT_EQ(treeNodeKind(c.name), c.kind) << c.name;
}

// The expected axis is the unit extent (x, y, z) turned into (-y, x, -z). For the diagonal case,
// (1, 2, 2) has length 3, which gives (-2/3, 1/3, -2/3).
TEST(TreeNodeWindAxis, TurnsTheNormalisedExtentOfTheBranch)
{
    const float third = 1.0f / 3.0f;
    const float r17 = 1.0f / std::sqrt(17.0f);
    const struct {
        vec3 boundsMin, boundsMax, axis;
        const char* what;
    } cases[] = {
        {vec3(0.0f), vec3(0.0f, 2.0f, 0.0f), vec3(-1.0f, 0.0f, 0.0f), "upright along y"},
        {vec3(0.0f), vec3(3.0f, 0.0f, 0.0f), vec3(0.0f, 1.0f, 0.0f), "along x"},
        {vec3(0.0f), vec3(0.0f, 0.0f, 5.0f), vec3(0.0f, 0.0f, -1.0f), "along z"},
        {vec3(0.0f), vec3(1.0f, 2.0f, 2.0f), vec3(-2.0f * third, third, -2.0f * third), "diagonal"},
        // All y negative: the upper corner keeps its start value 0, which enters the extent.
        {vec3(-1.0f, -4.0f, 0.0f), vec3(0.0f), vec3(-4.0f * r17, r17, 0.0f), "below the origin"},
        {vec3(1.0f), vec3(1.0f), vec3(0.0f), "a single point"},
        {vec3(3.4028235e38f), vec3(0.0f), vec3(0.0f), "no vertices"},
    };
    for (const auto& c : cases) {
        // The last two cases have no usable direction: one extent is zero, the other so large that
        // its square overflows a float. Both must give a zero axis; a NaN would fail the
        // comparisons below.
        const vec3 axis = windAxisFromBounds(c.boundsMin, c.boundsMax);
        EXPECT_NEAR(axis.x, c.axis.x, 1e-6f) << c.what;
        EXPECT_NEAR(axis.y, c.axis.y, 1e-6f) << c.what;
        EXPECT_NEAR(axis.z, c.axis.z, 1e-6f) << c.what;
    }
}

TEST_F(TreeWind, StartsAtPointThree)
{
    EXPECT_FLOAT_EQ(windinfluence, 0.3f);
}

// The expected values follow 8 * wind * sin(pi * t): wind 0.3 peaks at 2.4 degrees at 0.5 s, and
// at 0.25 s gives 2.4 * 0.7071 = 1.697.
TEST_F(TreeWind, PivotsSwingEightTimesTheWindInDegreesWithAPeriodOfTwoSeconds)
{
    const struct {
        float wind, t, degrees;
    } cases[] = {
        {0.3f, 0.0f, 0.0f},  {0.3f, 0.5f, 2.4f}, {0.3f, 1.0f, 0.0f},      {0.3f, 1.5f, -2.4f},
        {0.3f, 2.0f, 0.0f},  {0.3f, 2.5f, 2.4f}, {0.3f, 0.25f, 1.697056f}, {0.5f, 0.5f, 4.0f},
        {0.0f, 0.5f, 0.0f},  {0.0f, 0.3f, 0.0f},
    };
    for (const auto& c : cases) {
        windinfluence = c.wind;
        EXPECT_NEAR(pivotSwingDegrees(c.t), c.degrees, 1e-5f) << "wind " << c.wind << " at " << c.t << " s";
    }
}

TEST_F(TreeWind, WindKeysStepTheWindAndSayTheNewValue)
{
    Capture capture;
    windinfluence = 0.3f;
    changeWindInfluence(0.1f);
    EXPECT_FLOAT_EQ(windinfluence, 0.4f);
    changeWindInfluence(-0.1f);
    changeWindInfluence(-0.1f);
    // One line is expected per call, in call order. The stream's default six significant digits
    // hide the float rounding that the repeated steps gather.
    EXPECT_EQ(capture.stdout_(), "New windinfluence: 0.4\nNew windinfluence: 0.3\nNew windinfluence: 0.2\n");
    EXPECT_EQ(capture.stderr_(), "");
}
