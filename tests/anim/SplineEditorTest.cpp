// The spline editor driven by held keys as a frame sees them: choosing the active spline,
// selecting, moving, turning and scaling control points, appending points and saving the file.
#include "anim/Spline.h"
#include "scene/ObjectRegistry.h"
#include "tests/anim/SplineFixtures.h"
#include "tests/support/Capture.h"
#include "tests/support/DemoState.h"
#include "tests/support/FakeKeys.h"

#include <GLFW/glfw3.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

namespace {

// One record of a spline file.
std::string record(const SplinePoint& p, int count)
{
    // Nine significant digits are enough to bring any float back unchanged, so a test can compare
    // what was read with the value it started from.
    std::ostringstream text;
    text.precision(9);
    for (float value : components(p))
        text << value << " ";
    text << count << "\n";
    return text.str();
}

// The fixed rotation and scale are the starting values that the edit tests count from: a turn of 5
// degrees about y ends at 95, and one per cent more scale ends at 2.02.
SplinePoint at(float x, float y, float z)
{
    SplinePoint p;
    p.position = vec3(x, y, z);
    p.rotation = vec3(0.0f, 90.0f, -10.0f);
    p.scale = vec3(2.0f);
    return p;
}

std::string readText(const std::string& path)
{
    std::ifstream in(path);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

class SplineEditorTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        registerMarkerStandIns();
        // The speed is a global that the F keys change, so it is set both before and after a test.
        // Otherwise the distances expected elsewhere, such as 0.1 s giving one unit, would depend
        // on the order in which tests run.
        editSpeed = 10.0f;
    }
    void TearDown() override { editSpeed = 10.0f; }

    // Shows the markers, which turns the editor on, and lets an update select the first point.
    std::unique_ptr<Spline> editing(const std::string& name, const std::string& fileText)
    {
        auto spline = workspace.spline(name, fileText);
        spline->setEditHelpersVisible(true);
        // A frame of zero length selects the point but adds nothing to the held-key timer, so the
        // first timed update of a test starts counting from zero.
        spline->update(0.0f);
        return spline;
    }

    // k counts points, not copies: a point counted twice still has one marker. Look the marker up
    // again after an insert, because inserting can delete a marker and create a new one under the
    // same name.
    SceneObject* marker(const std::string& splineName, int k) const
    {
        return objectRegistry.getObject(splineName + "_controlpoint" + std::to_string(k));
    }

    // Every copy of every control point equals the point's marker.
    void expectCopiesMatchMarkers(const Spline& spline) const
    {
        // Index in controlPoints of the first copy of point k. With counts {1, 2, 1, 1} the points
        // start at 0, 1, 3 and 4.
        size_t first = 0;
        for (size_t k = 0; k < spline.multiplicities.size(); ++k) {
            const SceneObject* m = marker(spline.name, static_cast<int>(k));
            // A fatal assertion leaves just this helper, not the test that called it, so the
            // caller carries on with its next line.
            ASSERT_NE(m, nullptr) << "marker " << k;
            for (int c = 0; c < spline.multiplicities[k]; ++c) {
                ASSERT_LT(first + c, spline.controlPoints.size());
                const SplinePoint& p = spline.controlPoints[first + c];
                EXPECT_EQ(p.position, m->position) << "point " << k << " copy " << c;
                EXPECT_EQ(p.rotation, m->rotation) << "point " << k << " copy " << c;
                EXPECT_EQ(p.scale, m->scale) << "point " << k << " copy " << c;
            }
            // A negative count has a marker but no copies. Without the lower bound of 0, a count
            // of -1 would turn into a huge size_t and move the index backwards.
            first += static_cast<size_t>(std::max(spline.multiplicities[k], 0));
        }
        // The loop looks at the entries that the counts ask for. This last comparison catches
        // surplus entries after them.
        EXPECT_EQ(first, spline.controlPoints.size());
    }

    SplineWorkspace workspace;
    // The keys assigned here stay down for later updates until a test replaces or clears them, so
    // holding a key is simply several updates in a row.
    FakeKeys keys;
};

