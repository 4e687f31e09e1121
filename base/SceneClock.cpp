/*
 * Switches the animation clock between GLFW's timer and one stored moment, through two file-local
 * variables that its callers share.
 */
#include "base/SceneClock.h"

#include <GLFW/glfw3.h>

namespace {
bool timeHeld = false;
double heldTime = 0.0;
}

void holdSceneTime(double seconds)
{
    timeHeld = true;
    heldTime = seconds;
}

void releaseSceneTime()
{
    timeHeld = false;
}

double sceneTime()
{
    if (timeHeld)
        return heldTime;
    return glfwGetCurrentContext() != nullptr ? glfwGetTime() : 0.0;
}
