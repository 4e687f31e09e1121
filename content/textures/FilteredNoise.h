#pragma once
// Fractal noise for pictures painted as functions of direction (the sky, the sea below it),
// whose texels cover very different areas of the noise's plane: octaves finer than a texel's
// footprint would only alias, so they fade out.
#include "content/shared/Random.h"

#include <glm/common.hpp>
#include <glm/vec2.hpp>

#include <cstdint>

// Octaves of noise summed with halving cells, each term given by `octave` from the octave's
// point, seed, weight (how far its cells stay above `footprint`, one texel in p's units) and
// amplitude; normalised by the amplitudes' sum.
template <typename Octave>
float octaveSum(glm::vec2 p, int octaves, uint32_t seed, float footprint, float gain, Octave octave)
{
    float sum = 0.0f;
    float amplitude = 1.0f;
    float total = 0.0f;
    float cell = 1.0f;
    for (int i = 0; i < octaves; ++i) {
        const float weight = glm::clamp(cell / footprint - 1.0f, 0.0f, 1.0f);
        const uint32_t octaveSeed = hash32(seed + 0x9e3779b9u * uint32_t(i + 1));
        sum += octave(p, octaveSeed, weight, amplitude);
        total += amplitude;
        amplitude *= gain;
        cell *= 0.5f;
        p *= 2.0f;
    }
    return sum / total;
}

// fBm of gradient noise whose octaves fade out as their cells shrink toward the footprint.
// Normalised like Noise.h's fbm.
float filteredFbm(glm::vec2 p, int octaves, uint32_t seed, float footprint, float gain = 0.5f);