// Copies the curve into plain float arrays, which compare exactly with == and stay as they were
// when the spline recomputes its curve later.
std::vector<std::array<float, 9>> samplesOf(const Spline& spline)
{
    std::vector<std::array<float, 9>> samples;
    for (const SplinePoint& p : spline.curve)
        samples.push_back(components(p));
    return samples;
}

} // namespace

TEST_F(SplineEditorTest, SelectionStepsThroughThePointsAndWrapsAtBothEnds)
{
    auto spline = editing("Wrap", fileText(zigzag(3)));
    EXPECT_EQ(spline->selectedObject, marker("Wrap", 0));

    // A frame of 0.25 s is longer than the 0.2 s that a selection step waits for, so each such
    // update moves by one point.
    keys.keys = {GLFW_KEY_P, GLFW_KEY_KP_ADD};
    spline->update(0.25f);
    EXPECT_EQ(spline->selectedIndex, 1);
    EXPECT_EQ(spline->selectedObject, marker("Wrap", 1));
    EXPECT_TRUE(marker("Wrap", 1)->isSelected);
    EXPECT_FALSE(marker("Wrap", 0)->isSelected);
    // Two more steps go from 1 to 2 and then round to 0.
    spline->update(0.25f);
    spline->update(0.25f);
    EXPECT_EQ(spline->selectedIndex, 0) << "+ on the last point selects point 0";

    keys.keys = {GLFW_KEY_P, GLFW_KEY_MINUS};
    spline->update(0.25f);
    EXPECT_EQ(spline->selectedIndex, 2) << "- on point 0 selects the last point";
    EXPECT_TRUE(marker("Wrap", 2)->isSelected);
    EXPECT_FALSE(marker("Wrap", 0)->isSelected);

    // From point 2 the three possible outcomes differ: forwards gives 0, backwards would give 1,
    // and keys that cancel out would leave 2.
    keys.keys = {GLFW_KEY_P, GLFW_KEY_KP_ADD, GLFW_KEY_KP_SUBTRACT};
    spline->update(0.25f);
    EXPECT_EQ(spline->selectedIndex, 0) << "+ and - together move forwards";

    keys.keys = {GLFW_KEY_KP_ADD};
    spline->update(0.25f);
    EXPECT_EQ(spline->selectedIndex, 0) << "nothing without P";
}

TEST_F(SplineEditorTest, HeldSelectionStepsOnceEachTimeTheTimerPassesAFifthOfASecond)
{
    auto spline = editing("Held", fileText(zigzag(8)));
    keys.keys = {GLFW_KEY_P, GLFW_KEY_KP_ADD};
    // 1/16 s frames: the timer is 0.25 after the fourth, the first value above 0.2.
    std::vector<int> indices;
    // The timer starts again at zero after a step, so the steps fall on frames 4, 8, 12 and 16.
    // Sixteenths add up exactly in binary: 0.1875 after three frames is still below 0.2, with no
    // rounding to blur the count.
    for (int frame = 0; frame < 16; ++frame) {
        spline->update(0.0625f);
        indices.push_back(spline->selectedIndex);
    }
    EXPECT_EQ(indices, (std::vector<int>{0, 0, 0, 1, 1, 1, 1, 2, 2, 2, 2, 3, 3, 3, 3, 4}));
}

