#pragma once
// A sampler object that filters linearly at level 0 without anisotropy. Full-screen passes bind
// one over the render targets they read texel by texel: the targets' own anisotropic filtering
// buys nothing there and multiplies the cost of every fetch on a CPU rasteriser.
#include "gl/GLName.h"

#include <cstdint>

void deleteSampler(uint32_t name);

class Sampler {
public:
    // No GL object yet, for holders built before a context exists.
    Sampler() = default;
    // wrap applies to s and t.
    explicit Sampler(unsigned int wrap);

    // Overrides the sampling state of whatever texture is bound on the unit (0, 1, ...).
    void bind(uint32_t unit) const;
    // Gives the unit back to the textures' own parameters.
    static void unbind(uint32_t unit);

    GLName<deleteSampler> sampler;
};
