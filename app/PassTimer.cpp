/*
 * Charges the time between two laps to the pass that just ended; start has to come first in each
 * frame, since it sets the reference point.
 */
#include "app/PassTimer.h"

#include <epoxy/gl.h>

const char* framePassName(FramePass pass)
{
    // Same order as FramePass; a new pass needs its name at the same place.
    static const char* const names[kFramePassCount] = {"update", "shadow", "mirrored", "main",
                                                      "ssao",   "bloom",  "present"};
    const int index = static_cast<int>(pass);
    return index >= 0 && index < kFramePassCount ? names[index] : "?";
}

void PassTimer::start()
{
    glFinish();
    times.fill(0.0);
    last = std::chrono::steady_clock::now();
}

void PassTimer::lap(FramePass pass)
{
    // Must precede reading the clock.
    glFinish();
    const auto now = std::chrono::steady_clock::now();
    times[static_cast<int>(pass)] += std::chrono::duration<double>(now - last).count();
    last = now;
}

double PassTimer::total() const
{
    double sum = 0.0;
    for (double t : times)
        sum += t;
    return sum;
}
