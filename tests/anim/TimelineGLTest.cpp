/*
 * Drives the object registry frame by frame against a live GL context and checks what its timeline
 * does to episodes, visibility, time steps, camera, sun, flocks and the spline editor. A test
 * fills the global registry with recording probes or real flocks, splines and billboards, then
 * places the clock just before the moment of interest and runs one update. The results are read
 * back from those objects and from globals such as the grass, matrix and sunset values. Because
 * that state is shared by the whole process, it is reset before and after each test. Assets are
 * loaded by relative path, so they must be registered before a spline workspace changes the
 * working folder.
 */
#include "anim/Bird.h"
#include "anim/Spline.h"
#include "base/math/Camera.h"
#include "base/Globals.h"
#include "gl/ShaderProgram.h"
#include "gl/ShaderRegistry.h"
#include "scene/BillBoard.h"
#include "scene/Light.h"
#include "scene/ObjectRegistry.h"
#include "tests/anim/BirdFixtures.h"
#include "tests/anim/SplineFixtures.h"
#include "tests/scene/BillBoardSupport.h"
#include "tests/support/Capture.h"
#include "tests/support/DemoState.h"
#include "tests/support/FakeKeys.h"

#include <GLFW/glfw3.h>
#include <epoxy/gl.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <memory>

namespace {

// Remembers the steps it was given and what the GL had current at the time.
class Probe : public SceneObject {
public:
    Probe(const std::string& objectName, const std::string& objectType)
        : SceneObject(objectName, objectType, nullptr, nullptr, 0, 0, 0, 0, nullptr, false, false)
    {
    }
    void update(float dt) override
    {
        // One entry per update, so the length of the list tells how often the object was updated
        // and the values tell how time was scaled.
        steps.push_back(dt);
        // Asks the GL itself rather than the shader registry, so a program that was selected but
        // never made current would show up here.
        GLint program = 0;
        glGetIntegerv(GL_CURRENT_PROGRAM, &program);
        programs.push_back(program);
    }
    std::vector<float> steps;
    std::vector<GLint> programs;
};

// update and draw do nothing, so the colour, intensity and enabled flag a test reads after a frame
// were not changed by the light itself.
class TestLight : public Light {
public:
    TestLight() : Light(nullptr, vec3(1.0f), vec3(0.0f), true) {}
    virtual ~TestLight() = default;
    void update(float) override {}
    void draw(const Camera*, GBuffer*, const Camera*) override {}
};

class TimelineTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Loads real files relative to the build folder, so it has to come before any
        // SplineWorkspace exists.
        registerMarkerAssets();
        Capture quiet;
        // The shader registry is global and can still hold the program from an earlier test, hence
        // the check before adding. The last argument asks for transform feedback.
        if (!shaderRegistry.programs.count("BirdUpdateShader"))
            shaderRegistry.add("shaders/BirdUpdateShader", "BirdUpdateShader", false, false, false, true);
        resetDemoState();
        // Order matters: the tests expect the first light to act as the sun, which stays enabled,
        // and the other two as lights that the timeline switches off and on.
        lights = {&sun, &pointA, &pointB};
        cameras = {&camera};
    }
    // Runs before the fixture's lights and cameras are destroyed, so the shared state is reset
    // while they still exist.
    void TearDown() override { resetDemoState(); }

    // The registry is given the raw pointer and the test never deletes it; the returned pointer is
    // for looking at the probe afterwards. The name matters, since the timeline picks objects by
    // name, and the type separates grass, flocks and control point markers from the rest.
    Probe* add(const std::string& name, const std::string& type = "Object")
    {
        auto* probe = new Probe(name, type);
        objectRegistry.add(probe);
        return probe;
    }

    // A real flock of a few birds under the film's name, flying a straight stand-in spline.
    Bird* addFlock(const std::string& name)
    {
        // 13 is the length of "BirdParticle_", so "BirdParticle_BirdsGotFire0" gives
        // "Spline_Bird_BirdsGotFire0SplineTexture". The name must start with that prefix; one
        // shorter than 13 characters makes substr throw.
        registerLineSpline("Spline_Bird_" + name.substr(13) + "SplineTexture", 1.0f);
        auto* flock = new Bird(name, "BirdParticle", nullptr, 4, 30.0f, 1.0f, false, 1.0f, 0, 0.0f, 0.1f, 0.8f, 0.8f,
                               3.0f);
        objectRegistry.add(flock);
        return flock;
    }

    // One frame of dt that starts at the given clock, coming from the episode before.
    void frameAt(float clock, float dt, int previous)
    {
        // The clock is the time before the step. The update adds dt first and then picks the
        // episode, so 1.8 with a dt of 0.5 is judged at 2.3. The previous episode decides whether
        // this frame counts as the beginning of the current one; passing the current episode
        // avoids its one-time set-up.
        objectRegistry.totalTime = clock;
        objectRegistry.previousEpisode = previous;
        objectRegistry.updateObjects(dt, lights, cameras);
    }

    TestLight sun, pointA, pointB;
    Camera camera{60.0f, 1.0f, 1.0f, 500.0f, Camera::Ordinary, nullptr};
    std::vector<Light*> lights;
    std::vector<Camera*> cameras;
};

} // namespace

