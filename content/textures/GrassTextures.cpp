#include "content/textures/GrassTextures.h"

#include "content/shared/Colour.h"
#include "content/shared/Noise.h"
#include "content/shared/Random.h"
#include "content/textures/Island.h"
#include "content/textures/TerrainTextures.h"

#include <glm/common.hpp>
#include <glm/geometric.hpp>

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

constexpr int BladeWidth = 64;
constexpr int BladeHeight = 256;

constexpr uint32_t StreakSeed = 0x6a55b001u;
constexpr uint32_t MeadowSeed = 0x6a55b002u;
constexpr uint32_t TuftSeed = 0x6a55b003u;

// Grass stands only where the ground is at least this far above the water, and thins out
// over this many units toward the shore.
constexpr float ShoreMargin = 0.12f;
constexpr float ShoreWidth = 7.0f;
// Blades sampled between texels see the texels round them: keeping clear a texel's diagonal
// beyond a footprint keeps every blade out of it.
constexpr float FootClearance = 0.45f;

uint8_t toByte(float v)
{
    return uint8_t(std::lround(glm::clamp(v, 0.0f, 1.0f) * 255.0f));
}

// Blade colour along its length, v = 0 at the foot.
glm::vec3 bladeColour(float v)
{
    struct Stop {
        float v;
        unsigned rgb;
    };
    static const Stop Stops[] = {{0.0f, 0x1b3b10}, {0.3f, 0x386f20}, {0.65f, 0x6f9a34}, {1.0f, 0xbdc25c}};
    for (size_t i = 1; i < std::size(Stops); ++i)
        if (v <= Stops[i].v) {
            const float t = (v - Stops[i - 1].v) / (Stops[i].v - Stops[i - 1].v);
            return glm::mix(hexColour(Stops[i - 1].rgb), hexColour(Stops[i].rgb), glm::smoothstep(0.0f, 1.0f, t));
        }
    return hexColour(Stops[std::size(Stops) - 1].rgb);
}

// Half the blade's width at v, in u: widest a little above the foot, drawn out to a point.
float bladeHalfWidth(float v)
{
    return 0.47f * std::pow(std::max(1.0f - v, 0.0f), 0.65f) * (0.88f + 0.12f * glm::smoothstep(0.0f, 0.18f, v));
}

// The chance per texel that makes a fraction `cover` of the ground positive when sampled
// between texels: a sample is positive when any of its four surrounding texels is.
float texelChance(float cover)
{
    if (cover >= 0.999f)
        return 1.0f;
    return 1.0f - std::pow(1.0f - std::max(cover, 0.0f), 0.25f);
}

float uniformAt(int column, int row, uint32_t seed)
{
    return float(hashCell(column, row, seed) >> 8) * (1.0f / 16777216.0f);
}

// Distance in texels from every texel to the nearest wet one (a two-pass chamfer transform,
// exact enough for a shore falloff a few units wide).
std::vector<float> distanceToWater(const std::vector<bool>& wet, int size)
{
    const float diagonal = 1.41421356f;
    std::vector<float> d(wet.size());
    for (size_t i = 0; i < wet.size(); ++i)
        d[i] = wet[i] ? 0.0f : 1e9f;
    const auto at = [&](int c, int r) -> float& { return d[size_t(r) * size_t(size) + size_t(c)]; };
    for (int r = 0; r < size; ++r)
        for (int c = 0; c < size; ++c) {
            float& v = at(c, r);
            if (c > 0)
                v = std::min(v, at(c - 1, r) + 1.0f);
            if (r > 0) {
                v = std::min(v, at(c, r - 1) + 1.0f);
                if (c > 0)
                    v = std::min(v, at(c - 1, r - 1) + diagonal);
                if (c + 1 < size)
                    v = std::min(v, at(c + 1, r - 1) + diagonal);
            }
        }
    for (int r = size - 1; r >= 0; --r)
        for (int c = size - 1; c >= 0; --c) {
            float& v = at(c, r);
            if (c + 1 < size)
                v = std::min(v, at(c + 1, r) + 1.0f);
            if (r + 1 < size) {
                v = std::min(v, at(c, r + 1) + 1.0f);
                if (c + 1 < size)
                    v = std::min(v, at(c + 1, r + 1) + diagonal);
                if (c > 0)
                    v = std::min(v, at(c - 1, r + 1) + diagonal);
            }
        }
    return d;
}

bool write(const std::string& resourceDir, const char* file, const Image& image)
{
    return writePng(resourceDir + "/textures/grass/" + file, image);
}

}  // namespace

