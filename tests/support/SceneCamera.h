#pragma once
// A camera with the scene's lens, for tests that need the main camera's view without a scene.
#include "base/math/Camera.h"

// A camera of the scene's lens looking from target - direction along yaw and pitch (radians).
inline Camera sceneCamera(int width, int height, const vec3& target, float yaw, float pitch)
{
    Camera camera(60.0f, float(width) / float(height), 0.1f, 400.0f, Camera::Ordinary, nullptr);
    camera.target = target;
    camera.yaw = yaw;
    camera.pitch = pitch;
    camera.dirty = true;
    camera.update();
    return camera;
}