TEST_F(TimelineTest, EpisodeBoundariesFactorsAndTheWrap)
{
    // The factor is the elapsed share of the episode. At 2.3 s, episode 1, which runs from 2 to 5,
    // is 0.3 / 3 = 0.1 through. Past the end at 1268 the clock restarts at 0 and the overshoot is
    // dropped: 1267.5 + 1 gives 0, not 0.5.
    struct Case {
        float clock, dt;
        int episode;
        float factor, totalAfter;
    } cases[] = {
        {0.0f, 2.0f, 1, 0.0f, 2.0f},          // exactly on a boundary: the later episode
        {1.8f, 0.5f, 1, 0.1f, 2.3f},
        {1267.0f, 1.0f, 18, 1.0f, 1268.0f},   // the very end
        {1267.5f, 1.0f, 0, 0.0f, 0.0f},       // beyond it: the clock starts again
        {200.0f, 1.0f, 16, 0.0f, 201.0f},
        {27.0f, 5.0f, 11, 0.5f, 32.0f},
    };
    for (const Case& c : cases) {
        frameAt(c.clock, c.dt, 0);
        EXPECT_EQ(objectRegistry.currentEpisode, c.episode) << c.clock << " + " << c.dt;
        EXPECT_NEAR(objectRegistry.factor, c.factor, 1e-4f) << c.clock << " + " << c.dt;
        EXPECT_NEAR(objectRegistry.totalTime, c.totalAfter, 1e-3f);
    }
}

TEST_F(TimelineTest, TitleCardsGrowHoldAndSinkAndAdvanceOnlyWhenTheirEpisodeBegins)
{
    frameAt(1.8f, 0.5f, 0);
    EXPECT_EQ(grassHeightFactor, 1.0f) << "episode 1 holds";
    // The clock reaches 6, halfway through episode 2 (5 to 7), so the height has sunk from 1 to
    // 0.5.
    frameAt(5.0f, 1.0f, 1);
    EXPECT_NEAR(grassHeightFactor, 0.5f, 1e-5f) << "episode 2 sinks";

    // Set by hand so that the next check doesn't depend on what the frames above did to the index.
    grassPatternIndex = 0;
    // Lands at 9.1, past all of episode 3. The card advances on entering a particular episode, not
    // on any change of episode, so the index must stay 0.
    frameAt(6.5f, 2.6f, 2);  // from episode 2 straight into 4
    EXPECT_EQ(objectRegistry.currentEpisode, 4);
    EXPECT_EQ(grassPatternIndex, 0) << "the second card belongs to episode 3 beginning";
    // Now the clock reaches 7.1, which is 0.1 s into the 2 s episode 3: the card changes and its
    // grass has grown to 0.1 / 2 = 0.05.
    frameAt(6.9f, 0.2f, 2);
    EXPECT_EQ(grassPatternIndex, 1);
    EXPECT_NEAR(grassHeightFactor, 0.05f, 1e-4f);
    // The index stood at 1 and this one frame takes it to 3, so it can't be a counter raised by
    // one at each new card.
    frameAt(16.0f, 0.5f, 6);
    EXPECT_EQ(grassPatternIndex, 3);
}

