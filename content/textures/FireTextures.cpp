#include "content/textures/FireTextures.h"

#include "content/shared/Random.h"

#include <glm/common.hpp>
#include <glm/vec3.hpp>

#include <array>
#include <cmath>
#include <cstdio>

namespace {

// The flame's noise lives in (across, up, time). Features scroll up by whole lattice periods
// and the time axis wraps once per loop, so the last frame leads straight back into the first.
constexpr int RisePeriod = 7;   // cells scrolled upward per loop by the base octave
constexpr int TimePeriod = 4;   // independent shapes the flame morphs through per loop

float fade(float t)
{
    return t * t * t * (t * (t * 6.0f - 15.0f) + 10.0f);
}

int wrap(int i, int period)
{
    const int m = i % period;
    return m < 0 ? m + period : m;
}

// The twelve cube-edge directions of improved Perlin noise, picked by one hash of the corner.
float cornerDot(int x, int y, int z, uint32_t seed, glm::vec3 d)
{
    static const std::array<glm::vec3, 12> Directions = {{{1, 1, 0}, {-1, 1, 0}, {1, -1, 0}, {-1, -1, 0},
                                                          {1, 0, 1}, {-1, 0, 1}, {1, 0, -1}, {-1, 0, -1},
                                                          {0, 1, 1}, {0, -1, 1}, {0, 1, -1}, {0, -1, -1}}};
    const uint32_t h = hash32(uint32_t(x) * 0x8da6b343u ^ uint32_t(y) * 0xd8163841u ^ uint32_t(z) * 0xcb1ab31fu ^ seed);
    const glm::vec3 g = Directions[h % 12u];
    return g.x * d.x + g.y * d.y + g.z * d.z;
}

// Gradient noise in about [-1, 1] whose lattice repeats every period.y cells along y and
// period.z cells along z; x does not wrap.
float periodicNoise(glm::vec3 p, glm::ivec2 period, uint32_t seed)
{
    const glm::vec3 cell = glm::floor(p);
    const glm::vec3 f = p - cell;
    const int x0 = int(cell.x);
    const int x1 = x0 + 1;
    const int y0 = wrap(int(cell.y), period.x);
    const int y1 = wrap(int(cell.y) + 1, period.x);
    const int z0 = wrap(int(cell.z), period.y);
    const int z1 = wrap(int(cell.z) + 1, period.y);
    const glm::vec3 w(fade(f.x), fade(f.y), fade(f.z));

    const float c000 = cornerDot(x0, y0, z0, seed, f);
    const float c100 = cornerDot(x1, y0, z0, seed, f - glm::vec3(1, 0, 0));
    const float c010 = cornerDot(x0, y1, z0, seed, f - glm::vec3(0, 1, 0));
    const float c110 = cornerDot(x1, y1, z0, seed, f - glm::vec3(1, 1, 0));
    const float c001 = cornerDot(x0, y0, z1, seed, f - glm::vec3(0, 0, 1));
    const float c101 = cornerDot(x1, y0, z1, seed, f - glm::vec3(1, 0, 1));
    const float c011 = cornerDot(x0, y1, z1, seed, f - glm::vec3(0, 1, 1));
    const float c111 = cornerDot(x1, y1, z1, seed, f - glm::vec3(1, 1, 1));
    const float y0z0 = glm::mix(c000, c100, w.x);
    const float y1z0 = glm::mix(c010, c110, w.x);
    const float y0z1 = glm::mix(c001, c101, w.x);
    const float y1z1 = glm::mix(c011, c111, w.x);
    return glm::mix(glm::mix(y0z0, y1z0, w.y), glm::mix(y0z1, y1z1, w.y), w.z);
}

// Fractal sum in about [-1, 1]; each octave doubles the frequency and the periods, so the sum
// keeps the base periods.
float periodicFbm(glm::vec3 p, glm::ivec2 period, int octaves, uint32_t seed)
{
    float sum = 0.0f;
    float amplitude = 1.0f;
    float total = 0.0f;
    for (int i = 0; i < octaves; ++i) {
        sum += amplitude * periodicNoise(p, period, hash32(seed + 0x9e3779b9u * uint32_t(i + 1)));
        total += amplitude;
        amplitude *= 0.5f;
        p *= 2.0f;
        period *= 2;
    }
    return sum / total;
}

float smoothstep(float edge0, float edge1, float x)
{
    const float t = glm::clamp((x - edge0) / (edge1 - edge0), 0.0f, 1.0f);
    return t * t * (3.0f - 2.0f * t);
}

struct ColourStop {
    float heat;
    glm::vec3 colour;
};

// Black-body-like ramp: the cool fringe is deep red, the hottest core almost white.
const std::array<ColourStop, 5> OrangeRamp = {{{0.00f, {0.45f, 0.03f, 0.00f}},
                                               {0.25f, {0.85f, 0.16f, 0.01f}},
                                               {0.50f, {1.00f, 0.45f, 0.04f}},
                                               {0.75f, {1.00f, 0.76f, 0.22f}},
                                               {1.00f, {1.00f, 0.97f, 0.82f}}}};
// A gas flame: deep blue fringe, cyan body, pale core.
const std::array<ColourStop, 5> BlueRamp = {{{0.00f, {0.03f, 0.06f, 0.45f}},
                                             {0.25f, {0.06f, 0.24f, 0.92f}},
                                             {0.50f, {0.14f, 0.58f, 1.00f}},
                                             {0.75f, {0.50f, 0.88f, 1.00f}},
                                             {1.00f, {0.90f, 0.97f, 1.00f}}}};

glm::vec3 rampColour(const std::array<ColourStop, 5>& ramp, float heat)
{
    for (size_t i = 1; i < ramp.size(); ++i)
        if (heat <= ramp[i].heat) {
            const float t = (heat - ramp[i - 1].heat) / (ramp[i].heat - ramp[i - 1].heat);
            return glm::mix(ramp[i - 1].colour, ramp[i].colour, glm::clamp(t, 0.0f, 1.0f));
        }
    return ramp.back().colour;
}

// How a colour's flame is shaped; the blue gas flame is slimmer and burns steadier.
struct FlameStyle {
    const std::array<ColourStop, 5>* ramp;
    uint32_t seed;
    float halfWidth;   // of the body at its widest, in half-widths of the picture
    float turbulence;  // how strongly the rising noise tears the flame's upper part into tongues
    float sway;        // sideways lick of the upper flame
};

const FlameStyle& styleOf(FireColour colour)
{
    static const FlameStyle Orange{&OrangeRamp, 0xf12e0u, 0.82f, 1.25f, 0.30f};
    static const FlameStyle Blue{&BlueRamp, 0xb10e5u, 0.66f, 0.75f, 0.18f};
    return colour == FireColour::Orange ? Orange : Blue;
}

// Sideways displacement of the row at height v (0 bottom, 1 top) at loop phase t in [0, 1]:
// the tip of a flame licks about while its base holds still.
float flameSway(const FlameStyle& style, float v, float t)
{
    const float n = periodicFbm(glm::vec3(0.37f, v * 1.2f - t * 3.0f, t * 2.0f), {3, 2}, 2, style.seed ^ 0x5a1u);
    return style.sway * n * std::pow(v, 1.4f);
}

struct FlameSample {
    float heat;   // 0 cold .. 1 white-hot: picks the colour
    float alpha;
};

// The flame at (x across in [-1, 1], already swayed; v up in [0, 1]) at phase t.
FlameSample flameAt(const FlameStyle& style, float x, float v, float t)
{
    // A soft body, round below and tapering upward; its outline is torn by the turbulence,
    // hardly at the base and ever more toward the top, where tongues of flame break away.
    constexpr float Base = 0.04f;  // a clear gap below, so the repeating texture never bleeds
    constexpr float Waist = 0.22f;
    constexpr float Tip = 0.82f;  // where the body alone would end; only tongues reach higher
    const float rise = std::max(v - Waist, 0.0f) / (1.0f - Waist);
    const float across = x / (style.halfWidth * (1.0f - 0.6f * rise));
    const float up = v < Waist ? (v - Waist) / (Waist - Base) : (v - Waist) / (Tip - Waist);
    const float body = 1.0f - std::sqrt(across * across + up * up);
    const float tear = style.turbulence * (0.3f + 2.2f * v);
    // Beyond the reach of the farthest tongue, or in the clear band at the top: no flame.
    const float topFade = 1.0f - smoothstep(0.8f, 0.96f, v);
    if (body + 0.5f * tear <= 0.0f || topFade <= 0.0f)
        return {0.0f, 0.0f};

    // Turbulence rising through the flame, stretched upright; the concave height mapping makes
    // features speed up and lengthen as they climb, as hot gas accelerates.
    glm::vec3 p(x * 2.4f, std::pow(v, 0.75f) * 2.0f - t * float(RisePeriod), t * float(TimePeriod));
    const glm::ivec2 period(RisePeriod, TimePeriod);
    p.x += (0.3f + 0.6f * v) * periodicFbm(p + glm::vec3(7.3f, 0.0f, 0.0f), period, 2, style.seed ^ 0x3a2bu);
    const float n = glm::clamp(0.5f + 0.5f * periodicFbm(p, period, 3, style.seed), 0.0f, 1.0f);

    const float shape = (body + tear * (n - 0.5f)) * topFade;
    // The gas cools as it rises: a white-hot heart low down, dull red tips.
    const float cooling = 1.1f - 0.9f * v;
    const float heat = glm::clamp(1.3f * shape, 0.0f, 1.0f) * cooling * (0.75f + 0.5f * n);
    return {glm::clamp(heat, 0.0f, 1.0f), smoothstep(0.0f, 0.16f, shape)};
}

} // namespace

