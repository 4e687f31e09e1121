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
    if (statistics) {
        if (statistics->active())
            statistics->end();
        work.fill({});
        statistics->begin();
    }
    last = std::chrono::steady_clock::now();
}

void PassTimer::lap(FramePass pass)
{
    glFinish();
    const auto now = std::chrono::steady_clock::now();
    times[static_cast<int>(pass)] += std::chrono::duration<double>(now - last).count();
    last = now;
    if (statistics) {
        // One query per target can run: the pass's end before the next pass's begin. The
        // GPU has finished, so the read does not wait, and it is no pass's time.
        statistics->end();
        work[static_cast<int>(pass)] += statistics->read();
        statistics->begin();
        last = std::chrono::steady_clock::now();
    }
}

bool PassTimer::startCounting()
{
    if (!PipelineStatistics::supported())
        return false;
    if (!statistics)
        statistics.emplace();
    return true;
}

void PassTimer::stopCounting()
{
    statistics.reset();
    work.fill({});
}

double PassTimer::total() const
{
    double sum = 0.0;
    for (double t : times)
        sum += t;
    return sum;
}
