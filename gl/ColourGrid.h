#pragma once
// Pictures read as data rather than shown: rows of colours with components in [0, 1]. The
// grass reads its maps into them, and the matrix look's mip chain is reduced in them.
#include "base/math/Math.h"

#include <cstdint>
#include <string>
#include <vector>

class Texture;

// Row 0 is the first row in memory (the picture's bottom one).
using ColourGrid = std::vector<std::vector<vec3>>;

// Each texel's first three bytes / 255; a fourth (alpha) byte is skipped.
ColourGrid toColourGrid(const uint8_t* pixels, uint32_t width, uint32_t height, int channels);
// Tightly packed RGB bytes, each component * 255 truncated toward zero.
std::vector<uint8_t> toRgbBytes(const ColourGrid& grid);

// Reads a PNG picture: no gamma change, bottom row first. Empty when unreadable (the decoder has
// reported why).
ColourGrid loadColourGrid(const std::string& path);

// Level 0 of an 8-bit 2D texture as it was uploaded, read back from the GL: what a loading phase
// already decoded, without reading (or reporting on) its file again. Empty for an empty texture.
ColourGrid textureColourGrid(const Texture& texture);