TEST_F(TimelineTest, FirstFrameHidesAllButTheGrassOnceAndFramesTheField)
{
    Probe* grass = add("Grass", "Grass");
    Probe* nest = add("BirdsNest");
    // A previous episode of -1 means that nothing has played yet, which is what triggers the
    // set-up. Entering episode 0 from any other episode doesn't.
    frameAt(0.0f, 0.1f, -1);
    EXPECT_TRUE(grassPatternMode);
    EXPECT_TRUE(grass->visible);
    EXPECT_FALSE(nest->visible);
    EXPECT_FALSE(nest->active);
    EXPECT_EQ(camera.target, vec3(0.0f, 114.0f, -85.15f));
    EXPECT_FLOAT_EQ(camera.pitch, -1.033f);
    EXPECT_NEAR(grassHeightFactor, 0.05f, 1e-5f);

    // After the wrap the previous episode is 18: no second set-up.
    nest->visible = nest->active = true;
    // A target the set-up would overwrite, so that running it a second time can't go unnoticed.
    camera.target = vec3(1.0f);
    frameAt(1267.9f, 0.5f, 18);
    EXPECT_EQ(objectRegistry.currentEpisode, 0);
    EXPECT_TRUE(nest->visible);
    EXPECT_EQ(camera.target, vec3(1.0f));

    // Episode 11 beginning shows everything but the control-point markers.
    Probe* marker = add("X_controlpoint0", "ControlPoint");
    // Both start hidden, so the frame has to show the nest by itself and has to pass over the
    // marker.
    marker->visible = false;
    nest->visible = false;
    frameAt(27.0f, 0.1f, 10);
    EXPECT_FALSE(grassPatternMode);
    EXPECT_TRUE(nest->visible);
    EXPECT_FALSE(marker->visible);
    // -36 degrees in radians.
    EXPECT_NEAR(camera.pitch, -0.6283185f, 1e-6f);
}

TEST_F(TimelineTest, TimeSlowsAndFreezesInEpisodesFifteenAndSixteen)
{
    Probe* clock = add("Clock");
    const float dt = 0.01f;
    // Steps expected for a dt of 0.01. In episode 15 the scales 0.4 at 0.8 and 0.15 at 0.85 lie on
    // a line that reaches zero at 0.88; at 0.89 the expected step is a tiny positive constant, not
    // a negative one. In episode 16 time is nearly frozen at 0.5 and back to full speed at 0.8.
    struct Case {
        float factor;
        int episode;
        float expectedStep;
    } cases[] = {
        {0.5f, 15, dt}, {0.8f, 15, dt * 0.4f}, {0.85f, 15, dt * 0.15f}, {0.89f, 15, 0.000001f},
        {0.95f, 15, dt * 0.001f}, {0.5f, 16, dt * 0.001f}, {0.8f, 16, dt},
    };
    for (const Case& c : cases) {
        // Start and length of the two episodes in seconds: 167 + 34 = 201, where episode 16
        // begins.
        const float start = c.episode == 15 ? 167.0f : 201.0f;
        const float duration = c.episode == 15 ? 34.0f : 37.0f;
        clock->steps.clear();
        clock->active = true;
        // dt is taken off because the update adds it again before it works out the factor.
        frameAt(start + c.factor * duration - dt, dt, c.episode);
        ASSERT_EQ(objectRegistry.currentEpisode, c.episode);
        ASSERT_EQ(clock->steps.size(), 1u);
        // The tolerance is relative, because the expected steps run from 0.01 down to 0.000001 and
        // a fixed one would let the smallest pass with any tiny value.
        EXPECT_NEAR(clock->steps[0], c.expectedStep, c.expectedStep * 1e-3f) << "episode " << c.episode << " at " << c.factor;
    }
    EXPECT_TRUE(matrixMode);
}

TEST_F(TimelineTest, FlocksAreHiddenEachFrameAndShareOneUpdateProgram)
{
    Probe* fire[3] = {add("BirdParticle_BirdsGotFire0", "BirdParticle"), add("BirdParticle_BirdsGotFire1", "BirdParticle"),
                      add("BirdParticle_BirdsGotFire2", "BirdParticle")};
    Probe* nestFlock = add("BirdParticle_BirdsNestOut", "BirdParticle");
    Probe* light = add("BillBoardLight3", "BillBoard");
    // Switched on first, so that finding them off later proves the frame did it.
    pointA.enabled = pointB.enabled = true;

    // Reset right before the frame, so that switches made while setting up aren't counted.
    shaderSwitchCount = 0;
    frameAt(100.0f, 0.02f, 13);
    EXPECT_EQ(shaderSwitchCount, 1) << "made current once, before the first flock";
    // The probes stored what the GL reported as a GLint, so the program name is cast to compare
    // like with like.
    const GLint update = GLint(shaderRegistry.get("BirdUpdateShader")->program);
    for (Probe* f : fire) {
        EXPECT_TRUE(f->visible);
        ASSERT_EQ(f->programs.size(), 1u);
        EXPECT_EQ(f->programs[0], update);
    }
    EXPECT_FALSE(nestFlock->visible) << "not an episode-13 flock";
    EXPECT_TRUE(nestFlock->steps.empty());
    EXPECT_FALSE(light->visible);
    EXPECT_FALSE(pointA.enabled);
    EXPECT_TRUE(sun.enabled);
    // Starts at -1, so that a query that writes nothing can't pass for "no program current".
    GLint current = -1;
    glGetIntegerv(GL_CURRENT_PROGRAM, &current);
    EXPECT_EQ(current, 0);

    // Reaches 130.02, in episode 14, where the light board and both point lights come back.
    frameAt(130.0f, 0.02f, 14);
    EXPECT_TRUE(light->visible);
    EXPECT_TRUE(pointA.enabled && pointB.enabled);
}