TEST_F(SplineEditorTest, TranslateRotateAndScaleChangeTheSelectedPointEveryCopyAndTheCurve)
{
    // The second point counts twice, so its copies are entries 1 and 2 of controlPoints and the
    // third point is entry 3. An edit that reached a single copy would fail the comparison with
    // the markers.
    auto spline = editing("Moved", record(at(0, 0, 0), 1) + record(at(10, 0, 5), 2) + record(at(20, 5, 0), 1) +
                                       record(at(30, 0, 0), 1));
    keys.keys = {GLFW_KEY_P, GLFW_KEY_KP_ADD};
    spline->update(0.25f);
    ASSERT_EQ(spline->selectedIndex, 1);
    SceneObject* b = marker("Moved", 1);
    const auto before = samplesOf(*spline);

    // 0.1 s at 10 units per second: one unit along x.
    keys.keys = {GLFW_KEY_T, GLFW_KEY_X, GLFW_KEY_EQUAL, GLFW_KEY_LEFT_SHIFT};
    spline->update(0.1f);
    EXPECT_NEAR(b->position.x, 11.0f, 1e-5f);
    EXPECT_EQ(b->position.y, 0.0f);
    EXPECT_EQ(b->position.z, 5.0f);
    // Column 3 of the model matrix holds the translation. A matrix built before the step was
    // applied would still show x at 10.
    EXPECT_EQ(vec3(b->modelMatrix[3]), b->position) << "drawn where it now is, in this frame";
    expectCopiesMatchMarkers(*spline);
    const auto moved = samplesOf(*spline);
    EXPECT_NE(moved, before);
    // Computing the curve once more from the same control points must give the same samples. If
    // update() had moved the points without refreshing the curve, this call would change them.
    spline->computeCurve(false);
    EXPECT_EQ(samplesOf(*spline), moved) << "the curve was already recomputed";

    keys.keys = {GLFW_KEY_T, GLFW_KEY_Z, GLFW_KEY_MINUS};
    // The marker keeps its x from the step before, and z goes down by 10 * 0.1 = 1, from 5 to 4.
    spline->update(0.1f);
    EXPECT_NEAR(b->position.z, 4.0f, 1e-5f);

    // Five degrees per unit: 5 degrees about y.
    keys.keys = {GLFW_KEY_R, GLFW_KEY_Y, GLFW_KEY_KP_ADD};
    spline->update(0.1f);
    EXPECT_NEAR(b->rotation.y, 95.0f, 1e-4f);
    EXPECT_EQ(b->rotation.x, 0.0f);

    // One per cent up with x, one per cent down, and uniform at the x value with y.
    keys.keys = {GLFW_KEY_C, GLFW_KEY_X, GLFW_KEY_KP_ADD};
    spline->update(0.1f);
    EXPECT_NEAR(b->scale.x, 2.02f, 1e-5f);
    EXPECT_EQ(b->scale, vec3(b->scale.x));
    // The marker is changed directly, and the next step works from its values. With three
    // different axes the result is telling: y sets all of them to the 2 of x, neither enlarged to
    // 2.02 nor taken from the old y of 3.
    b->scale = vec3(2.0f, 3.0f, 4.0f);
    keys.keys = {GLFW_KEY_C, GLFW_KEY_Y, GLFW_KEY_KP_ADD};
    spline->update(0.1f);
    EXPECT_EQ(b->scale, vec3(2.0f));
    keys.keys = {GLFW_KEY_C, GLFW_KEY_X, GLFW_KEY_KP_SUBTRACT};
    spline->update(0.1f);
    EXPECT_NEAR(b->scale.x, 1.98f, 1e-5f);
    expectCopiesMatchMarkers(*spline);

    // The other points stay where they were.
    EXPECT_EQ(marker("Moved", 0)->position, vec3(0.0f));
    // Entry 3 is the third point, because the edited point takes up entries 1 and 2.
    EXPECT_EQ(spline->controlPoints[3].position, vec3(20, 5, 0));
}

TEST_F(SplineEditorTest, EditKeysDoNothingWhileTheMarkersAreHidden)
{
    auto spline = workspace.spline("Hidden", fileText(zigzag(4)));
    // An update selects the first point even while the markers are hidden, so the checks below
    // show that the keys are ignored and not that nothing was selected.
    spline->update(0.0f);
    ASSERT_NE(spline->selectedObject, nullptr);
    const vec3 position = spline->selectedObject->position;
    // With the markers shown, these keys would move the point along x and also step the selection,
    // since 0.5 s is well past the 0.2 s wait.
    keys.keys = {GLFW_KEY_T, GLFW_KEY_X, GLFW_KEY_KP_ADD, GLFW_KEY_P};
    spline->update(0.5f);
    EXPECT_EQ(spline->selectedObject->position, position);
    EXPECT_EQ(spline->selectedIndex, 0);
}

