#include "content/textures/SkyboxTextures.h"

#include "content/shared/Noise.h"
#include "content/textures/DawnSea.h"
#include "content/textures/FilteredNoise.h"
#include "content/textures/TgaWriter.h"

#include <glm/common.hpp>
#include <glm/geometric.hpp>
#include <glm/vec2.hpp>

#include <algorithm>
#include <cmath>

namespace {

constexpr int FaceSize = 512;

const glm::vec3 Zenith(0.13f, 0.32f, 0.72f);
const glm::vec3 MidSky(0.36f, 0.56f, 0.86f);
const glm::vec3 Haze(0.80f, 0.86f, 0.91f);
const glm::vec3 SunLight(1.0f, 0.97f, 0.90f);
const glm::vec3 CloudLit(1.0f, 0.985f, 0.955f);
const glm::vec3 CloudShade(0.50f, 0.56f, 0.68f);
const glm::vec3 FarHills(0.55f, 0.64f, 0.74f);
const glm::vec3 NearHills(0.36f, 0.47f, 0.48f);
// The water's own look in the engine: its colour, the share it reflects looking straight
// down and the tint of its body.
const glm::vec3 WaterColour(0.8f, 0.85f, 0.9f);
constexpr float WaterReflectanceDown = 0.35f;
const glm::vec3 WaterDepthTint(0.22f, 0.34f, 0.38f);

// Angular radius of the sun disc, in radians: about four times the real sun's, which reads
// better on screen.
constexpr float SunRadius = 0.02f;
// The cloud layer is the plane y = 1 seen from the origin; the offset keeps the projection
// finite at the horizon, where the clouds have faded out anyway.
constexpr float CloudPlaneOffset = 0.06f;

float smoothstep(float edge0, float edge1, float x)
{
    const float t = glm::clamp((x - edge0) / (edge1 - edge0), 0.0f, 1.0f);
    return t * t * (3.0f - 2.0f * t);
}

// Billowy noise: folded gradient noise, rounded lumps meeting in sharp creases, like the
// heaped tops of cumulus; octaves too fine for the footprint give way to their mean.
float billow(glm::vec2 p, int octaves, uint32_t seed, float footprint)
{
    return octaveSum(p, octaves, seed, footprint, 0.5f, [](glm::vec2 q, uint32_t s, float weight, float amplitude) {
        const float n = std::abs(gradientNoise(q, s));
        return amplitude * (weight * n + (1.0f - weight) * 0.38f);
    });
}

// Cloud cover on the cloud plane: below 0 in clear sky, rising above 0 inside a cloud.
float cloudField(glm::vec2 p, float footprint, int octaves)
{
    // Broad blobs place the clouds, a gentle warp rounds them, billows give the heaped edges.
    const glm::vec2 warp(filteredFbm(p * 0.7f, 2, 0xc10d1u, footprint * 0.7f),
                         filteredFbm(p * 0.7f + glm::vec2(5.2f, 1.3f), 2, 0xc10d2u, footprint * 0.7f));
    const glm::vec2 q = p + warp * 0.25f;
    const float blobs = filteredFbm(q * 1.2f, 3, 0xc10d3u, footprint * 1.2f, 0.45f);
    const float puffs = billow(q * 2.6f, octaves - 1, 0xc10d4u, footprint * 2.6f);
    return blobs * 1.3f + 0.5f * (puffs - 0.38f) - 0.07f;
}

struct CloudSample {
    glm::vec3 colour;
    float alpha = 0.0f;
};

CloudSample clouds(glm::vec3 d, glm::vec3 sun, float texelAngle)
{
    CloudSample out;
    if (d.y <= 0.0f)
        return out;
    const float height = d.y + CloudPlaneOffset;
    const glm::vec2 horizontal(d.x, d.z);
    const glm::vec2 p = horizontal / height * 1.4f;
    // How far one texel reaches on the plane; the vertical squash near the horizon dominates.
    const float footprint = texelAngle * 1.4f * (glm::length(horizontal) + height) / (height * height);

    const float sunCos = glm::dot(d, sun);
    // A clear patch around the sun keeps its disc and glow free.
    const float nearSun = smoothstep(0.975f, 0.995f, sunCos);
    const float density = cloudField(p, footprint, 6);
    const float field = density - 0.45f * nearSun;
    const float cover = smoothstep(0.0f, 0.2f, field);
    if (cover <= 0.0f)
        return out;

    // Each heap as a lumpy surface whose height is the density: lumps facing the sun catch the
    // light. The slope step is never finer than a texel, so the shading does not sparkle.
    const float step = std::max(footprint, 0.004f);
    const float smooth = cloudField(p, footprint, 4);
    const glm::vec2 slope(cloudField(p + glm::vec2(step, 0.0f), footprint, 4) - smooth,
                          cloudField(p + glm::vec2(0.0f, step), footprint, 4) - smooth);
    const glm::vec3 normal = glm::normalize(glm::vec3(-slope.x / step * 0.5f, 1.0f, -slope.y / step * 0.5f));
    const glm::vec2 sunAcross = glm::normalize(glm::vec2(sun.x, sun.z));
    const glm::vec3 light = glm::normalize(glm::vec3(sunAcross.x * 0.6f, 1.0f, sunAcross.y * 0.6f));
    const float facing = std::max(0.0f, glm::dot(normal, light));

    // Light reaching this point through the cloud toward the sun, marched on the plane: the
    // sun side of each heap is bright, the far side falls into its shade.
    float optical = 0.0f;
    for (int k = 1; k <= 4; ++k)
        optical += std::max(0.0f, cloudField(p + sunAcross * (0.07f * float(k)), footprint, 4));
    // Cloud lying farther out along the view rises above this point: it is a heap's flat,
    // shaded base, and the far rims are the bright tops.
    const float radial = glm::length(p);
    const glm::vec2 outward = radial > 1e-4f ? p / radial * 0.08f * (1.0f + 0.25f * radial) : glm::vec2(0.0f);
    float behind = 0.0f;
    for (int k = 1; k <= 3; ++k)
        behind += std::max(0.0f, cloudField(p + outward * float(k), footprint, 3));
    const float tops = std::exp(-2.2f * behind) * smoothstep(0.2f, 1.2f, radial);
    // Looking away from the sun we see the heaps' sunlit faces; toward it, their shaded sides.
    const float facesLit = 0.5f - 0.5f * glm::dot(glm::normalize(glm::vec3(d.x, 0.3f, d.z)), sun);
    const float direct = facing * glm::mix(std::exp(-1.6f * optical), 1.0f, 0.5f * facesLit);
    const float thickness = smoothstep(0.05f, 0.6f, field);
    const float lit = glm::clamp(0.2f + 1.05f * direct, 0.0f, 1.0f) * (0.8f + 0.2f * tops) * (1.0f - 0.2f * thickness);
    glm::vec3 colour = glm::mix(CloudShade, CloudLit, lit);
    // Thin edges glow toward the sun (forward scattering).
    const float edge = 1.0f - smoothstep(0.0f, 0.25f, field);
    colour += SunLight * (0.45f * edge * std::pow(std::max(sunCos, 0.0f), 12.0f));
    // Far clouds sink into the haze and thin out before the horizon.
    const float distance = 1.0f - smoothstep(0.0f, 0.35f, d.y);
    colour = glm::mix(colour, Haze, 0.65f * distance * distance);
    // Kept just short of white: only the sun itself saturates.
    out.colour = glm::min(colour, glm::vec3(0.97f));
    out.alpha = cover * smoothstep(0.015f, 0.12f, d.y) * 0.97f;
    return out;
}

glm::vec3 clearSky(glm::vec3 d, glm::vec3 sun)
{
    const float e = std::max(d.y, 0.0f);
    glm::vec3 sky = glm::mix(MidSky, Zenith, smoothstep(0.1f, 0.9f, e));
    sky = glm::mix(sky, Haze, std::exp(-e * 9.0f));
    const float sunCos = std::max(glm::dot(d, sun), 0.0f);
    // The sky brightens and warms toward the sun; a tight glow surrounds the disc.
    sky += glm::vec3(0.16f, 0.13f, 0.08f) * std::pow(sunCos, 4.0f);
    sky += SunLight * (0.22f * std::pow(sunCos, 48.0f) + 0.55f * std::pow(sunCos, 900.0f));
    return sky;
}

// Ridge heights (elevation, about radians) of the two hill layers along the horizon; the
// noise is sampled on a circle, so the ridges close up all the way round.
float hillHeight(glm::vec2 around, float radius, uint32_t seed, float scale, float bias, float footprint)
{
    const float n = filteredFbm(around * radius, 5, seed, footprint * radius);
    return scale * std::max(0.0f, n + bias);
}

glm::vec3 horizon(glm::vec3 d, glm::vec3 background, float texelAngle)
{
    const glm::vec2 flat(d.x, d.z);
    const float flatLength = glm::length(flat);
    if (flatLength < 1e-4f || d.y > 0.12f || d.y < -0.05f)
        return background;
    const glm::vec2 around = flat / flatLength;
    const float e = d.y / flatLength;

    glm::vec3 colour = background;
    struct Layer {
        float radius;
        uint32_t seed;
        float scale;
        float bias;
        glm::vec3 tone;
        float haze;
    };
    const Layer layers[] = {
        {2.6f, 0x4111au, 0.07f, 0.28f, FarHills, 0.45f},
        {3.4f, 0x4111bu, 0.12f, -0.04f, NearHills, 0.28f},
    };
    for (const Layer& layer : layers) {
        const float top = hillHeight(around, layer.radius, layer.seed, layer.scale, layer.bias, texelAngle);
        const float coverage = smoothstep(top + texelAngle, top - texelAngle, e) * smoothstep(-0.012f, -0.004f, e);
        if (coverage <= 0.0f)
            continue;
        // Forest mottling on the slopes, lighter toward the hazy foot.
        const float mottle = filteredFbm(glm::vec2(std::atan2(around.y, around.x) * 60.0f, e * 700.0f), 3,
                                         layer.seed ^ 0x77u, texelAngle * 60.0f);
        glm::vec3 hill = layer.tone * (1.0f + 0.08f * mottle);
        const float foot = 1.0f - smoothstep(0.0f, std::max(top, 0.002f), e);
        hill = glm::mix(hill, Haze, layer.haze + (1.0f - layer.haze) * 0.55f * foot * foot);
        colour = glm::mix(colour, hill, coverage);
    }
    return colour;
}

// Below the horizon the sky faces show the lake running on past the end of the water: as the
// engine's water does, it mirrors the sky above (softened, as the ripples soften the real
// reflection), darker where the view looks down into it and tinted by the water colour, so that
// the far water of the scene and the sky's water meet without a seam at any camera height.
glm::vec3 lake(glm::vec3 d, glm::vec3 sun, float texelAngle)
{
    const float below = std::max(-d.y, 0.0f);
    const glm::vec3 up(d.x, below, d.z);
    glm::vec3 colour = clearSky(up, sun);
    const CloudSample cloud = clouds(up, sun, texelAngle * 6.0f);
    colour = glm::mix(colour, cloud.colour, cloud.alpha);
    colour = horizon(up, colour, texelAngle * 2.0f);
    const float fresnel = WaterReflectanceDown + (1.0f - WaterReflectanceDown) * std::pow(1.0f - below, 5.0f);
    colour *= glm::mix(WaterDepthTint, glm::vec3(1.0f), fresnel) * WaterColour;
    // Long ripples on the water plane y = -1, stretched across the view by perspective.
    const float depth = std::max(below, 0.01f);
    const glm::vec2 onWater = glm::vec2(d.x, d.z) / depth;
    const float footprint = texelAngle * (glm::length(onWater) + 1.0f) / depth;
    const float ripples = filteredFbm(onWater * glm::vec2(0.9f, 0.25f), 4, 0x1a6eu, footprint * 0.9f);
    colour *= 1.0f + 0.05f * ripples * smoothstep(0.0f, 0.03f, below);
    // A soft glitter where the water mirrors the sun.
    const glm::vec3 mirroredSun(sun.x, -sun.y, sun.z);
    colour += SunLight * 0.12f * std::pow(std::max(glm::dot(d, mirroredSun), 0.0f), 24.0f);
    return colour;
}

} // namespace