// The intro flight's first frame shows every object, but what each frame hides stays hidden:
// no flock, light board or nest fire flashes up for that one frame. The flocks still take the
// frame's step, as the film always had them do.
TEST_F(TimelineTest, TheIntroFlightsFirstFrameDrawsNoFlockAndNoNestFire)
{
    Probe* flock = add("BirdParticle_BirdsNestOut", "BirdParticle");
    Probe* nestFire = add("BillBoardFireBirdsNest0", "BillBoard");
    Probe* light = add("BillBoardLight0", "BillBoard");
    Probe* statue = add("ThreeBitches");
    Probe* marker = add("Spline_Camera_Intro_controlpoint0", "ControlPoint");
    // All start hidden and inactive, so whatever is visible afterwards was shown by the frame
    // under test.
    for (Probe* p : {flock, nestFire, light, statue, marker})
        p->visible = p->active = false;

    // 26.99 + 0.02 = 27.01, just across the start of episode 11, with 10 as the previous episode:
    // the one frame that shows everything.
    frameAt(26.99f, 0.02f, 10);
    ASSERT_EQ(objectRegistry.currentEpisode, 11);
    EXPECT_TRUE(statue->visible);
    EXPECT_FALSE(marker->visible);
    for (Probe* p : {flock, nestFire, light}) {
        EXPECT_FALSE(p->visible) << p->name;
        EXPECT_EQ(p->steps.size(), 1u) << p->name << " takes the frame's step";
    }
    // Still episode 11, but no longer its beginning, so the flock gets no second step and its
    // count stays at 1.
    frameAt(27.5f, 0.02f, 11);
    EXPECT_FALSE(flock->visible);
    EXPECT_FALSE(nestFire->visible);
    EXPECT_EQ(flock->steps.size(), 1u) << "and no step after it in the intro flight";
}

TEST_F(TimelineTest, CameraFollowsItsSplineOnlyWhileTheTimelineHasIt)
{
    // Declared first so that it outlives the splines built in it here; it has to exist before
    // splineThrough writes a spline file.
    SplineWorkspace workspace;
    SplinePoint p;
    std::vector<SplinePoint> points;
    for (int i = 0; i < 4; ++i) {
        p.position = vec3(10.0f * i, 20.0f, -5.0f);
        p.rotation = vec3(0.0f, 90.0f, -30.0f);
        p.scale = vec3(1.0f);
        points.push_back(p);
    }
    Capture quiet;
    // release() gives up the test's ownership, because the registry holds the spline from here on.
    objectRegistry.add(workspace.splineThrough("Spline_Camera_BirdsNestOut", points).release());

    // With a dt of 0 the clock stays exactly on the boundary, so the camera must stand at the very
    // first control point and can be compared without tolerance.
    frameAt(37.0f, 0.0f, 11);  // episode 12 at factor 0
    EXPECT_EQ(camera.target, vec3(0.0f, 20.0f, -5.0f));
    // The spline keeps its angles in degrees and the camera in radians: 0.017453293 is pi / 180.
    // The yaw also gets half a turn, so 90 degrees becomes about 4.712.
    EXPECT_NEAR(camera.pitch, -30.0f * 0.017453293f, 1e-6f);
    EXPECT_NEAR(camera.yaw, 90.0f * 0.017453293f + 3.1415927f, 1e-5f);
    EXPECT_TRUE(camera.dirty);
    EXPECT_EQ(sun.color, vec3(1.0f));
    EXPECT_FLOAT_EQ(sun.intensity, 1.0f);

    cameraFollowsTimeline = false;
    camera.target = vec3(7.0f);
    // Halfway through episode 12, where the spline has moved well away from its start. With the
    // camera freed, the target set by hand must survive.
    frameAt(57.0f, 0.0f, 12);
    EXPECT_EQ(camera.target, vec3(7.0f));
    EXPECT_EQ(sun.color, vec3(1.0f)) << "the sun follows the sunset value, 0";
}

