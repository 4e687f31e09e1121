#pragma once
// The one random sequence of the demo: the C library's unseeded rand(), narrowed to the
// 0..32767 range every user expects (glibc's rand() reaches 2^31 - 1).
#include <cstdlib>

constexpr int kRandRange = 32768;

inline int demoRand()
{
    return std::rand() % kRandRange;
}

// One draw as a number in [0, 1).
inline float demoRandUnit()
{
    return static_cast<float>(demoRand()) / static_cast<float>(kRandRange);
}
