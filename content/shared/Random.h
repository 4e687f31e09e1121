#pragma once
// Deterministic random numbers for the content generators. Every generator owns a Random built
// from a fixed seed, so the resource tree comes out byte-identical on every run and platform;
// the standard distributions are avoided because their output differs between libraries.
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include <cstdint>
#include <utility>
#include <vector>

// PCG32 (O'Neill's XSH-RR output on a 64-bit LCG), seeded like the reference pcg32_srandom.
class Random {
public:
    explicit Random(uint64_t seed, uint64_t stream = 0);

    uint32_t nextU32();                // the raw 32-bit output
    float uniform();                   // in [0, 1), 24 bits of resolution
    float range(float lo, float hi);   // in [lo, hi), lo < hi
    int rangeInt(int lo, int hi);      // in [lo, hi] inclusive, unbiased
    bool chance(float probability);    // true with the given probability
    glm::vec2 unitVector2();           // uniform on the unit circle
    glm::vec3 unitVector3();           // uniform on the unit sphere

    // Fisher-Yates with our own draws (std::shuffle's order is library-defined).
    template <typename T>
    void shuffle(std::vector<T>& items)
    {
        for (int i = int(items.size()) - 1; i > 0; --i)
            std::swap(items[size_t(i)], items[size_t(rangeInt(0, i))]);
    }

private:
    uint64_t state = 0;
    uint64_t increment = 1;
};

// Stateless hashing for lattice noise and per-item variation: a good avalanche on every bit.
uint32_t hash32(uint32_t x);
uint32_t hashCell(int x, int y, uint32_t seed);  // one well-mixed word per (x, y, seed)
