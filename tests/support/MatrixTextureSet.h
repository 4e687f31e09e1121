#pragma once
// The first SceneObject looks up the matrix-look textures in the global texture registry and
// keeps the pointers for the run. Tests register stand-ins under those names before they build
// an object; names that are already there (from another test or the manifest) are kept.
#include "gl/Texture.h"
#include "gl/TextureRegistry.h"

#include <epoxy/gl.h>

#include <memory>

struct MatrixTextureName {
    const char* name;
    const char* type;
    int unit;
};

// The four glyph frames and the two glow frames, with the manifest's types and units.
inline const MatrixTextureName kMatrixTextureSet[6] = {
    {"MatrixTexture00", "matrix", 5},         {"MatrixTexture01", "matrix", 5},
    {"MatrixTexture02", "matrix", 5},         {"MatrixTexture03", "matrix", 5},
    {"MatrixGlowTexture00", "matrixGlow", 6}, {"MatrixGlowTexture01", "matrixGlow", 6},
};

// Without a context: empty textures that only carry their names.
inline void registerMatrixTextureNames()
{
    for (const MatrixTextureName& m : kMatrixTextureSet)
        if (textureRegistry.textures.count(m.name) == 0) {
            auto texture = std::make_unique<Texture>();
            texture->name = m.name;
            texture->type = m.type;
            texture->unit = m.unit;
            textureRegistry.insert(m.name, std::move(texture));
        }
}

// With a context: 1x1 data textures.
inline void registerMatrixTextures()
{
    const float texel[4] = {0.0f, 1.0f, 0.0f, 1.0f};
    for (const MatrixTextureName& m : kMatrixTextureSet)
        if (textureRegistry.textures.count(m.name) == 0)
            textureRegistry.addDataTexture(texel, m.name, m.type, GL_TEXTURE_2D, 1, 1, m.unit, GL_RGBA32F, GL_RGBA,
                                           GL_REPEAT, GL_NEAREST, GL_NEAREST, false);
}
