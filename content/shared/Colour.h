#pragma once
// Colour helpers shared by the texture generators; all components in [0, 1].
#include <glm/common.hpp>
#include <glm/vec3.hpp>

// Hue wraps around (0 and 1 are red); saturation 0 gives grey, value 0 black.
inline glm::vec3 hsv(float hue, float saturation, float value)
{
    const glm::vec3 k = glm::fract(glm::vec3(hue) + glm::vec3(1.0f, 2.0f / 3.0f, 1.0f / 3.0f)) * 6.0f - 3.0f;
    const glm::vec3 rgb = glm::clamp(glm::abs(k) - 1.0f, 0.0f, 1.0f);
    return value * glm::mix(glm::vec3(1.0f), rgb, saturation);
}

// An 8-bit sRGB colour written as 0xRRGGBB, as designers give it.
inline glm::vec3 hexColour(unsigned rgb)
{
    return glm::vec3(float((rgb >> 16) & 0xffu), float((rgb >> 8) & 0xffu), float(rgb & 0xffu)) / 255.0f;
}