TEST_F(SplineEditorTest, EditStepWithoutASelectedMarkerChangesNothing)
{
    auto spline = workspace.spline("Unselected", fileText(zigzag(4)));
    const auto before = samplesOf(*spline);
    // No update has run, so no marker is selected yet. The step is called directly, since an
    // update would select the first point before any key was looked at.
    spline->editStep('T', vec3(5.0f, 0.0f, 0.0f));
    EXPECT_EQ(samplesOf(*spline), before);
    EXPECT_EQ(marker("Unselected", 0)->position, zigzag(4)[0].position);
}

TEST_F(SplineEditorTest, FWithPlusOrMinusChangesTheEditSpeedByOneThousandthAndPrintsIt)
{
    auto spline = workspace.spline("Speed", fileText(zigzag(4)));
    Capture capture;
    keys.keys = {GLFW_KEY_F, GLFW_KEY_KP_ADD};
    // The first frame of 0.1 s already changes the speed, so this key does not wait for the 0.2 s
    // that a selection step needs.
    spline->update(0.1f);
    EXPECT_FLOAT_EQ(editSpeed, 10.0f * 1.001f);
    keys.keys = {GLFW_KEY_F, GLFW_KEY_MINUS};
    spline->update(0.1f);
    EXPECT_FLOAT_EQ(editSpeed, 10.0f * 1.001f / 1.001f);
    // The capture collects the output of both steps. The default stream format shows six
    // significant digits, so a tiny rounding error after the division still prints as 10.
    EXPECT_EQ(capture.stdout_(), "10.01\n10\n");
    // Plus without F must print nothing, so the collected text stays the same.
    keys.keys = {GLFW_KEY_KP_ADD};
    spline->update(0.1f);
    EXPECT_EQ(capture.stdout_(), "10.01\n10\n");
}

TEST_F(SplineEditorTest, PWithNAppendsTwoPointsOneAndTwoStepsOnWithTheLastCountedTwice)
{
    // The step from a to b is (3, 4, 0), so the new points lie at (7, 10, 3) and (10, 14, 3).
    const SplinePoint a = at(1, 2, 3);
    const SplinePoint b = at(4, 6, 3);
    auto spline = editing("Grow", record(a, 1) + record(b, 2));
    Capture capture;
    keys.keys = {GLFW_KEY_P, GLFW_KEY_N};
    spline->update(1.5f);
    EXPECT_EQ(spline->multiplicities.size(), 2u) << "not before 2 s";
    // The two frames add up to 2.5 s, which is past the 2 s that an insert waits for.
    spline->update(1.0f);

    EXPECT_EQ(capture.stdout_(), "2 Control Points inserted\n");
    // The double count moves to the new end: b goes from 2 to 1, the first new point counts once
    // and the last one twice, which makes five entries for four points.
    EXPECT_EQ(spline->multiplicities, (std::vector<int32_t>{1, 1, 1, 2}));
    const vec3 step = b.position - a.position;
    const std::vector<vec3> expected = {a.position, b.position, b.position + step, b.position + 2.0f * step,
                                        b.position + 2.0f * step};
    ASSERT_EQ(spline->controlPoints.size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i) {
        EXPECT_NEAR(spline->controlPoints[i].position.x, expected[i].x, 1e-5f) << i;
        EXPECT_NEAR(spline->controlPoints[i].position.y, expected[i].y, 1e-5f) << i;
        EXPECT_NEAR(spline->controlPoints[i].position.z, expected[i].z, 1e-5f) << i;
        // a and b get the same rotation and scale from at(), so comparing with b is right for
        // entry 0 as well.
        EXPECT_EQ(spline->controlPoints[i].rotation, b.rotation) << i;
        EXPECT_EQ(spline->controlPoints[i].scale, b.scale) << i;
    }
    expectCopiesMatchMarkers(*spline);
    // Counting by the shared part of the name finds leftovers too: a marker that was replaced but
    // not removed would make this more than 4.
    EXPECT_EQ(objectRegistry.getObjectsByName("Grow_controlpoint", true).size(), 4u);
    EXPECT_TRUE(marker("Grow", 3)->visible) << "new markers are shown like the others";
    EXPECT_EQ(spline->editTimer, 0.0f);
    const auto after = samplesOf(*spline);
    spline->computeCurve(false);
    EXPECT_EQ(samplesOf(*spline), after) << "the curve was recomputed";
}

