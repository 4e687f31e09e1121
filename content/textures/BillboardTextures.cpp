#include "content/textures/BillboardTextures.h"

#include "content/shared/Noise.h"
#include "content/textures/FireTextures.h"

#include <glm/common.hpp>
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include <cmath>

namespace {

// The hill and haze tones of the sky faces' horizon (SkyboxTextures.cpp), so that the strip
// reads as the same far shore where it stands in front of them.
const glm::vec3 Haze(0.80f, 0.86f, 0.91f);
const glm::vec3 FarHills(0.55f, 0.64f, 0.74f);
const glm::vec3 NearHills(0.36f, 0.47f, 0.48f);
// The horizon billboard is drawn tinted by the water colour times the sun's colour; dividing
// the tint out here makes it show the sky's own tones under a white sun.
const glm::vec3 WaterTint(0.8f, 0.85f, 0.9f);

float smoothstep(float edge0, float edge1, float x)
{
    const float t = glm::clamp((x - edge0) / (edge1 - edge0), 0.0f, 1.0f);
    return t * t * (3.0f - 2.0f * t);
}

uint8_t toByte(float value)
{
    return uint8_t(std::lround(glm::clamp(value, 0.0f, 1.0f) * 255.0f));
}

struct HillLayer {
    uint32_t seed;
    float frequency;   // broad hills across the whole strip
    float base;        // ridge height as a fraction of the strip, before the noise
    float relief;      // how far the noise lifts and lowers the ridge
    glm::vec3 tone;
    float haze;        // how far the layer has sunk into the haze
};

// Ridge height (fraction of the strip height) at s across the strip, in [0, 1]. Tree tops
// roughen the line by about a texel.
float ridge(const HillLayer& layer, float s, float texel)
{
    const float broad = fbm(glm::vec2(s * layer.frequency, 0.5f), 5, layer.seed, 0.55f);
    const float trees = fbm(glm::vec2(s * 420.0f, 3.5f), 2, layer.seed ^ 0x7ee5u);
    return layer.base + layer.relief * broad + 1.2f * texel * trees;
}

} // namespace

Image makePointLightGlow(int size)
{
    Image image(size, size, 4);
    const float half = 0.5f * float(size);
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            const glm::vec2 d((float(x) + 0.5f - half) / half, (float(y) + 0.5f - half) / half);
            const float q = glm::clamp(1.0f - (d.x * d.x + d.y * d.y), 0.0f, 1.0f);
            // A wide soft halo around a brighter heart; both reach 0 with zero slope at the rim.
            const float alpha = 0.6f * q * q * q + 0.4f * std::pow(q, 10.0f);
            uint8_t* out = image.at(x, y);
            out[0] = out[1] = out[2] = 255;
            out[3] = toByte(alpha);
        }
    return image;
}

Image makeHorizonStrip(int width, int height)
{
    const HillLayer layers[] = {
        {0x40a1u, 10.0f, 0.55f, 0.6f, glm::mix(FarHills, NearHills, 0.5f), 0.25f},
        {0x40a2u, 16.0f, 0.2f, 0.6f, NearHills, 0.1f},
    };
    const float texel = 1.0f / float(height);
    Image image(width, height, 4);
    for (int x = 0; x < width; ++x) {
        const float s = (float(x) + 0.5f) / float(width);
        float tops[2];
        for (int i = 0; i < 2; ++i)
            tops[i] = ridge(layers[i], s, texel);
        for (int y = 0; y < height; ++y) {
            const float h = 1.0f - (float(y) + 0.5f) / float(height);  // 0 on the water, 1 at the top
            // A thin veil of haze hangs just above the ridges and melts into the sky.
            glm::vec3 colour = Haze;
            float alpha = 0.22f * (1.0f - smoothstep(tops[0], tops[0] + 0.18f, h));
            for (int i = 0; i < 2; ++i) {
                const HillLayer& layer = layers[i];
                const float top = tops[i];
                const float coverage = smoothstep(top + texel, top - texel, h);
                if (coverage <= 0.0f)
                    continue;
                // Forest mottling on the slopes; the foot of each hill fades into mist on the water.
                const float mottle = fbm(glm::vec2(s * 260.0f, h * 9.0f), 3, layer.seed ^ 0x77u);
                glm::vec3 hill = layer.tone * (1.0f + 0.08f * mottle);
                const float foot = 1.0f - smoothstep(0.0f, std::max(top, 0.05f), h);
                hill = glm::mix(hill, Haze, layer.haze + (1.0f - layer.haze) * 0.4f * foot * foot);
                colour = glm::mix(colour, hill, coverage / std::max(alpha + coverage * (1.0f - alpha), 1e-4f));
                alpha = alpha + coverage * (1.0f - alpha);
            }
            // The mist line where the far shore meets the water.
            colour = glm::mix(colour, Haze, 0.35f * (1.0f - smoothstep(0.0f, 0.08f, h)));
            // The top rows stay clear whatever the ridges do, so clamping never smears hills upward.
            alpha *= 1.0f - smoothstep(0.85f, 0.95f, h);
            colour /= WaterTint;
            uint8_t* out = image.at(x, y);
            for (int c = 0; c < 3; ++c)
                out[c] = toByte(colour[c]);
            out[3] = toByte(alpha);
        }
    }
    return image;
}

bool writeBillboardTextures(const std::string& resourceDir)
{
    bool ok = writeFireTextures(resourceDir);
    ok &= writePng(resourceDir + "/textures/light/pointlight.png", makePointLightGlow());
    ok &= writePng(resourceDir + "/textures/water/horizon.png", makeHorizonStrip());
    return ok;
}
