#pragma once
// The film's whole start-up as the benchmarks take it: at a size of their choosing, without
// playing the music, and without the player's loading lines (a benchmark prints its own).
#include "app/Startup.h"

inline StartOptions benchStartOptions(int width, int height)
{
    StartOptions start;
    start.size = [width, height] { return WindowSize{width, height}; };
    start.liveAudio = false;
    start.quiet = true;
    return start;
}
