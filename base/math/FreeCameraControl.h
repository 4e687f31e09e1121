#pragma once
// The keyboard and mouse-wheel controller that flies the main camera, run once per frame.
class Camera;

// What the controller remembers between frames: the last wheel position it saw and the
// pitch impulse a wheel notch leaves behind.
struct FreeCameraState {
    double lastWheel = 0.0;
    float pitchImpulse = 0.0f;
};

void freeCameraControl(Camera& camera, float dt, FreeCameraState& state);
