/*
 * Checks the camera's matrices, frustum planes and change flags, and the keyboard and wheel
 * control that moves it. Tests set yaw, pitch or target directly and call update(), which derives
 * direction, eye, matrices and planes from them. The dirty flag asks for that rebuild and changed
 * tells a mirror camera that it happened, so a reference camera has to be updated before its
 * mirror.
 */
#include "base/math/Camera.h"
#include "base/math/FreeCameraControl.h"
#include "base/KeyInput.h"
#include "tests/support/FakeKeys.h"

#include <GLFW/glfw3.h>
#include <gtest/gtest.h>

#include <cmath>

namespace {

// The tolerance is absolute and applies to each component separately.
void expectVecNear(const vec3& a, const vec3& b, float tolerance = 1e-5f)
{
    EXPECT_NEAR(a.x, b.x, tolerance);
    EXPECT_NEAR(a.y, b.y, tolerance);
    EXPECT_NEAR(a.z, b.z, tolerance);
}

// Plane normals point into the frustum, so a negative signed distance to one plane puts the point
// outside. A point exactly on a plane counts as inside.
bool inside(const Camera& c, const vec3& p)
{
    for (const FrustumPlane& plane : c.planes)
        if (dot(plane.normal, p) + plane.d < 0.0f)
            return false;
    return true;
}

} // namespace

TEST(Camera, ConstructionSetsProjectionAndFrustumExtents)
{
    // With a 60 degree field of view, near 20 and far 160, element 0 is 1 / tan(30°) = 1.7320508,
    // element 10 is -(160 + 20) / (160 - 20) = -1.2857143 and element 14 is -2 * 160 * 20 / 140 =
    // -45.714286.
    const Camera c(60.0f, 1.0f, 20.0f, 160.0f, Camera::Ordinary, nullptr);
    EXPECT_NEAR(element(c.projection, 0), 1.7320508f, 1e-5f);
    EXPECT_NEAR(element(c.projection, 10), -1.2857143f, 1e-6f);
    EXPECT_NEAR(element(c.projection, 14), -45.714286f, 1e-4f);
    // 0.5235988 is half of 60 degrees in radians. The aspect ratio is 1, so the far half width
    // follows from the same tangent as a half height.
    EXPECT_NEAR(c.nearHalfHeight, std::tan(0.5235988f) * 20.0f, 1e-4f);
    EXPECT_NEAR(c.farHalfWidth, std::tan(0.5235988f) * 160.0f, 1e-3f);
    EXPECT_TRUE(c.dirty);
    EXPECT_TRUE(c.changed);
    EXPECT_FLOAT_EQ(c.yaw, -2.3561945f);
    EXPECT_EQ(c.target, vec3(15, 20, 15));
}

TEST(Camera, ZeroYawAndPitchLookAlongPlusZ)
{
    Camera c(60.0f, 1.5f, 1.0f, 100.0f, Camera::Ordinary, nullptr);
    c.yaw = 0.0f;
    c.target = vec3(2, 3, 4);
    c.update();
    expectVecNear(c.direction, vec3(0, 0, 1));
    expectVecNear(c.right(), vec3(-1, 0, 0));
    // The eye sits one unit behind the target along the direction: (2, 3, 4) - (0, 0, 1).
    expectVecNear(c.eye, vec3(2, 3, 3));
    EXPECT_FALSE(c.dirty);
    EXPECT_TRUE(c.changed);
    expectVecNear(vec3(c.inverseView[3]), c.eye);
    // Up is (0, 1, 0): a point above the target lands in the upper half of the picture.
    const vec4 clip = c.viewProjection * vec4(2, 3.2f, 10, 1);
    EXPECT_GT(clip.y / clip.w, 0.0f);
}

