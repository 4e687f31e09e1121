#include "base/math/Camera.h"
#include "scene/BoundingBox.h"

#include <gtest/gtest.h>

namespace {

// Plane indices of the camera: near, far, left, right, top, bottom.
enum Plane : uint16_t { Near = 0, Far = 1, Left = 2, Right = 3, Top = 4, Bottom = 5 };

// Looks along +z from (0, 0, -1); sees from 1 to 100 units ahead, 60 degrees wide and high.
Camera lookingAlongZ()
{
    Camera camera(60.0f, 1.0f, 1.0f, 100.0f, Camera::Ordinary, nullptr);
    camera.yaw = 0.0f;
    camera.pitch = 0.0f;
    camera.target = vec3(0.0f);
    camera.update();
    return camera;
}

// A cube of half-size h around a point given in the camera's own terms: ahead along the view
// direction, to the camera's right and up.
BoundingBox cubeAt(const Camera& camera, float ahead, float right, float up, float h)
{
    const vec3 c = camera.eye + camera.direction * ahead + camera.right() * right + vec3(0, 1, 0) * up;
    return BoundingBox(c.x - h, c.x + h, c.y - h, c.y + h, c.z - h, c.z + h);
}

} // namespace

TEST(BoundingBox, ConstructionFillsCentreAndSize)
{
    const BoundingBox empty;
    EXPECT_EQ(empty.center, vec4(0, 0, 0, 1));
    EXPECT_EQ(empty.size, vec3(0));
    EXPECT_EQ(empty.maxZ, 0.0f);
    EXPECT_EQ(empty.lastRejectingPlane, 0);

    const BoundingBox box(-2, 4, 1, 2, -6, -5);
    EXPECT_EQ(box.center, vec4(1, 1.5f, -5.5f, 1));
    EXPECT_EQ(box.size, vec3(6, 1, 1));
    EXPECT_EQ(box.lastRejectingPlane, 0);
}

TEST(BoundingBox, BoxesOutsideOnePlaneAreRejectedByThatPlane)
{
    const Camera camera = lookingAlongZ();
        struct Case {
        const char* label;
        float ahead, right, up;
        uint16_t plane;
    };
    const Case cases[] = {
        {"behind the camera", -10, 0, 0, Near},
        {"beyond the far plane", 120, 0, 0, Far},
        {"to the left", 10, -30, 0, Left},
        {"to the right", 10, 30, 0, Right},
        {"above", 10, 0, 30, Top},
        {"below", 10, 0, -30, Bottom},
    };
    for (const Case& c : cases) {
        BoundingBox box = cubeAt(camera, c.ahead, c.right, c.up, 1.0f);
        EXPECT_FALSE(box.intersectsFrustum(camera)) << c.label;
        EXPECT_EQ(box.lastRejectingPlane, c.plane) << c.label;
    }
}

TEST(BoundingBox, BoxesInsideOrAcrossAPlaneAreVisible)
{
    const Camera camera = lookingAlongZ();
    struct Case {
        const char* label;
        float ahead, right, up, halfSize;
    };
    // At 10 units ahead the view reaches about 5.8 units to each side.
    const Case cases[] = {
        {"in the middle", 50, 0, 0, 1},
        {"across the near plane", 1, 0, 0, 0.5f},
        {"across the far plane", 100, 0, 0, 2},
        {"across the right plane", 10, 5.8f, 0, 1},
        {"across the bottom plane", 10, 0, -5.8f, 1},
        {"around the camera", 0, 0, 0, 200},
    };
    for (const Case& c : cases) {
        BoundingBox box = cubeAt(camera, c.ahead, c.right, c.up, c.halfSize);
        box.lastRejectingPlane = Top;
        EXPECT_TRUE(box.intersectsFrustum(camera)) << c.label;
        EXPECT_EQ(box.lastRejectingPlane, Top) << c.label;  // only a rejection changes it
    }
}

TEST(BoundingBox, RejectingPlaneIsRememberedAndTestedFirst)
{
    const Camera camera = lookingAlongZ();
    BoundingBox box = cubeAt(camera, 10, 30, 0, 1);
    ASSERT_FALSE(box.intersectsFrustum(camera));
    ASSERT_EQ(box.lastRejectingPlane, Right);

    // Behind and to the right: outside both the near and the right plane. A fresh box is
    // rejected by the near plane, which comes first; the remembered right plane wins here.
    const BoundingBox behindRight = cubeAt(camera, -10, 30, 0, 1);
    BoundingBox fresh = behindRight;
    EXPECT_FALSE(fresh.intersectsFrustum(camera));
    EXPECT_EQ(fresh.lastRejectingPlane, Near);
    box = behindRight;
    box.lastRejectingPlane = Right;
    EXPECT_FALSE(box.intersectsFrustum(camera));
    EXPECT_EQ(box.lastRejectingPlane, Right);

    // The search wraps around: starting at the bottom plane it reaches the near plane next.
    // This box lies between the eye and the near plane, inside the four side planes.
    BoundingBox tooNear = cubeAt(camera, 0.5f, 0, 0, 0.1f);
    tooNear.lastRejectingPlane = Bottom;
    EXPECT_FALSE(tooNear.intersectsFrustum(camera));
    EXPECT_EQ(tooNear.lastRejectingPlane, Near);
}