glm::vec3 sunDirection()
{
    return -glm::normalize(glm::vec3(0.4f, -0.7f, -0.5f));
}

glm::vec3 skyColour(glm::vec3 direction, float texelAngle)
{
    const glm::vec3 d = glm::normalize(direction);
    const glm::vec3 sun = sunDirection();

    glm::vec3 colour = d.y >= 0.0f ? clearSky(d, sun) : lake(d, sun, texelAngle);
    // Close below the horizon the lake runs on as the film's days show it past the end of the
    // water; the steep views down, which the water covers in every other episode, are the
    // title cards' sea at first light.
    if (d.y < 0.0f)
        colour = glm::mix(colour, dawnSeaColour(d, texelAngle), smoothstep(0.1f, 0.34f, -d.y));
    const float sunAngle = std::acos(glm::clamp(glm::dot(d, sun), -1.0f, 1.0f));
    colour = glm::mix(colour, SunLight * 1.4f, smoothstep(SunRadius + texelAngle, SunRadius - texelAngle, sunAngle));

    const CloudSample cloud = clouds(d, sun, texelAngle);
    colour = glm::mix(colour, cloud.colour, cloud.alpha);
    colour = horizon(d, colour, texelAngle);
    return glm::clamp(colour, 0.0f, 1.0f);
}

