/*
 * Keeps shared pointers to the glyph and glow frames, fetched from the registry on the first bind,
 * and hands one of each to a program together with the glow uniforms.
 */
#include "gl/MatrixTextures.h"

#include "gl/ShaderProgram.h"
#include "gl/Texture.h"
#include "gl/TextureRegistry.h"

#include <epoxy/gl.h>

Texture* matrixTextures[4] = {};
Texture* matrixGlowTextures[2] = {};
vec2 matrixGlowOffset{0.0f};

void loadMatrixTextureSets()
{
    // The first slot doubles as the "already loaded" mark.
    if (matrixTextures[0] != nullptr)
        return;
    const char* const names[4] = {"MatrixTexture00", "MatrixTexture01", "MatrixTexture02", "MatrixTexture03"};
    for (int i = 0; i < 4; ++i)
        matrixTextures[i] = textureRegistry.get(names[i]);
    matrixGlowTextures[0] = textureRegistry.get("MatrixGlowTexture00");
    matrixGlowTextures[1] = textureRegistry.get("MatrixGlowTexture01");
}

void bindOnItsUnit(Texture& texture, ShaderProgram& program)
{
    // The unit must be active first, because glBindTexture acts on the active unit.
    glActiveTexture(GL_TEXTURE0 + texture.unit);
    glBindTexture(texture.target, texture.id);
    texture.bind(program);
}

void bindMatrixTextures(ShaderProgram& program, int glowIndex, int textureIndex)
{
    loadMatrixTextureSets();
    // The indices are not checked: textureIndex must be 0 to 3 and glowIndex 0 or 1.
    bindOnItsUnit(*matrixTextures[textureIndex], program);
    bindOnItsUnit(*matrixGlowTextures[glowIndex], program);
    program.setUniform("matrixGlowAmount", 5.0f);
    program.setUniform("matrixGlowOffset", matrixGlowOffset);
}