TEST_F(SplineEditorTest, InsertOnAShortSplineStepsTenAlongX)
{
    const SplinePoint a = at(1, 2, 3);
    auto spline = workspace.spline("Short", record(a, 2));
    // One point gives no direction to continue in, so the fixed step of 10 along x takes its
    // place. The count of 2 becomes 1, and entries 2 and 3 are the two copies of the point at +20.
    spline->insertControlPoints();
    EXPECT_EQ(spline->multiplicities, (std::vector<int32_t>{1, 1, 2}));
    ASSERT_EQ(spline->controlPoints.size(), 4u);
    EXPECT_EQ(spline->controlPoints[0].position, a.position);
    EXPECT_EQ(spline->controlPoints[1].position, a.position + vec3(10, 0, 0));
    EXPECT_EQ(spline->controlPoints[3].position, a.position + vec3(20, 0, 0));
    expectCopiesMatchMarkers(*spline);
}

TEST_F(SplineEditorTest, InsertKeepsTheListsInStepWhateverTheLastCount)
{
    // The last point starts with one copy, with three, or with none at all for -1. In each case it
    // must end with exactly one, so the insert may have to remove copies, keep them or add the
    // missing one.
    for (int lastCount : {1, 3, -1}) {
        const std::string name = "Count" + std::to_string(lastCount);
        auto spline = workspace.spline(name, record(at(0, 0, 0), 1) + record(at(5, 0, 0), 1) +
                                                 record(at(9, 1, 0), lastCount));
        Capture quiet;
        spline->insertControlPoints();
        // Three points and two new ones make five, however many copies the last one had.
        EXPECT_EQ(spline->multiplicities.size(), 5u) << lastCount;
        EXPECT_EQ(spline->multiplicities.back(), 2) << lastCount;
        expectCopiesMatchMarkers(*spline);
        // The last point is kept, now counted once, at its own place.
        EXPECT_EQ(marker(name, 2)->position, vec3(9, 1, 0)) << lastCount;
    }
}

TEST_F(SplineEditorTest, InsertThatDeletesTheSelectedMarkerDropsItAndTheNextUpdateFindsTheNewOne)
{
    auto spline = editing("Reselect", fileText(zigzag(3)));
    // One step back from point 0 wraps to the last point, whose marker the insert replaces.
    keys.keys = {GLFW_KEY_P, GLFW_KEY_MINUS};
    spline->update(0.25f);
    ASSERT_EQ(spline->selectedIndex, 2);
    keys.keys.clear();

    Capture quiet;
    spline->insertControlPoints();
    // The old marker is gone, so the pointer has to be cleared. The selected index stays at 2, and
    // the next update uses it to find the new marker.
    EXPECT_EQ(spline->selectedObject, nullptr);
    spline->update(0.01f);
    SceneObject* recreated = marker("Reselect", 2);
    EXPECT_EQ(spline->selectedObject, recreated);
    EXPECT_TRUE(recreated->isSelected);

    // The step lands on the point the marker stands for.
    keys.keys = {GLFW_KEY_T, GLFW_KEY_Y, GLFW_KEY_KP_ADD};
    spline->update(0.1f);
    expectCopiesMatchMarkers(*spline);
}

