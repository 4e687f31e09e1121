#include "content/textures/DawnSea.h"

#include "content/textures/FilteredNoise.h"
#include "content/textures/TitleCards.h"

#include <glm/common.hpp>
#include <glm/geometric.hpp>
#include <glm/vec2.hpp>

#include <algorithm>
#include <cmath>

namespace {

// The water mirrors a sky that is still night overhead and pales toward the dawn: deep blue
// straight down, violet, then a rose band of first light above the horizon.
const glm::vec3 Nadir(0.035f, 0.06f, 0.18f);
const glm::vec3 DeepDusk(0.07f, 0.10f, 0.27f);
const glm::vec3 Lilac(0.26f, 0.26f, 0.42f);
const glm::vec3 Rose(0.62f, 0.45f, 0.44f);
const glm::vec3 FirstLight(1.0f, 0.78f, 0.54f);
const glm::vec3 Mist(0.50f, 0.52f, 0.64f);
// The glow's outer light, scattered in the mist: rose, so that it fades into the blue water
// through violet rather than through grey.
const glm::vec3 RoseLight(0.70f, 0.40f, 0.60f);

// Half sizes of the glow in the title view's units (the view is 2 high): wide and low like
// the cards' lines of words.
const glm::vec2 GlowReach(1.15f, 0.62f);

} // namespace

float titleGlow(glm::vec3 direction)
{
    const glm::vec3 d = glm::normalize(direction);
    const float ahead = glm::dot(d, titleViewDirection());
    if (ahead <= 0.05f)
        return 0.0f;
    const glm::vec2 r = titleViewAlong(d) / GlowReach;
    return std::exp(-glm::dot(r, r));
}

glm::vec3 dawnSeaColour(glm::vec3 direction, float texelAngle)
{
    const glm::vec3 d = glm::normalize(direction);
    const float down = std::max(-d.y, 1e-3f);  // sine of the angle below the horizon

    // Toward the horizon the mirrored sky brightens; ahead of the title view (+z) the first
    // light is warmest, behind it the band stays lilac.
    const glm::vec2 flat(d.x, d.z);
    const float flatLength = glm::length(flat);
    const float ahead = flatLength > 1e-4f ? 0.5f + 0.5f * d.z / flatLength : 0.5f;
    const glm::vec3 band = glm::mix(Lilac, Rose, 0.35f + 0.65f * ahead);
    glm::vec3 sea = glm::mix(band, Lilac, glm::smoothstep(0.4f, 0.68f, down));
    sea = glm::mix(sea, DeepDusk, glm::smoothstep(0.6f, 0.85f, down));
    sea = glm::mix(sea, Nadir, glm::smoothstep(0.85f, 1.0f, down));

    // The sea as the plane y = -1: one texel reaches further across it toward the horizon.
    const glm::vec2 p = flat / down;
    const float footprint = texelAngle * (1.0f + glm::dot(p, p));
    const float glow = titleGlow(d);
    const float halo = std::pow(glow, 0.3f);

    // Long, low swells lie across the view; their faces turned toward the light catch it, most
    // of all in the glow, where they lay bright streaks under the words.
    const glm::vec2 drift(filteredFbm(p * 0.6f, 2, 0xd5ea1u, footprint * 0.6f),
                          filteredFbm(p * 0.6f + glm::vec2(3.1f, 7.7f), 2, 0xd5ea2u, footprint * 0.6f));
    const glm::vec2 swellScale(0.8f, 5.5f);
    const float swell = filteredFbm(p * swellScale + drift * 1.5f, 4, 0xd5ea3u, footprint * swellScale.y);
    const float sheen = glm::smoothstep(0.05f, 0.55f, swell);
    sea += FirstLight * (sheen * (0.035f + 0.2f * glow * glow));
    sea *= 1.0f - 0.12f * glm::smoothstep(-0.1f, -0.5f, swell);

    // Mist in drifting banks, thicker where the view grazes the water; lit warm near the glow
    // and the horizon, lilac grey elsewhere.
    const glm::vec2 mistScale(0.7f, 2.0f);
    const float banks = filteredFbm(p * mistScale + drift * 0.8f, 4, 0xd5ea4u, footprint * mistScale.y);
    const float thickness = glm::mix(0.12f, 0.45f, glm::smoothstep(0.9f, 0.4f, down));
    const float density = glm::smoothstep(-0.15f, 0.5f, banks) * thickness;
    const float nearHorizon = glm::smoothstep(0.7f, 0.35f, down);
    const float warmth = glm::clamp(0.8f * glow + 0.4f * ahead * nearHorizon, 0.0f, 1.0f);
    const glm::vec3 mistLight = glm::mix(Mist, FirstLight * 0.85f, warmth);
    sea = glm::mix(sea, mistLight, density);

    // The light under the words, soft and broad; kept well below the words' own brightness.
    sea += FirstLight * (0.4f * glow) + RoseLight * (0.14f * halo);
    return glm::clamp(sea, 0.0f, 1.0f);
}
