#include "content/shared/Random.h"

#include <algorithm>
#include <cassert>
#include <cmath>

namespace {

constexpr uint64_t Multiplier = 6364136223846793005ULL;
constexpr float TwoPi = 6.28318530717958647692f;

} // namespace

Random::Random(uint64_t seed, uint64_t stream) : increment((stream << 1u) | 1u)
{
    // The reference seeding: step once, add the seed, step again, so nearby seeds diverge at once.
    nextU32();
    state += seed;
    nextU32();
}

uint32_t Random::nextU32()
{
    const uint64_t old = state;
    state = old * Multiplier + increment;
    const uint32_t xorShifted = uint32_t(((old >> 18u) ^ old) >> 27u);
    const uint32_t rot = uint32_t(old >> 59u);
    return (xorShifted >> rot) | (xorShifted << ((32u - rot) & 31u));
}

float Random::uniform()
{
    // 24 bits fill a float's mantissa exactly, so the result can never round up to 1.
    return float(nextU32() >> 8) * (1.0f / 16777216.0f);
}

float Random::range(float lo, float hi)
{
    assert(lo < hi && "Random::range(): empty range");
    const float r = lo + (hi - lo) * uniform();
    return r < hi ? r : std::nextafter(hi, lo);
}

int Random::rangeInt(int lo, int hi)
{
    assert(lo <= hi && "Random::rangeInt(): empty range");
    const uint64_t span = uint64_t(int64_t(hi) - int64_t(lo)) + 1u;
    if (span > 0xffffffffULL)
        return int(int64_t(lo) + int64_t(nextU32()));
    // Reject the low values that would make the modulo favour small results.
    const uint32_t bound = uint32_t(span);
    const uint32_t threshold = (0u - bound) % bound;
    for (;;) {
        const uint32_t r = nextU32();
        if (r >= threshold)
            return int(int64_t(lo) + int64_t(r % bound));
    }
}

bool Random::chance(float probability)
{
    return uniform() < probability;
}

glm::vec2 Random::unitVector2()
{
    const float angle = TwoPi * uniform();
    return {std::cos(angle), std::sin(angle)};
}

glm::vec3 Random::unitVector3()
{
    // Uniform z and angle give a uniform sphere (Archimedes' hat-box theorem).
    const float z = range(-1.0f, 1.0f);
    const float angle = TwoPi * uniform();
    const float r = std::sqrt(std::max(0.0f, 1.0f - z * z));
    return {r * std::cos(angle), r * std::sin(angle), z};
}

uint32_t hash32(uint32_t x)
{
    // "lowbias32" (Chris Wellons): a two-round multiply-xorshift with near-ideal avalanche.
    x ^= x >> 16;
    x *= 0x7feb352dU;
    x ^= x >> 15;
    x *= 0x846ca68bU;
    x ^= x >> 16;
    return x;
}

uint32_t hashCell(int x, int y, uint32_t seed)
{
    return hash32(uint32_t(x) ^ hash32(uint32_t(y) ^ hash32(seed)));
}