TEST_F(TimelineTest, SunsetKeysMoveTheSunWhileTheCameraIsFree)
{
    FakeKeys keys;
    // Needs only to be in the registry; nothing is checked on it.
    Probe* horizon = add("BillBoardHorizonProbe");
    (void)horizon;
    // Held for a frame of 2 s, the keys raise the sunset value by 0.25 per second, from 0 to 0.5.
    // One second with minus then brings it down to 0.25.
    keys.keys = {GLFW_KEY_I, GLFW_KEY_KP_ADD};
    frameAt(3.0f, 2.0f, 1);  // title cards: the keys act
    EXPECT_NEAR(sunsetValue, 0.5f, 1e-6f);
    EXPECT_NEAR(sun.color.y, 0.85f, 1e-6f);
    EXPECT_NEAR(sun.color.z, 0.5f, 1e-6f);
    EXPECT_NEAR(sun.intensity, 0.5f, 1e-6f);
    keys.keys = {GLFW_KEY_I, GLFW_KEY_MINUS};
    frameAt(3.0f, 1.0f, 1);
    EXPECT_NEAR(sunsetValue, 0.25f, 1e-6f);
    keys.keys = {GLFW_KEY_KP_ADD};  // without I nothing moves
    frameAt(3.0f, 1.0f, 1);
    EXPECT_NEAR(sunsetValue, 0.25f, 1e-6f);
}

TEST_F(TimelineTest, FireGroupTurnsTheStatueItsFiresAndTheFlockSplines)
{
    SplineWorkspace workspace;
    Probe* statue = add("ThreeBitches");
    statue->position = vec3(-45.0f, 5.6f, 26.0f);
    Probe* fire = add("BillBoardFireThreeBitches0");
    // Level with the statue in z and 5 further along x, so a quarter turn about the statue must
    // put it at the statue's x and 5 lower in z. Its height doesn't change.
    fire->position = vec3(-40.0f, 17.5f, 26.0f);
    Capture quiet;
    Spline* splines[3];
    for (int i = 0; i < 3; ++i) {
        std::vector<SplinePoint> points;
        for (int k = 0; k < 5; ++k) {
            SplinePoint p;
            // Five points from x = -35 to -31. The first is 10 from the statue along x and so ends
            // at (-45, 15, 16); the third, at -33, must not move.
            p.position = vec3(-35.0f + k, 15.0f, 26.0f);
            p.scale = vec3(2.0f);
            points.push_back(p);
        }
        splines[i] = workspace.splineThrough("Spline_Bird_BirdsGotFire" + std::to_string(i), points, true).release();
        objectRegistry.add(splines[i]);
    }
    // A copy, not a reference, because the turn recomputes part of the same curve.
    const SplinePoint lastBefore = splines[0]->curve[255];

    objectRegistry.rotateFireGroup(90.0f);
    EXPECT_FLOAT_EQ(statue->rotation.y, 90.0f);
    EXPECT_TRUE(statue->dirty);
    // With the statue, whose model turned by 90 degrees about +y carries its +x to -z.
    EXPECT_NEAR(fire->position.x, -45.0f, 1e-4f);
    EXPECT_NEAR(fire->position.z, 26.0f - 5.0f, 1e-4f);
    EXPECT_FLOAT_EQ(fire->position.y, 17.5f);
    for (Spline* s : splines) {
        const SceneObject* first = objectRegistry.getObject(s->name + "_controlpoint0");
        ASSERT_NE(first, nullptr);
        EXPECT_NEAR(first->position.x, -45.0f, 1e-4f);
        EXPECT_NEAR(first->position.z, 16.0f, 1e-4f);
        // Exact equality, since the marker's position is copied and not worked out a second time.
        EXPECT_EQ(s->controlPoints[0].position, first->position) << "copied into the control points";
        EXPECT_EQ(s->controlPoints[2].position, vec3(-33.0f, 15.0f, 26.0f)) << "only the first two turn";
        EXPECT_NEAR(s->curve[0].position.z, 16.0f, 1e-3f) << "the curve's start was recomputed";
    }
    EXPECT_EQ(splines[0]->curve[255].position, lastBefore.position) << "a partial recompute leaves the end";
}