Image makeGrassDiffuse()
{
    Image image(BladeWidth, BladeHeight, 3);
    for (int y = 0; y < BladeHeight; ++y)
        for (int x = 0; x < BladeWidth; ++x) {
            const float u = (float(x) + 0.5f) / float(BladeWidth);
            const float v = 1.0f - (float(y) + 0.5f) / float(BladeHeight);
            const float across = std::abs(u - 0.5f) * 2.0f;  // 0 on the midrib, 1 at the edges
            glm::vec3 c = bladeColour(v);
            c *= 1.0f + 0.1f * (1.0f - glm::smoothstep(0.0f, 0.14f, across));  // the midrib catches light
            c *= 1.0f - 0.14f * glm::smoothstep(0.6f, 1.0f, across);           // edges curl away
            c *= 1.0f + 0.07f * gradientNoise(glm::vec2(u * 28.0f, v * 3.0f), glm::ivec2(28, 3), StreakSeed);
            uint8_t* texel = image.at(x, y);
            texel[0] = toByte(c.r);
            texel[1] = toByte(c.g);
            texel[2] = toByte(c.b);
        }
    return image;
}

Image makeGrassAlpha()
{
    // Four by four samples per texel smooth the slanting edges.
    constexpr int Samples = 4;
    Image image(BladeWidth, BladeHeight, 4);
    for (int y = 0; y < BladeHeight; ++y)
        for (int x = 0; x < BladeWidth; ++x) {
            int inside = 0;
            for (int sy = 0; sy < Samples; ++sy)
                for (int sx = 0; sx < Samples; ++sx) {
                    const float u = (float(x) + (float(sx) + 0.5f) / Samples) / float(BladeWidth);
                    const float v = 1.0f - (float(y) + (float(sy) + 0.5f) / Samples) / float(BladeHeight);
                    inside += std::abs(u - 0.5f) < bladeHalfWidth(v) ? 1 : 0;
                }
            const uint8_t a = toByte(float(inside) / float(Samples * Samples));
            std::fill(image.at(x, y), image.at(x, y) + 4, a);
        }
    return image;
}

Image makeGrassDensity(const Image& heightmap)
{
    const int size = heightmap.width;
    // Heights as the engine reads them back from the bytes, row 0 at the bottom.
    const auto groundAt = [&](int column, int row) {
        column = glm::clamp(column, 0, size - 1);
        row = glm::clamp(row, 0, size - 1);
        return float(heightmap.at(column, size - 1 - row)[0]) / 255.0f * island::HeightScale;
    };
    const island::FieldGrid& bareness = island::barenessGrid();

    // Wet: the texel or one of its neighbours stands in the water (or too close above it).
    std::vector<bool> wet(size_t(size) * size_t(size));
    for (int row = 0; row < size; ++row)
        for (int column = 0; column < size; ++column) {
            float lowest = groundAt(column, row);
            for (int dr = -1; dr <= 1; ++dr)
                for (int dc = -1; dc <= 1; ++dc)
                    lowest = std::min(lowest, groundAt(column + dc, row + dr));
            wet[size_t(row) * size_t(size) + size_t(column)] = lowest < island::WaterHeight + ShoreMargin;
        }
    const std::vector<float> shoreDistance = distanceToWater(wet, size);
    const float texelSize = (island::FieldMax - island::FieldMin) / float(size - 1);

    Image image(size, size, 3);
    for (int row = 0; row < size; ++row)
        for (int column = 0; column < size; ++column) {
            const size_t index = size_t(row) * size_t(size) + size_t(column);
            if (wet[index])
                continue;
            const glm::vec2 p = island::texelToWorld(column, row, size);
            const float inland = glm::smoothstep(0.0f, ShoreWidth, shoreDistance[index] * texelSize);
            const float bare = bareness(p);
            // Fewer and shorter blades toward the landmarks' feet, none inside them.
            float footShade = 0.0f;
            bool underFoot = false;
            for (const island::Landmark& l : island::landmarks()) {
                const float r = glm::length(p - glm::vec2(l.base.x, l.base.z));
                underFoot = underFoot || r < l.footRadius + FootClearance;
                footShade = std::max(footShade, 1.0f - glm::smoothstep(l.footRadius, l.footRadius + 5.0f, r));
            }
            if (underFoot)
                continue;

            const float cover = glm::mix(0.3f, 1.0f, inland) * (1.0f - 0.85f * bare) * (1.0f - 0.4f * footShade);
            const bool dense = uniformAt(column, row, TuftSeed) < texelChance(cover);
            const bool sparse = uniformAt(column, row, TuftSeed + 1u) < texelChance(0.4f * cover);

            // Meadow height drifts in broad swathes; low on the shore, on the paths and at the feet.
            const float meadow = 0.68f + 0.2f * fbm(p / 14.0f, 2, MeadowSeed);
            const float tall = meadow * glm::mix(0.35f, 1.0f, inland) * (1.0f - 0.6f * bare) *
                               (1.0f - 0.6f * footShade);

            uint8_t* texel = image.at(column, size - 1 - row);
            texel[0] = dense ? 255 : 0;
            texel[1] = sparse ? 255 : 0;
            texel[2] = toByte(tall);
        }
    return image;
}

bool writeGrassTextures(const std::string& resourceDir)
{
    bool ok = write(resourceDir, "GrassDiffuse.png", makeGrassDiffuse());
    ok &= write(resourceDir, "GrassAlpha.png", makeGrassAlpha());
    ok &= write(resourceDir, "GrassDensity4.png", makeGrassDensity(makeHeightmap()));
    return ok;
}
