/*
 * Turns timer readings into frame steps and a periodically refreshed frame rate.
 */
#include "base/FrameClock.h"

void FrameClock::start(double now)
{
    lastTime = now;
    fpsAccumulator = 0.0;
    frameCount = 0;
    framesPerSecond = 0;
}

double FrameClock::tick(double now)
{
    const double dt = now - lastTime;
    lastTime = now;
    return dt;
}

void FrameClock::countFrame(double dt)
{
    fpsAccumulator += dt;
    frameCount += 1;
    // With steps of 0.3 the fourth frame reaches 1.2, so the rate becomes 4.
    if (fpsAccumulator > 1.0) {
        framesPerSecond = frameCount;
        frameCount = 0;
        fpsAccumulator = 0.0;  // the excess over one second is dropped
    }
}
