#include "app/FixedStepClock.h"

#include "base/SceneClock.h"
#include "scene/ObjectRegistry.h"
#include "scene/SceneObject.h"

#include <gtest/gtest.h>

namespace {

// The film's clock as the timeline keeps it: it adds each step and, past the script's end,
// starts again at 0, dropping the overshoot.
void filmUpdate(float dt, float scriptLength)
{
    objectRegistry.totalTime += dt;
    if (objectRegistry.totalTime > scriptLength)
        objectRegistry.totalTime = 0.0f;
}

} // namespace

TEST(FixedStepClock, EveryFrameIsOneStepOnAlsoAcrossTheScriptsWrap)
{
    const float scriptLength = 1268.0f;
    const double step = 0.5;
    objectRegistry.totalTime = 0.0f;
    EXPECT_EQ(stepDemoClockTo(0.0), 0.0f);
    filmUpdate(0.0f, scriptLength);
    int wraps = 0;
    float previous = 0.0f;
    for (long k = 1; k <= 3000; ++k) {
        const float dt = stepDemoClockTo(double(k) * step);
        filmUpdate(dt, scriptLength);
        EXPECT_NEAR(dt, step, 1e-3) << "frame " << k;
        wraps += objectRegistry.totalTime < previous ? 1 : 0;
        previous = objectRegistry.totalTime;
    }
    EXPECT_EQ(wraps, 1) << "1500 s of demo time wrap the 1268 s script once";
    // After the wrap the film runs on from its start: 1500 - 1268.5 s (the frame that wrapped).
    EXPECT_NEAR(objectRegistry.totalTime, 1500.0 - 1268.5, 1e-2);
    objectRegistry.totalTime = 0.0f;
    releaseSceneTime();
}