TEST_F(TimelineTest, EpisodesTwelveToEighteenPlayTheirScript)
{
    // The statue with its four texture stages; a selection enables exactly one of them.
    Probe* statue = add("ThreeBitches");
    std::array<Texture, 4> stages;
    for (int n = 0; n < 4; ++n) {
        stages[size_t(n)].name = "ThreeBitchesTexture" + std::to_string(n);
        statue->addTexture(&stages[size_t(n)]);
    }
    // Real flocks, because the hull and bird modes checked below belong to Bird. The flocks that
    // are only checked for being visible can be probes.
    Bird* fire[3] = {addFlock("BirdParticle_BirdsGotFire0"), addFlock("BirdParticle_BirdsGotFire1"),
                     addFlock("BirdParticle_BirdsGotFire2")};
    Bird* matrixFlock = addFlock("BirdParticle_WhatIsTheMatrix");
    for (const char* name : {"BirdParticle_BirdsNestOut", "BirdParticle_BirdsIntoLake", "BirdParticle_BirdsOutOfLake",
                             "BirdParticle_MatrixReloaded"})
        add(name, "BirdParticle");
    auto* horizon = new BillBoard("BillBoardHorizon", "BillBoard", vec3(-15.0f, 10.0f, 0.0f), 1000.0f, 14.0f,
                                  registerBillBoardResources(), 1, 0.0f, true, 0.1f, 0.8f, 0.8f, 3.0f, vec4(1.0f));
    objectRegistry.add(horizon);

    // Hidden is neither active nor visible, Unseen is active but not visible, Shown is both. The
    // middle state is needed for episode 15, where the matrix flock is already active before it is
    // seen.
    enum MatrixFlock { Hidden, Unseen, Shown };
    const int kNone = -1;  // no texture selected this frame; or a switch the episode leaves alone
    struct Case {
        int episode;
        float factor;
        const char* shown;  // a flock the episode shows
        int statueTexture;
        int hull;           // the burning flocks' hull mode, 1 or 0
        MatrixFlock matrix;
        uint32_t matrixBirdMode;
        int matrixLook;
        int room;
    } cases[] = {
        {12, 0.5f, "BirdParticle_BirdsNestOut", 0, kNone, Hidden, 0, kNone, kNone},
        {12, 0.849f, "BirdParticle_BirdsNestOut", 0, kNone, Hidden, 0, kNone, kNone},
        {12, 0.86f, "BirdParticle_BirdsNestOut", kNone, kNone, Hidden, 0, kNone, kNone},  // between stages
        {12, 0.9f, "BirdParticle_BirdsNestOut", 1, kNone, Hidden, 0, kNone, kNone},
        {12, 0.95f, "BirdParticle_BirdsNestOut", 2, kNone, Hidden, 0, kNone, kNone},
        {13, 0.25f, "BirdParticle_BirdsGotFire2", 3, 0, Hidden, 0, kNone, kNone},
        {13, 0.3649f, "BirdParticle_BirdsGotFire0", 3, 0, Hidden, 0, kNone, kNone},
        {13, 0.3651f, "BirdParticle_BirdsGotFire1", 3, 1, Hidden, 0, kNone, kNone},  // the hull window
        {13, 0.7999f, "BirdParticle_BirdsGotFire2", 3, 1, Hidden, 0, kNone, kNone},
        {13, 0.8001f, "BirdParticle_BirdsGotFire0", 3, 0, Hidden, 0, kNone, kNone},
        {14, 0.5f, "BirdParticle_BirdsIntoLake", kNone, kNone, Hidden, 0, kNone, kNone},
        {15, 0.3f, "BirdParticle_BirdsOutOfLake", kNone, kNone, Unseen, 0, kNone, kNone},
        {16, 0.5f, "BirdParticle_WhatIsTheMatrix", kNone, kNone, Shown, 0, 1, kNone},
        {16, 0.75f, "BirdParticle_WhatIsTheMatrix", kNone, kNone, Shown, 3, 1, kNone},
        {17, 0.5f, "BirdParticle_MatrixReloaded", kNone, kNone, Hidden, 0, 0, kNone},
        {18, 0.01f, "BirdParticle_MatrixReloaded", kNone, kNone, Hidden, 0, kNone, 1},
    };
    for (const Case& c : cases) {
        // What the episode should set starts out the other way.
        std::fill(statue->textureEnabled.begin(), statue->textureEnabled.end(), false);
        // A case without an expected hull mode starts at true as well, but is not checked.
        for (Bird* f : fire)
            f->hullMode = c.hull != 1;
        matrixFlock->birdMode = 0;
        matrixMode = c.matrixLook != 1;
        roomMode = c.room != 1;
        float start = 0.0f;
        // Adds up the lengths of the episodes before this one, so the cases hold only factors and
        // don't repeat start times.
        for (int e = 0; e < c.episode; ++e)
            start += objectRegistry.episodes[size_t(e)].duration;
        // dt is 0 and the previous episode is the current one, so the frame stands exactly at the
        // factor and nothing checked here can come from an episode's one-time beginning. The cases
        // 0.3649 and 0.3651 lie only 0.01 s apart, on either side of the hull switch.
        frameAt(start + c.factor * objectRegistry.episodes[size_t(c.episode)].duration, 0.0f, c.episode);
        const std::string where = "episode " + std::to_string(c.episode) + " at " + std::to_string(c.factor);
        ASSERT_EQ(objectRegistry.currentEpisode, c.episode) << where;

        EXPECT_TRUE(objectRegistry.getObject(c.shown)->visible) << where;
        const auto enabled = std::find(statue->textureEnabled.begin(), statue->textureEnabled.end(), true);
        // The index of the first enabled stage, or kNone if the frame selected none, as between
        // two stages in episode 12.
        const int selected =
            enabled == statue->textureEnabled.end() ? kNone : int(enabled - statue->textureEnabled.begin());
        EXPECT_EQ(selected, c.statueTexture) << where;
        if (c.hull != kNone) {
            for (Bird* f : fire)
                EXPECT_EQ(f->hullMode, c.hull == 1) << where;
        }
        EXPECT_EQ(matrixFlock->active, c.matrix != Hidden) << where;
        EXPECT_EQ(matrixFlock->visible, c.matrix == Shown) << where;
        EXPECT_EQ(matrixFlock->birdMode, c.matrixBirdMode) << where;
        if (c.matrixLook != kNone) {
            EXPECT_EQ(matrixMode, c.matrixLook == 1) << where;
        }
        if (c.room != kNone) {
            EXPECT_EQ(roomMode, c.room == 1) << where;
        }
    }

    // A quarter through episode 13 the sun is a quarter of the way from orange at 0.8 to pale
    // yellow at 0, and the horizon takes the water's tint of it.
    frameAt(77.0f + 12.5f, 0.0f, 13);
    EXPECT_NEAR(sun.color.x, 1.0f, 1e-5f);
    EXPECT_NEAR(sun.color.y, 0.775f, 1e-5f);
    EXPECT_NEAR(sun.color.z, 0.125f, 1e-5f);
    EXPECT_NEAR(sun.intensity, 0.6f, 1e-5f);
    // The sun's colour scaled per channel, about (0.8, 0.659, 0.1125), with 0.6, the same value as
    // the sun's intensity, as alpha.
    const vec4 tint(0.8f, 0.85f * 0.775f, 0.9f * 0.125f, 0.6f);
    for (int k = 0; k < 4; ++k)
        EXPECT_NEAR(horizon->color[k], tint[k], 1e-5f) << k;
}

