#include "app/FixedStepClock.h"

#include "base/SceneClock.h"
#include "base/StateArchive.h"
#include "scene/ObjectRegistry.h"
#include "scene/SceneObject.h"

#include <GLFW/glfw3.h>

namespace {

// The demo second at which the film's clock last stood at 0: the start, or the frame at which
// the script wrapped round to its first episode (the clock drops its overshoot there).
double clockBase = 0.0;
double lastSeconds = 0.0;
float lastFilmTime = 0.0f;

} // namespace

float stepDemoClockTo(double seconds)
{
    if (seconds <= 0.0) {
        clockBase = 0.0;
    } else if (objectRegistry.totalTime < lastFilmTime - 1.0f) {
        clockBase = lastSeconds;
    }
    // Measured against the film's own clock, so that nothing drifts over thousands of frames
    // and a frame at an episode's first second shows that episode.
    const float dt =
        seconds <= 0.0 ? 0.0f : static_cast<float>(seconds - clockBase) - objectRegistry.totalTime;
    lastSeconds = seconds;
    lastFilmTime = objectRegistry.totalTime + dt;
    glfwSetTime(seconds);
    holdSceneTime(seconds);
    return dt;
}

void keepDemoClock(StateArchive& archive)
{
    archive.io(clockBase, lastSeconds, lastFilmTime);
}