Image makeSkyboxFace(CubeFace face, int size)
{
    Image image(size, size, 3);
    // A texel near the face centre spans 2 / size of the unit-distance face.
    const float texelAngle = 2.0f / float(size);
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            const glm::vec2 st((float(x) + 0.5f) / float(size), (float(y) + 0.5f) / float(size));
            const glm::vec3 c = skyColour(cubeFaceDirection(face, st), texelAngle);
            uint8_t* out = image.at(x, y);
            for (int i = 0; i < 3; ++i)
                out[i] = uint8_t(std::lround(c[i] * 255.0f));
        }
    return image;
}

Image makeSkyboxCross(const std::array<Image, CubeFaceCount>& faces, int panelSize)
{
    struct Panel {
        int column, row;
        glm::vec3 forward, right, up;
    };
    const Panel panels[] = {
        {0, 1, {-1, 0, 0}, {0, 0, -1}, {0, 1, 0}},
        {1, 1, {0, 0, -1}, {1, 0, 0}, {0, 1, 0}},
        {2, 1, {1, 0, 0}, {0, 0, 1}, {0, 1, 0}},
        {3, 1, {0, 0, 1}, {-1, 0, 0}, {0, 1, 0}},
        {1, 0, {0, 1, 0}, {1, 0, 0}, {0, 0, 1}},
        {1, 2, {0, -1, 0}, {1, 0, 0}, {0, 0, -1}},
    };
    Image cross(4 * panelSize, 3 * panelSize, 3);
    for (const Panel& panel : panels)
        for (int y = 0; y < panelSize; ++y)
            for (int x = 0; x < panelSize; ++x) {
                const float u = (float(x) + 0.5f) / float(panelSize) * 2.0f - 1.0f;
                const float v = 1.0f - (float(y) + 0.5f) / float(panelSize) * 2.0f;
                const CubeFaceCoord at = cubeFaceCoord(panel.forward + u * panel.right + v * panel.up);
                const Image& face = faces[size_t(at.face)];
                const int fx = std::clamp(int(at.st.x * float(face.width)), 0, face.width - 1);
                const int fy = std::clamp(int(at.st.y * float(face.height)), 0, face.height - 1);
                std::copy(face.at(fx, fy), face.at(fx, fy) + 3,
                          cross.at(panel.column * panelSize + x, panel.row * panelSize + y));
            }
    return cross;
}

bool writeSkyboxTextures(const std::string& resourceDir)
{
    static const char* const Files[CubeFaceCount] = {"xpos.tga", "xneg.tga", "ypos.tga",
                                                      "yneg.tga", "zpos.tga", "zneg.tga"};
    bool ok = true;
    for (int face = 0; face < CubeFaceCount; ++face)
        ok &= writeTga(resourceDir + "/textures/skyboxgood/" + Files[face],
                       makeSkyboxFace(CubeFace(face), FaceSize));
    return ok;
}