TEST_F(TimelineTest, BurningFlocksGlideIntoTheirHullsAndOutOverAboutASecond)
{
    Bird* fire[3] = {addFlock("BirdParticle_BirdsGotFire0"), addFlock("BirdParticle_BirdsGotFire1"),
                     addFlock("BirdParticle_BirdsGotFire2")};
    const float frame = 1.0f / 60.0f;
    // The hull forms at 0.365 of episode 13 (95.25 s) and opens at 0.8 (117 s).
    for (const float switchAt : {95.25f, 117.0f}) {
        const bool forming = switchAt < 100.0f;
        // The first pass leaves the flocks inside their hulls, which is the state the second pass
        // has to start from.
        frameAt(switchAt - 0.5f, frame, 13);
        float before = fire[0]->hullWeight;
        EXPECT_EQ(before, forming ? 0.0f : 1.0f) << "settled half a second before the switch at " << switchAt;
        // -1 stands for "not seen yet". If the weight never moves or never settles, the value
        // stays and the checks after the loop fail.
        float startedAt = -1.0f, settledAt = -1.0f, largestStep = 0.0f;
        // 150 frames are 2.5 s: half a second before the switch, about one for the glide and one
        // to spare.
        for (int k = 0; k < 150; ++k) {
            // Called directly and not through frameAt, which would set the clock back; here the
            // registry has to carry its own time from frame to frame.
            objectRegistry.updateObjects(frame, lights, cameras);
            const float clock = objectRegistry.totalTime;
            const float weight = fire[0]->hullWeight;
            for (Bird* f : fire)
                ASSERT_EQ(f->hullWeight, weight) << "the three flocks close together";
            largestStep = std::max(largestStep, std::abs(weight - before));
            if (startedAt < 0.0f && weight != before)
                startedAt = clock;
            // Compared exactly, so the weight has to arrive at 1 or 0 and not merely come close.
            if (settledAt < 0.0f && weight == (forming ? 1.0f : 0.0f))
                settledAt = clock;
            before = weight;
        }
        EXPECT_NEAR(startedAt, switchAt, 2.0f * frame) << "moves from the switch on";
        EXPECT_NEAR(settledAt - startedAt, 1.0f, 2.0f * frame) << "over about a second";
        // A glide of one second changes the weight by at most one frame's time per frame; the
        // extra 0.1 percent allows for rounding.
        EXPECT_LE(largestStep, frame * 1.001f) << "no jump in one frame";
    }
}

