#include "content/textures/WaterTextures.h"

#include "content/shared/Noise.h"
#include "content/shared/Random.h"

#include <glm/common.hpp>
#include <glm/geometric.hpp>
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include <cmath>
#include <vector>

namespace {

constexpr float TwoPi = 6.28318530718f;
// Steepens every slope alike; about 0.25 at the typical texel keeps the mirror readable.
constexpr float SlopeScale = 2.0f;

// A wave train with a whole number of crests across the tile in each direction, so it tiles.
struct Wave {
    glm::vec2 cycles;  // crests across the tile along u and v
    float amplitude;   // in tile units
    float phase;       // radians
};

// A light breeze from one quarter: many trains of different lengths, most running within 60
// degrees of the wind, shorter ones lower, as a wind sea's spectrum falls off.
std::vector<Wave> windSea()
{
    Random random(0x1a4eu);
    std::vector<Wave> waves;
    const float wind = 0.6f;  // radians from the u axis
    while (waves.size() < 36) {
        const float length = random.range(5.0f, 34.0f);
        const float angle = wind + random.range(-1.0f, 1.0f) * random.range(0.2f, 1.1f);
        const glm::vec2 cycles(std::round(length * std::cos(angle)), std::round(length * std::sin(angle)));
        const float k = glm::length(cycles);
        if (k < 4.0f)
            continue;
        waves.push_back({cycles, 0.012f * std::pow(k, -1.5f) * random.range(0.5f, 1.0f), random.range(0.0f, TwoPi)});
    }
    return waves;
}

// Surface height at uv (one tile is [0, 1)^2), in tile units.
float height(const std::vector<Wave>& waves, glm::vec2 uv)
{
    // A slow tileable warp bends the crests, so no train runs ruler-straight.
    const glm::vec2 warped = uv + 0.02f * glm::vec2(tileableFbm(uv, 3, 3, 0x3e1bu), tileableFbm(uv, 3, 3, 0x8c0fu));
    float h = 0.0f;
    for (const Wave& w : waves)
        h += w.amplitude * std::sin(TwoPi * glm::dot(w.cycles, warped) + w.phase);
    // Gusts roughen the water in patches: fine noise, stronger where the coarse noise is high.
    const float gust = 0.5f + 0.5f * tileableFbm(uv, 3, 2, 0x9a7eu);
    h += 0.0008f * (0.3f + gust) * tileableFbm(uv, 24, 3, 0x51c3u, 0.55f);
    return h;
}

} // namespace

Image makeWaterBumpmap(int size)
{
    // Heights on the texel grid first, then slopes by central differences across the wrap.
    const std::vector<Wave> waves = windSea();
    std::vector<float> h(size_t(size) * size);
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            // v grows up the picture: the loader turns the rows so that the bottom row is v = 0.
            const glm::vec2 uv((float(x) + 0.5f) / float(size), 1.0f - (float(y) + 0.5f) / float(size));
            h[size_t(y) * size + size_t(x)] = height(waves, uv);
        }
    auto at = [&](int x, int y) { return h[size_t((y + size) % size) * size + size_t((x + size) % size)]; };

    Image image(size, size, 3);
    const float texel = 1.0f / float(size);
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            const float dhdu = (at(x + 1, y) - at(x - 1, y)) / (2.0f * texel);
            const float dhdv = (at(x, y - 1) - at(x, y + 1)) / (2.0f * texel);
            const glm::vec3 n = glm::normalize(glm::vec3(-dhdu * SlopeScale, -dhdv * SlopeScale, 1.0f));
            uint8_t* out = image.at(x, y);
            for (int c = 0; c < 3; ++c)
                out[c] = uint8_t(std::lround(glm::clamp(0.5f + 0.5f * n[c], 0.0f, 1.0f) * 255.0f));
        }
    return image;
}

bool writeWaterTextures(const std::string& resourceDir)
{
    return writePng(resourceDir + "/textures/water/Bumpmap.png", makeWaterBumpmap());
}