Image makeFireFrame(FireColour colour, int frame, int width, int height)
{
    const FlameStyle& style = styleOf(colour);
    const float t = float(frame) / float(FireLoopFrames);
    Image image(width, height, 4);
    for (int y = 0; y < height; ++y) {
        const float v = 1.0f - (float(y) + 0.5f) / float(height);
        const float sway = flameSway(style, v, t);
        for (int x = 0; x < width; ++x) {
            const float u = (float(x) + 0.5f) / float(width) * 2.0f - 1.0f;
            const FlameSample flame = flameAt(style, u + sway, v, t);
            // Fully transparent texels keep the fringe colour, so filtering never darkens the edge.
            const glm::vec3 c = rampColour(*style.ramp, flame.heat);
            uint8_t* out = image.at(x, y);
            for (int i = 0; i < 3; ++i)
                out[i] = uint8_t(std::lround(glm::clamp(c[i], 0.0f, 1.0f) * 255.0f));
            out[3] = uint8_t(std::lround(flame.alpha * 255.0f));
        }
    }
    return image;
}

bool writeFireTextures(const std::string& resourceDir)
{
    bool ok = true;
    for (FireColour colour : {FireColour::Orange, FireColour::Blue}) {
        const std::string folder = resourceDir + (colour == FireColour::Orange ? "/textures/fire/orange/" : "/textures/fire/blue/");
        for (int frame = 0; frame < FireFileCount; ++frame) {
            char name[16];
            std::snprintf(name, sizeof name, "%03d.png", frame);
            ok &= writePng(folder + name, makeFireFrame(colour, frame));
        }
    }
    return ok;
}
