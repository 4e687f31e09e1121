#include "app/FixedStepClock.h"

#include "scene/ObjectRegistry.h"
#include "scene/SceneObject.h"

#include <GLFW/glfw3.h>

float stepDemoClockTo(double seconds)
{
    // Measured against the film's own clock, so that nothing drifts over thousands of frames
    // and a frame at an episode's first second shows that episode.
    const float dt = seconds <= 0.0 ? 0.0f : static_cast<float>(seconds) - objectRegistry.totalTime;
    glfwSetTime(seconds);
    holdSceneTime(seconds);
    return dt;
}
