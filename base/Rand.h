#pragma once
// The one random sequence of the demo. It is glibc's rand() re-done as our own generator, number
// for number, so that the film stays what it was while its position becomes a value that an edit
// build can save with a snapshot and put back. Users narrow it to 0..32767 (demoRand).
#include <array>
#include <cstdint>

constexpr int kRandRange = 32768;

// The whole generator: glibc's additive feedback table of 31 words and where its two taps stand.
// A plain value: copy it to remember a position in the sequence, set it back to return there.
struct DemoRandState {
    static constexpr int kWords = 31;
    std::array<uint32_t, kWords> table{};
    int front = 3;  // the tap that is added to and read; always 3 words ahead of rear, cyclically
    int rear = 0;
};

bool operator==(const DemoRandState& a, const DemoRandState& b);
bool operator!=(const DemoRandState& a, const DemoRandState& b);

// The next number, 0 .. 2^31 - 1: what glibc's rand() returns at the same point. A sequence never
// seeded starts as seed 1 does, as glibc's.
int demoRandRaw();

// As srand(seed): restarts the sequence; seed 0 gives the same sequence as 1.
void seedDemoRand(unsigned seed);

DemoRandState demoRandState();
void setDemoRandState(const DemoRandState& state);

inline int demoRand()
{
    return demoRandRaw() % kRandRange;
}

// One draw as a number in [0, 1).
inline float demoRandUnit()
{
    return static_cast<float>(demoRand()) / static_cast<float>(kRandRange);
}