TEST(Camera, FrustumPlanesContainWhatTheCameraSees)
{
    Camera c(60.0f, 16.0f / 9.0f, 1.0f, 100.0f, Camera::Ordinary, nullptr);
    c.yaw = 0.7f;
    c.pitch = -0.3f;
    c.update();
    EXPECT_TRUE(inside(c, c.eye + c.direction * 50.0f));
    EXPECT_FALSE(inside(c, c.eye - c.direction * 5.0f));         // behind
    EXPECT_FALSE(inside(c, c.eye + c.direction * 0.5f));         // nearer than near
    EXPECT_FALSE(inside(c, c.eye + c.direction * 150.0f));       // beyond far
    // At depth 10 the half width is tan(30°) * 10 * 16 / 9, about 10.3, so 30 units to either side
    // is well outside.
    EXPECT_FALSE(inside(c, c.eye + c.direction * 10.0f + c.right() * 30.0f));
    EXPECT_FALSE(inside(c, c.eye + c.direction * 10.0f - c.right() * 30.0f));
    // Every clip-space corner just inside the box is inside all six planes.
    for (float x : {-0.98f, 0.98f})
        for (float y : {-0.98f, 0.98f})
            for (float z : {-0.98f, 0.98f}) {
                // Unprojected points are homogeneous and must be divided by w. Using 0.98 instead
                // of 1 keeps rounding from pushing a corner across a plane.
                const vec4 w = c.inverseViewProjection * vec4(x, y, z, 1.0f);
                EXPECT_TRUE(inside(c, vec3(w) / w.w)) << x << " " << y << " " << z;
            }
}

TEST(Camera, MirrorFollowsItsReferenceAboutTheWater)
{
    Camera main(60.0f, 1.0f, 1.0f, 100.0f, Camera::Ordinary, nullptr);
    Camera mirror(60.0f, 1.0f, 1.0f, 100.0f, Camera::Mirror, &main);
    main.target = vec3(3, 5, 7);
    main.pitch = -0.4f;
    main.update();
    mirror.update();
    // The reflection is about height 1: 2 * 1 - 5 = -3, and later 2 * 1 - 9 = -7. Pitch changes
    // sign and yaw stays.
    expectVecNear(mirror.target, vec3(3, -3, 7));
    EXPECT_FLOAT_EQ(mirror.pitch, 0.4f);
    EXPECT_FLOAT_EQ(mirror.yaw, main.yaw);

    // Rebuilt exactly in the frames in which the reference was.
    main.update();
    mirror.update();
    EXPECT_FALSE(main.changed);
    EXPECT_FALSE(mirror.changed);
    main.target.y = 9.0f;
    // Writing to target does not mark the camera, so the flag has to be set by hand or update()
    // would not rebuild.
    main.dirty = true;
    main.update();
    mirror.update();
    EXPECT_TRUE(mirror.changed);
    EXPECT_FLOAT_EQ(mirror.target.y, -7.0f);
}

// setView() leaves the inverse view at identity, the planes at zero and dirty set, so code using
// such a camera cannot rely on those.
TEST(Camera, SetViewChangesOnlyViewAndViewProjection)
{
    Camera sun(60.0f, 1.0f, 1.0f, 100.0f, Camera::Fixed, nullptr);
    const mat4 v = lookAt(vec3(10, 20, 30), vec3(0), vec3(0, 1, 0));
    sun.setView(v);
    EXPECT_EQ(sun.view, v);
    EXPECT_EQ(sun.viewProjection, sun.projection * v);
    EXPECT_EQ(sun.inverseView, mat4(1.0f));
    EXPECT_TRUE(sun.dirty);
    EXPECT_EQ(sun.planes[0].normal, vec3(0));
}

