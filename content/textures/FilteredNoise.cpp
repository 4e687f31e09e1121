/*
 * Feeds gradient noise into octaveSum's loop.
 */
#include "content/textures/FilteredNoise.h"

#include "content/shared/Noise.h"

float filteredFbm(glm::vec2 p, int octaves, uint32_t seed, float footprint, float gain)
{
    return octaveSum(p, octaves, seed, footprint, gain, [](glm::vec2 q, uint32_t s, float weight, float amplitude) {
        // Faded octaves skip the noise call but still count in the divisor, which lowers contrast.
        return weight > 0.0f ? amplitude * weight * gradientNoise(q, s) : 0.0f;
    });
}
