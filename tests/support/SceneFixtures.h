#pragma once
// What scene objects need to exist before the first one is built: the matrix-look frames
// (tiny stand-ins unless the real ones are registered) and a "sphere" model for light volumes.
#include "gl/TextureRegistry.h"

#include <epoxy/gl.h>

#include <string>

inline void ensureMatrixTextures()
{
    const char* const names[6] = {"MatrixTexture00", "MatrixTexture01", "MatrixTexture02",
                                  "MatrixTexture03", "MatrixGlowTexture00", "MatrixGlowTexture01"};
    const float texel[4] = {0.0f, 1.0f, 0.0f, 1.0f};
    for (int i = 0; i < 6; ++i)
        if (textureRegistry.textures.count(names[i]) == 0)
            textureRegistry.addDataTexture(texel, names[i], i < 4 ? "matrix" : "matrixGlow", GL_TEXTURE_2D, 1, 1,
                                           i < 4 ? 5 : 6, GL_RGBA8, GL_RGBA, GL_REPEAT, GL_NEAREST, GL_NEAREST, false);
}