TEST_F(SplineEditorTest, PWithSWritesTheFileWhichReadsBackToTheEditedPoints)
{
    auto spline = editing("Saved", record(at(0, 0, 0), 1) + record(at(10, 0, 5), 2) + record(at(20, 5, 0), 1) +
                                       record(at(30, 0, 0), 1));
    const std::string path = workspace.splineFile("Saved.spl");
    const std::string original = readText(path);

    keys.keys = {GLFW_KEY_P, GLFW_KEY_KP_ADD};
    spline->update(0.25f);
    keys.keys = {GLFW_KEY_T, GLFW_KEY_Y, GLFW_KEY_KP_ADD};
    // 0.3 s at 10 units per second raises the selected point from y 0 to 3.
    spline->update(0.3f);
    ASSERT_NEAR(marker("Saved", 1)->position.y, 3.0f, 1e-5f);

    Capture capture;
    keys.keys = {GLFW_KEY_P, GLFW_KEY_S};
    spline->update(1.0f);
    EXPECT_EQ(readText(path), original) << "less than 2 s after the last selection step";
    EXPECT_EQ(capture.stdout_(), "");
    spline->update(1.0f);
    EXPECT_EQ(capture.stdout_(), "Spline-File Saved.spl written\n");
    EXPECT_NE(readText(path), original);

    // The written file builds the same spline.
    std::filesystem::copy_file(path, workspace.splineFile("SavedCopy.spl"));
    auto copy = workspace.build("SavedCopy");
    EXPECT_EQ(copy->multiplicities, spline->multiplicities);
    ASSERT_EQ(copy->controlPoints.size(), spline->controlPoints.size());
    for (size_t i = 0; i < copy->controlPoints.size(); ++i)
        EXPECT_EQ(components(copy->controlPoints[i]), components(spline->controlPoints[i])) << i;

    // Held on, it writes again every 2 s.
    capture.clear();
    // The timer starts again after a save: 1.5 s is too short for the next one, and 2.5 s is
    // enough.
    spline->update(1.5f);
    EXPECT_EQ(capture.stdout_(), "");
    spline->update(1.0f);
    EXPECT_EQ(capture.stdout_(), "Spline-File Saved.spl written\n");
}

namespace {

// Three splines in the registry, as the scene holds its fifteen.
class SplineSelectionTest : public SplineEditorTest {
protected:
    void SetUp() override
    {
        SplineEditorTest::SetUp();
        resetDemoState();
        for (const char* name : {"Sel0", "Sel1", "Sel2"}) {
            // After release() no unique_ptr deletes the spline, and the registry holds it. The
            // vector keeps plain pointers, in the order of adding, so that its index is the number
            // in activeSpline.
            Spline* spline = workspace.spline(name, fileText(zigzag(4))).release();
            objectRegistry.add(spline);
            splines.push_back(spline);
        }
    }
    void TearDown() override
    {
        resetDemoState();
        SplineEditorTest::TearDown();
    }
    // Both flags must be on, while markerShown() looks at the first marker object itself, so a
    // flag that was set without reaching the markers is noticed.
    bool shown(int i) const { return splines[size_t(i)]->showControlPoints && splines[size_t(i)]->showCurvePoints; }
    bool markerShown(int i) const { return marker(splines[size_t(i)]->name, 0)->visible; }

    std::vector<Spline*> splines;
};

} // namespace

TEST_F(SplineSelectionTest, FirstFrameHidesEveryMarkerAndMakesSplineZeroActive)
{
    // Everything is switched on first, as otherwise the hiding done by the first frame could not
    // be seen.
    for (Spline* spline : splines)
        spline->setEditHelpersVisible(true);
    objectRegistry.selectSpline(0.01f);
    EXPECT_EQ(objectRegistry.activeSpline, 0);
    for (int i = 0; i < 3; ++i) {
        EXPECT_FALSE(shown(i)) << i;
        EXPECT_FALSE(markerShown(i)) << i;
    }
    // The objects for the curve points must be absent from the registry, not merely invisible.
    EXPECT_EQ(objectRegistry.getObjectsByName("_curvepoint", true).size(), 0u);
}

