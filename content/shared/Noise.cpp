/*
 * All the noise comes from value() and gradient(), which locate a lattice cell with cellOf(), hash
 * its four corners and blend the results along x and then y. A null period means an unbounded
 * lattice; otherwise corner indices are wrapped before hashing, so opposite edges of a tile hash
 * the same corners. fractal() sums gradient() over octaves for both fbm() forms, and tileableFbm()
 * uses the periodic one.
 */
#include "content/shared/Noise.h"

#include "content/shared/Random.h"

#include <array>
#include <cassert>
#include <cmath>

namespace {

// The largest gradient-noise value with unit gradients is sqrt(2)/2; this brings it to 1.
constexpr float GradientScale = 1.41421356237f;

// Quintic fade: continuous second derivative, so lit height fields show no lattice creases.
float fade(float t)
{
    return t * t * t * (t * (t * 6.0f - 15.0f) + 10.0f);
}

float lerp(float a, float b, float t)
{
    return a + (b - a) * t;
}

int wrap(int i, int period)
{
    // The remainder takes the sign of i, so negative results are shifted up: -1 with period 4
    // becomes 3.
    const int m = i % period;
    return m < 0 ? m + period : m;
}

// 256 evenly spaced unit directions, computed once; a hash picks one per lattice corner.
const std::array<glm::vec2, 256>& gradients()
{
    static const std::array<glm::vec2, 256> table = [] {
        std::array<glm::vec2, 256> g{};
        for (size_t i = 0; i < g.size(); ++i) {
            // The half-step offset keeps every direction off the axes; the first lies at about 0.7
            // degrees.
            const double angle = 6.283185307179586 * (double(i) + 0.5) / double(g.size());
            g[i] = glm::vec2(float(std::cos(angle)), float(std::sin(angle)));
        }
        return g;
    }();
    return table;
}

// The lattice cell of p, its corners' indices (wrapped when a period is given) and the fade weights.
struct Cell {
    int x0, y0, x1, y1;
    glm::vec2 f;   // position inside the cell, [0, 1)
    glm::vec2 w;   // faded weights
};

Cell cellOf(glm::vec2 p, const glm::ivec2* period)
{
    // A plain int conversion would round negatives toward zero; floor puts -0.25 in cell -1 at
    // fraction 0.75.
    const float fx = std::floor(p.x);
    const float fy = std::floor(p.y);
    Cell c;
    c.x0 = int(fx);
    c.y0 = int(fy);
    c.x1 = c.x0 + 1;
    c.y1 = c.y0 + 1;
    c.f = glm::vec2(p.x - fx, p.y - fy);
    c.w = glm::vec2(fade(c.f.x), fade(c.f.y));
    if (period) {
        assert(period->x > 0 && period->y > 0 && "noise: period must be positive");
        // Wrapping comes after the fractions and far corners are taken: with period 4, x = 3.5
        // keeps fraction 0.5 and lies between corners 3 and 0.
        c.x0 = wrap(c.x0, period->x);
        c.x1 = wrap(c.x1, period->x);
        c.y0 = wrap(c.y0, period->y);
        c.y1 = wrap(c.y1, period->y);
    }
    return c;
}

float latticeValue(int x, int y, uint32_t seed)
{
    // The top 24 bits fit a float exactly, and dividing by 2^24 - 1 makes the upper end of the
    // range, 1, reachable.
    return float(hashCell(x, y, seed) >> 8) * (1.0f / 16777215.0f);
}

float value(glm::vec2 p, const glm::ivec2* period, uint32_t seed)
{
    const Cell c = cellOf(p, period);
    const float a = lerp(latticeValue(c.x0, c.y0, seed), latticeValue(c.x1, c.y0, seed), c.w.x);
    const float b = lerp(latticeValue(c.x0, c.y1, seed), latticeValue(c.x1, c.y1, seed), c.w.x);
    return lerp(a, b, c.w.y);
}

float cornerDot(int x, int y, uint32_t seed, float dx, float dy)
{
    const glm::vec2 g = gradients()[hashCell(x, y, seed) & 255u];
    return g.x * dx + g.y * dy;
}

float gradient(glm::vec2 p, const glm::ivec2* period, uint32_t seed)
{
    const Cell c = cellOf(p, period);
    const float fx = c.f.x;
    const float fy = c.f.y;
    // Each gradient is dotted with the offset from its own corner to the point, hence the minus 1
    // on the far sides. On a lattice point the near offset and the far weights are all zero, which
    // makes the noise zero there.
    const float a = lerp(cornerDot(c.x0, c.y0, seed, fx, fy), cornerDot(c.x1, c.y0, seed, fx - 1.0f, fy), c.w.x);
    const float b = lerp(cornerDot(c.x0, c.y1, seed, fx, fy - 1.0f),
                         cornerDot(c.x1, c.y1, seed, fx - 1.0f, fy - 1.0f), c.w.x);
    return lerp(a, b, c.w.y) * GradientScale;
}

float fractal(glm::vec2 p, const glm::ivec2* period, int octaves, uint32_t seed, float gain)
{
    assert(octaves > 0 && "fbm: needs at least one octave");
    float sum = 0.0f;
    float amplitude = 1.0f;
    float total = 0.0f;
    glm::ivec2 octavePeriod = period ? *period : glm::ivec2(1);
    for (int i = 0; i < octaves; ++i) {
        // A fresh seed per octave keeps the octaves from lining up on the shared lattice origin.
        const uint32_t octaveSeed = hash32(seed + 0x9e3779b9u * uint32_t(i + 1));
        sum += amplitude * gradient(p, period ? &octavePeriod : nullptr, octaveSeed);
        total += amplitude;
        amplitude *= gain;
        p *= 2.0f;
        // The period must double along with p to span the same tile: 4 cells in the first octave,
        // 8 in the second.
        octavePeriod *= 2;
    }
    // Dividing by the summed amplitudes keeps the range independent of the octave count; three
    // octaves at gain 0.5 divide by 1.75.
    return sum / total;
}

} // namespace

float valueNoise(glm::vec2 p, uint32_t seed)
{
    return value(p, nullptr, seed);
}

float valueNoise(glm::vec2 p, glm::ivec2 period, uint32_t seed)
{
    return value(p, &period, seed);
}

float gradientNoise(glm::vec2 p, uint32_t seed)
{
    return gradient(p, nullptr, seed);
}

float gradientNoise(glm::vec2 p, glm::ivec2 period, uint32_t seed)
{
    return gradient(p, &period, seed);
}

float fbm(glm::vec2 p, int octaves, uint32_t seed, float gain)
{
    return fractal(p, nullptr, octaves, seed, gain);
}

float fbm(glm::vec2 p, glm::ivec2 period, int octaves, uint32_t seed, float gain)
{
    return fractal(p, &period, octaves, seed, gain);
}

float tileableFbm(glm::vec2 uv, int frequency, int octaves, uint32_t seed, float gain)
{
    // At frequency 8, u = 1 lands on lattice column 8, which wraps to column 0 and so matches u =
    // 0.
    return fbm(uv * float(frequency), glm::ivec2(frequency), octaves, seed, gain);
}