TEST(Camera, TurnWithHomeResetsTheCamera)
{
    FakeKeys keys;
    Camera c(60.0f, 1.0f, 1.0f, 100.0f, Camera::Ordinary, nullptr);
    // Cleared so that the check after turn() proves turn() sets it.
    c.dirty = false;
    c.turn(0.25f);
    EXPECT_FLOAT_EQ(c.yaw, -2.3561945f + 0.25f);
    EXPECT_TRUE(c.dirty);
    keys.keys.insert(GLFW_KEY_HOME);
    c.turn(0.25f);
    // Home replaces the whole pose, so the second 0.25 turn leaves no trace in the yaw.
    EXPECT_EQ(c.target, vec3(0, 100, 84));
    EXPECT_FLOAT_EQ(c.pitch, -1.07f);
    EXPECT_FLOAT_EQ(c.yaw, -3.1415927f);
}

TEST(FreeCameraControl, MovesAtItsDesignedSpeeds)
{
    FakeKeys keys;
    FreeCameraState state;
    Camera c(60.0f, 1.0f, 1.0f, 100.0f, Camera::Ordinary, nullptr);
    // Yaw 0 looks along +Z, so forward movement shows in z alone.
    c.yaw = 0.0f;
    c.update();

    keys.keys = {GLFW_KEY_W};
    freeCameraControl(c, 0.5f, state);
    // From z 15 to 45 in half a second is 60 units per second. Space climbs at the same speed, 15
    // units in 0.25 s, and turning runs at 1 radian per second.
    expectVecNear(c.target, vec3(15, 20, 45));
    EXPECT_TRUE(c.dirty);

    keys.keys = {GLFW_KEY_SPACE};
    freeCameraControl(c, 0.25f, state);
    EXPECT_FLOAT_EQ(c.target.y, 35.0f);

    keys.keys = {GLFW_KEY_LEFT, GLFW_KEY_D};  // both turns apply: they cancel
    freeCameraControl(c, 0.3f, state);
    EXPECT_NEAR(c.yaw, 0.0f, 1e-6f);
    keys.keys = {GLFW_KEY_A};
    freeCameraControl(c, 0.3f, state);
    EXPECT_NEAR(c.yaw, 0.3f, 1e-6f);
}

// Looking straight down leaves almost no horizontal direction to move along, so a full second of
// forward must neither shift the target nor turn into a descent.
TEST(FreeCameraControl, ForwardLookingStraightDownKeepsHeightAndStaysPut)
{
    FakeKeys keys;
    FreeCameraState state;
    Camera c(60.0f, 1.0f, 1.0f, 100.0f, Camera::Ordinary, nullptr);
    c.pitch = -kPi / 2.0f;
    c.update();
    keys.keys = {GLFW_KEY_UP};
    const vec3 before = c.target;
    freeCameraControl(c, 1.0f, state);
    expectVecNear(c.target, before, 1e-4f);
}

TEST(FreeCameraControl, AWheelNotchPitchesForAboutAThirdOfASecond)
{
    FakeKeys keys;
    FreeCameraState state;
    Camera c(60.0f, 1.0f, 1.0f, 100.0f, Camera::Ordinary, nullptr);
    // This is a wheel position, not a movement. It stays at 1 through the loop, yet the pitching
    // stops, so what counts is the change since the last position seen.
    keys.wheel = 1.0;
    float elapsed = 0.0f;
    int frames = 0;
    // The limit of 100 frames ends the loop if pitching never stops; elapsed would then be about 1
    // s and fail the check.
    for (; frames < 100; ++frames) {
        const float before = c.pitch;
        freeCameraControl(c, 0.01f, state);
        if (c.pitch == before)
            break;
        elapsed += 0.01f;
    }
    // About 30 frames of 0.01 s, with room for one frame more or less. Pitch moves at 1 radian per
    // second, so it equals the elapsed time.
    EXPECT_NEAR(elapsed, 0.3f, 0.015f);
    EXPECT_NEAR(c.pitch, elapsed, 1e-4f);

    keys.wheel = 0.0;  // a notch down
    freeCameraControl(c, 0.01f, state);
    EXPECT_NEAR(c.pitch, elapsed - 0.01f, 1e-4f);
}