TEST_F(SplineSelectionTest, PWithXCyclesThroughTheSplinesAndBackShowingOnlyTheActiveOnesMarkers)
{
    // The first frame does the one-time hiding with no key held, so the cycling below starts from
    // spline 0 with no markers shown.
    objectRegistry.selectSpline(0.01f);
    keys.keys = {GLFW_KEY_P, GLFW_KEY_X};
    std::vector<int> active;
    for (int i = 0; i < 3; ++i) {
        objectRegistry.selectSpline(0.3f);
        active.push_back(objectRegistry.activeSpline);
        for (int s = 0; s < 3; ++s)
            EXPECT_EQ(shown(s), s == objectRegistry.activeSpline) << "step " << i << " spline " << s;
        EXPECT_TRUE(markerShown(objectRegistry.activeSpline));
        EXPECT_EQ(objectRegistry.activeSplineName, "") << "no name outside edit mode";
    }
    EXPECT_EQ(active, (std::vector<int>{1, 2, 0}));

    // The timer adds up over calls: 0.25 s is too short, and with 0.0625 s more it reaches 0.3125
    // s and the step happens.
    objectRegistry.selectSpline(0.25f);
    EXPECT_EQ(objectRegistry.activeSpline, 0) << "at most once per 0.3 s";
    objectRegistry.selectSpline(0.0625f);
    EXPECT_EQ(objectRegistry.activeSpline, 1);
}

TEST_F(SplineSelectionTest, PWithYTogglesEditModeTheNameAndSplineZerosMarkers)
{
    objectRegistry.selectSpline(0.01f);
    keys.keys = {GLFW_KEY_P, GLFW_KEY_X};
    // Spline 1 is now active with its markers on, and those of spline 0 are off. That is the state
    // the first toggle starts from.
    objectRegistry.selectSpline(0.3f);
    ASSERT_EQ(objectRegistry.activeSpline, 1);

    keys.keys = {GLFW_KEY_P, GLFW_KEY_Y};
    objectRegistry.selectSpline(0.3f);
    EXPECT_TRUE(objectRegistry.splineEditMode);
    EXPECT_EQ(objectRegistry.activeSpline, 0);
    EXPECT_EQ(objectRegistry.activeSplineName, "Sel0");
    EXPECT_TRUE(shown(0));
    EXPECT_TRUE(shown(1)) << "the spline active before keeps its markers";

    keys.keys = {GLFW_KEY_P, GLFW_KEY_X};
    // Stepping from 0 to 1 switches the markers of spline 0 off, which is why leaving edit mode
    // next switches them on.
    objectRegistry.selectSpline(0.3f);
    EXPECT_EQ(objectRegistry.activeSplineName, "Sel1") << "in edit mode the name follows";

    keys.keys = {GLFW_KEY_P, GLFW_KEY_Y};
    objectRegistry.selectSpline(0.3f);
    EXPECT_FALSE(objectRegistry.splineEditMode);
    EXPECT_EQ(objectRegistry.activeSplineName, "");
    EXPECT_TRUE(shown(0)) << "spline 0's markers toggle back on: P with X had hidden them";
    // The keys are still held, so another 0.3 s toggles once more: edit mode comes back on and the
    // markers of spline 0 go off.
    objectRegistry.selectSpline(0.3f);
    EXPECT_TRUE(objectRegistry.splineEditMode);
    EXPECT_FALSE(shown(0));
}

TEST_F(SplineSelectionTest, WithoutSplinesTheSelectionKeysDoNothing)
{
    // The list and the index by name are emptied together, so that neither still leads to a
    // spline.
    objectRegistry.objects.clear();
    objectRegistry.byName.clear();
    keys.keys = {GLFW_KEY_P, GLFW_KEY_X, GLFW_KEY_Y};
    // Two frames are needed because the first also does the one-time hiding. Each is longer than
    // the 0.3 s wait, so it is the lack of splines and not the timer that stops the keys.
    objectRegistry.selectSpline(0.5f);
    objectRegistry.selectSpline(0.5f);
    EXPECT_EQ(objectRegistry.activeSpline, 0);
    EXPECT_FALSE(objectRegistry.splineEditMode);
}
