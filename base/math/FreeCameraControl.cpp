/*
 * Turns held keys and wheel notches into changes of the camera's yaw, pitch and target and marks
 * it dirty; the matrices follow at its next update(). Every rate is scaled by dt, in seconds.
 */
#include "base/math/FreeCameraControl.h"

#include "base/math/Camera.h"
#include "base/KeyInput.h"

#include <GLFW/glfw3.h>

namespace {
// Forward, backward and vertical speed in units per second.
constexpr float kMoveSpeed = 60.0f;

bool eitherHeld(int a, int b) { return keyHeld(a) || keyHeld(b); }
}

void freeCameraControl(Camera& camera, float dt, FreeCameraState& state)
{
    if (eitherHeld(GLFW_KEY_LEFT, GLFW_KEY_A))
        camera.turn(dt);
    if (eitherHeld(GLFW_KEY_RIGHT, GLFW_KEY_D))
        camera.turn(-dt);

    // direction dates from the last update(), so a turn made above does not steer this frame's
    // flight. With keepHeight, looking 60 degrees down leaves a length of 0.5, thus 30 units per
    // second.
    vec3 v = camera.direction;
    if (camera.keepHeight)
        v.y = 0.0f;  // not renormalised: looking down slows horizontal flight
    if (eitherHeld(GLFW_KEY_UP, GLFW_KEY_W)) {
        camera.target += v * (dt * kMoveSpeed);
        camera.dirty = true;
    }
    if (eitherHeld(GLFW_KEY_DOWN, GLFW_KEY_S)) {
        camera.target += v * -(dt * kMoveSpeed);
        camera.dirty = true;
    }

    if (keyHeld(GLFW_KEY_SPACE)) {
        camera.target.y += dt * kMoveSpeed;
        camera.dirty = true;
    }
    if (keyHeld(GLFW_KEY_LEFT_CONTROL)) {
        camera.target.y -= dt * kMoveSpeed;
        camera.dirty = true;
    }

    const double wheel = wheelPosition();
    // A notch sets the impulse instead of adding to it, so several notches within one frame count
    // as one.
    if (wheel != state.lastWheel) {
        state.pitchImpulse = wheel > state.lastWheel ? 0.5f : -0.5f;
        state.lastWheel = wheel;
    }
    // The impulse runs down by dt a frame and stops acting at 0.2: at dt 0.016 one notch lasts 19
    // frames and tilts by about 0.3 radians.
    if (keyHeld(GLFW_KEY_PAGE_UP) || state.pitchImpulse > 0.2f) {
        if (state.pitchImpulse > 0.0f)
            state.pitchImpulse -= dt;
        camera.pitch += dt;
        camera.dirty = true;
    }
    if (keyHeld(GLFW_KEY_PAGE_DOWN) || state.pitchImpulse < -0.2f) {
        if (state.pitchImpulse < 0.0f)
            state.pitchImpulse += dt;
        camera.pitch -= dt;
        camera.dirty = true;
    }
}
