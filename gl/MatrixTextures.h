#pragma once
// The glyph frames of the "matrix" look, shared by the sky, every scene object and the flocks;
// looked up in the texture registry on first use.
#include "base/math/Math.h"

class ShaderProgram;
class Texture;

extern Texture* matrixTextures[4];
extern Texture* matrixGlowTextures[2];
// x stays 0; y follows the timer so that the glow streaks scroll.
extern vec2 matrixGlowOffset;

// Looks the frames up once; later calls keep the pointers.
void loadMatrixTextureSets();

// Binds matrix frame textureIndex and glow frame glowIndex to the program, each on its own
// unit, and sets "matrixGlowAmount" and "matrixGlowOffset".
void bindMatrixTextures(ShaderProgram& program, int glowIndex, int textureIndex);

// Binds the texture on the unit it was made for and sets its sampler uniform.
void bindOnItsUnit(Texture& texture, ShaderProgram& program);
