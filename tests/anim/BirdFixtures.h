#pragma once
// Spline textures for flock tests: a flock looks its spline texture up by name, so tests
// register straight-line stand-ins under the names their flocks need.
#include "gl/TextureRegistry.h"

#include <epoxy/gl.h>

#include <string>
#include <vector>

// The height of the line splines below.
constexpr float kSplineY = 10.0f;

// A spline texture whose samples run along x from 0 to 255 at height kSplineY, with the
// given corridor width in scale x. A name already registered is kept.
inline void registerLineSpline(const std::string& name, float width)
{
    if (textureRegistry.textures.count(name))
        return;
    std::vector<float> texels;
    for (int i = 0; i < 256; ++i)
        texels.insert(texels.end(), {float(i), kSplineY, 0.0f, width});
    textureRegistry.addDataTexture(texels.data(), name, "Spline", GL_TEXTURE_2D, 256, 1, 0, GL_RGBA16F, GL_RGBA,
                                   GL_CLAMP_TO_EDGE, GL_LINEAR, GL_LINEAR, false);
}
