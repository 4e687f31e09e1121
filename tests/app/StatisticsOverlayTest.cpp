// The overlay's four lines, from the frame rate, the editor's spline, the program switches and
// the timeline's clock.
#include "app/StatisticsOverlay.h"
#include "gl/ShaderProgram.h"
#include "scene/ObjectRegistry.h"
#include "tests/support/DemoState.h"

#include <gtest/gtest.h>

namespace {

// The tests write to global state, so it is reset after each one, even when an assertion fails.
class StatisticsOverlayTest : public ::testing::Test {
protected:
    void TearDown() override { resetDemoState(); }
};

} // namespace

TEST_F(StatisticsOverlayTest, SecondLineStaysEmptyUntilASplineIsSelected)
{
    // Set explicitly: an empty name is what stands for no selection.
    objectRegistry.activeSplineName.clear();
    shaderSwitchCount = 19;
    objectRegistry.totalTime = 13.8931f;
    objectRegistry.currentEpisode = 6;
    objectRegistry.factor = 0.631017f;

    auto lines = statisticsLines(57);
    EXPECT_EQ(lines[0], "57 fps");
    EXPECT_EQ(lines[1], "");
    EXPECT_EQ(lines[2], "ShaderSwitchesPerFrame: 19");
    EXPECT_EQ(lines[3], "Total Time: 13.8931, Episode: 6, Factor: 0.631017");

    // The earlier lines are not updated by this change, so they have to be requested again.
    objectRegistry.activeSplineName = "Spline_Bird_BirdsNestOut";
    lines = statisticsLines(0);
    EXPECT_EQ(lines[0], "0 fps");
    EXPECT_EQ(lines[1], "Active Spline: Spline_Bird_BirdsNestOut");
}

// Digits are counted across the decimal point: 1234.5678 is rounded to 1234.57, while 1.0 loses
// its trailing zero and point.
TEST_F(StatisticsOverlayTest, ClockLineUsesSixSignificantDigits)
{
    objectRegistry.totalTime = 1234.5678f;
    objectRegistry.currentEpisode = 18;
    objectRegistry.factor = 1.0f;
    EXPECT_EQ(statisticsLines(1)[3], "Total Time: 1234.57, Episode: 18, Factor: 1");
}
