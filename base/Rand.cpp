#include "base/Rand.h"

#include <cstddef>

namespace {

// One step of the table: the front word takes the rear one's sum, and its top 31 bits are the
// number. Unsigned words wrap as glibc's arithmetic does.
constexpr int32_t step(DemoRandState& s)
{
    s.table[std::size_t(s.front)] += s.table[std::size_t(s.rear)];
    const int32_t value = static_cast<int32_t>(s.table[std::size_t(s.front)] >> 1);
    s.front = (s.front + 1) % DemoRandState::kWords;
    s.rear = (s.rear + 1) % DemoRandState::kWords;
    return value;
}

// glibc's srandom(): the table filled by the 16807 multiplier modulo 2^31 - 1 (Schrage's method,
// in 32 bits as glibc computes it, so seeds above 2^31 start where glibc's do), then 310 numbers
// thrown away to spread the seed over the whole table.
constexpr DemoRandState seededState(unsigned seed)
{
    if (seed == 0)
        seed = 1;
    DemoRandState s;
    int32_t word = static_cast<int32_t>(seed);
    s.table[0] = static_cast<uint32_t>(word);
    for (int i = 1; i < DemoRandState::kWords; ++i) {
        const int32_t hi = word / 127773;
        const int32_t lo = word % 127773;
        word = 16807 * lo - 2836 * hi;
        if (word < 0)
            word += 2147483647;
        s.table[std::size_t(i)] = static_cast<uint32_t>(word);
    }
    s.front = 3;
    s.rear = 0;
    for (int i = 0; i < 10 * DemoRandState::kWords; ++i)
        step(s);
    return s;
}

// Computed by the compiler: the sequence is in place before any constructor of the program can draw.
constexpr DemoRandState kNeverSeeded = seededState(1);
DemoRandState current = kNeverSeeded;

} // namespace

bool operator==(const DemoRandState& a, const DemoRandState& b)
{
    return a.table == b.table && a.front == b.front && a.rear == b.rear;
}

bool operator!=(const DemoRandState& a, const DemoRandState& b)
{
    return !(a == b);
}

int demoRandRaw()
{
    return step(current);
}

void seedDemoRand(unsigned seed)
{
    current = seededState(seed);
}

DemoRandState demoRandState()
{
    return current;
}

void setDemoRandState(const DemoRandState& state)
{
    current = state;
}
