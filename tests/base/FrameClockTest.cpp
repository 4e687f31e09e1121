#include "base/FrameClock.h"

#include <gtest/gtest.h>

TEST(FrameClock, DtIsTheTimeBetweenFrameStarts)
{
    FrameClock clock;
    clock.start(10.0);
    EXPECT_DOUBLE_EQ(clock.tick(10.25), 0.25);
    EXPECT_DOUBLE_EQ(clock.tick(10.5), 0.25);
}

TEST(FrameClock, RateIsZeroForTheFirstSecondThenWholeFrames)
{
    FrameClock clock;
    clock.start(0.0);
    for (int i = 0; i < 32; ++i)
        clock.countFrame(0.03125);  // exactly 1.0 s: not yet over a second
    EXPECT_EQ(clock.fps(), 0);
    clock.countFrame(0.03125);
    EXPECT_EQ(clock.fps(), 33);
    // The excess over one second is dropped, and the rate holds until the next second is full.
    for (int i = 0; i < 16; ++i)
        clock.countFrame(0.0625);
    EXPECT_EQ(clock.fps(), 33);
    clock.countFrame(0.0625);
    EXPECT_EQ(clock.fps(), 17);
}
