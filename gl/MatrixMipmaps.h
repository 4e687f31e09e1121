#pragma once
// The hand-built mipmap chain of the "matrix" textures: each level keeps one whole texel of
// every 2x2 block instead of averaging, so the glyphs stay crisp when minified. The grid
// functions are pure; uploadMatrixMipmaps does the GL part on the bound GL_TEXTURE_2D.
#include "base/math/Math.h"
#include "gl/ColourGrid.h"
#include "gl/PngDecoder.h"

#include <cstdint>
#include <vector>

// Extra levels above level 0: log2 of the larger side, rounded to the nearest integer.
int matrixLevelCount(uint32_t width, uint32_t height);

// One output texel from a block taken as e0 = (2r, 2c), e1 = (2r+1, 2c), e2 = (2r, 2c+1),
// e3 = (2r+1, 2c+1). Glow: the component-wise minimum. Otherwise the block is ordered by green
// and the third one kept (with distinct greens, the second-largest).
vec3 reduceBlock(vec3 e0, vec3 e1, vec3 e2, vec3 e3, bool glow);
// floor(rows / 2) x floor(columns / 2), one reduceBlock per output texel.
ColourGrid reduceGrid(const ColourGrid& grid, bool glow);

// Level 0 and levels 1 ... matrixLevelCount as tightly packed RGB bytes; level k has
// (width >> k) x (height >> k) texels. Pure, so it may run on any thread.
std::vector<std::vector<uint8_t>> matrixMipmapLevels(const PngImage& image, bool glow);

// Uploads those levels to the texture bound to GL_TEXTURE_2D, level 0 of width x height, in the
// internal format (GL_SRGB or GL_RGB). Rows must be unpacked with alignment 1.
void uploadMatrixMipmaps(const std::vector<std::vector<uint8_t>>& levels, uint32_t width, uint32_t height,
                         unsigned int internalFormat);
