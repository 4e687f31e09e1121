#pragma once
// Smooth 2D lattice noise for the content generators (grass, terrain, bark, bricks, clouds,
// fire). Every function is pure: the same point and seed give the same value on every call.
// The tileable variants wrap the lattice, so f(p + k * period) == f(p) for whole k; a texture
// sampled over exactly one period therefore has no seam where it repeats.
#include <glm/vec2.hpp>

#include <cstdint>

// Value noise: smoothly interpolated random lattice values, in [0, 1].
float valueNoise(glm::vec2 p, uint32_t seed);
float valueNoise(glm::vec2 p, glm::ivec2 period, uint32_t seed);

// Gradient (Perlin-style) noise: zero on lattice points, in [-1, 1].
float gradientNoise(glm::vec2 p, uint32_t seed);
float gradientNoise(glm::vec2 p, glm::ivec2 period, uint32_t seed);

// Fractal sum of gradient noise, each octave twice the frequency and gain times the amplitude
// of the one before, normalised back into [-1, 1].
float fbm(glm::vec2 p, int octaves, uint32_t seed, float gain = 0.5f);
// As fbm; the period doubles with the frequency, so the whole sum tiles with the base period.
float fbm(glm::vec2 p, glm::ivec2 period, int octaves, uint32_t seed, float gain = 0.5f);

// Texture helper: uv in [0, 1) covers one tile, with `frequency` lattice cells across it.
float tileableFbm(glm::vec2 uv, int frequency, int octaves, uint32_t seed, float gain = 0.5f);