namespace {

// The spline editor inside the frame's updates, on a spline whose markers are shown and whose
// first control point is selected; a probe on either side of it counts the updates.
class EditorFrameTest : public TimelineTest {
protected:
    void SetUp() override
    {
        TimelineTest::SetUp();
        // After the assets are registered: the workspace changes the working folder.
        workspace = std::make_unique<SplineWorkspace>();
        Capture quiet;
        // Added around the spline on purpose: if an edit changes the object list during the
        // update, an object before or after it could be skipped or updated twice.
        before = add("Before");
        spline = workspace->splineThrough("Edited", zigzag(5)).release();
        objectRegistry.add(spline);
        after = add("After");
        frame();  // the first frame hides every marker
        spline->setEditHelpersVisible(true);
        frame();  // selects control point 0
        // A fatal failure in SetUp keeps googletest from running the test body, so the tests can
        // rely on a selection.
        ASSERT_NE(spline->selectedObject, nullptr);
        // Drops the steps taken during set-up, so each test counts only its own frames.
        before->steps.clear();
        after->steps.clear();
    }

    // Each call starts from the same clock inside episode 13, so repeated frames differ only by
    // the keys and the edits. The dt of 0.05 sets how far a held key moves a point.
    void frame() { frameAt(100.0f, 0.05f, 13); }

    // Every marker of the spline is drawn where its point is: each control point marker at the
    // first copy of its point, each curve marker at its sample (the last sample made is first).
    void expectMarkersAtTheirPoints() const
    {
        // Index of the marker's point in controlPoints, where repeated points are stored one after
        // another. With multiplicities 1, 2, 1 the markers belong to indices 0, 1 and 3.
        size_t first = 0;
        for (size_t k = 0; k < spline->multiplicities.size(); ++k) {
            const SceneObject* marker = objectRegistry.getObject("Edited_controlpoint" + std::to_string(k));
            ASSERT_NE(marker, nullptr) << k;
            // Column 3 of the model matrix is its translation, so this checks where the marker
            // would be drawn, not just its position field.
            EXPECT_EQ(vec3(marker->modelMatrix[3]), spline->controlPoints[first].position) << "control point " << k;
            first += size_t(spline->multiplicities[k]);
        }
        const std::vector<SceneObject*> curveMarkers = objectRegistry.getObjectsByName("Edited_curvepoint", false);
        ASSERT_EQ(curveMarkers.size(), 52u);
        for (size_t m = 0; m < curveMarkers.size(); ++m) {
            // There is a marker at every fifth sample, in reverse order: marker 0 stands at sample
            // 5 * 51 = 255 and marker 51 at sample 0.
            const SplinePoint& sample = spline->curve[5 * (curveMarkers.size() - 1 - m)];
            EXPECT_EQ(vec3(curveMarkers[m]->modelMatrix[3]), sample.position) << "curve marker " << m;
        }
    }

    // Destroyed with the fixture, after TearDown, so the temporary folder stays the working folder
    // for the whole test.
    std::unique_ptr<SplineWorkspace> workspace;
    FakeKeys keys;
    Probe* before = nullptr;
    Probe* after = nullptr;
    Spline* spline = nullptr;
};

} // namespace

TEST_F(EditorFrameTest, MarkersStandAtTheirPointsInTheFrameThatMovedThem)
{
    // Moves the selected point along x by 0.5 in a frame of 0.05 s. A matrix built before the edit
    // would still show the old place.
    keys.keys = {GLFW_KEY_T, GLFW_KEY_X, GLFW_KEY_KP_ADD};
    const vec3 start = spline->controlPoints[0].position;
    frame();
    ASSERT_NEAR(spline->controlPoints[0].position.x, start.x + 0.5f, 1e-5f);
    expectMarkersAtTheirPoints();
}

TEST_F(EditorFrameTest, InsertPlacesTheNewMarkersAndUpdatesEveryObjectOnce)
{
    keys.keys = {GLFW_KEY_P, GLFW_KEY_N};
    // Set by hand in place of many frames with the keys held. At 2.5 the edit inserts two points,
    // so the five distinct ones become seven.
    spline->editTimer = 2.5f;
    // Must exist before the frame, since the message is printed during the update.
    Capture capture;
    frame();
    ASSERT_EQ(capture.stdout_(), "2 Control Points inserted\n");
    ASSERT_EQ(spline->multiplicities.size(), 7u);
    expectMarkersAtTheirPoints();
    EXPECT_EQ(spline->editTimer, 0.0f) << "a second update of the spline would have run its timer on";
    EXPECT_EQ(before->steps.size(), 1u);
    EXPECT_EQ(after->steps.size(), 1u);
}
