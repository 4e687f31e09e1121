#pragma once
// The textures of the "matrix" look, under textures/matrix/. The glyph rain comes in four
// frames that the engine switches between at random: the columns and trails stay in place and
// only some glyphs change shape, so the switch reads as flicker. The glow trails, in two
// frames, are scrolled down over the glyphs and make the rain fall. Both tile in x and y.
//
// The shaders read the green channel only. The engine builds the glyph texture's smaller levels
// by picking, per 2x2 block, the texel with the second-largest green, and the glow texture's by
// the component-wise minimum: glyph strokes sit on a grid of whole 4-texel cells so that they
// stay crisp two levels down, and glow trails fill their columns so that they survive.
#include "base/ImageWriter.h"

#include <array>
#include <string>

constexpr int MatrixFrameCount = 4;
constexpr int MatrixGlowFrameCount = 2;
constexpr int MatrixTextureSize = 512;
constexpr int MatrixCellSize = 32;     // one glyph per cell, 16 x 16 cells
constexpr int MatrixGlowSize = 256;    // its 16 columns line up with the glyph columns

constexpr int MatrixCells = MatrixTextureSize / MatrixCellSize;

// One column of the rain, the same in every frame. Cell r covers the rows from
// offset + r * MatrixCellSize down (wrapping at the bottom), rows counted from the top of the
// picture; level is its glyph's green (0: no glyph), and each trail brightens down to its head.
struct MatrixRainColumn {
    int offset = 0;
    std::array<float, MatrixCells> level{};
    std::array<bool, MatrixCells> head{};
};

// column in 0 ... MatrixCells - 1.
MatrixRainColumn matrixRainColumn(int column);

// MatrixTextureSize square RGB, frame in 0 ... MatrixFrameCount - 1.
Image makeMatrixTexture(int frame);

// MatrixGlowSize square RGB, frame in 0 ... MatrixGlowFrameCount - 1.
Image makeMatrixGlowTexture(int frame);

// Writes matrixTexture00.png ... 03 and matrixGlowTexture00.png, 01 under
// resourceDir/textures/matrix/; false when a file could not be written.
bool writeMatrixTextures(const std::string& resourceDir);
