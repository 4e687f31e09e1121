#pragma once
// The small utility textures under textures/misc/: the UV test grid, the spline editor's
// camera marker (plain and selected) and the rotation vectors for screen-space ambient
// occlusion. Each make* function is pure; writeMiscTextures writes them all.
#include "base/ImageWriter.h"

#include <cstdint>
#include <string>

// 512x512 RGB grid of 8x8 labelled cells: columns A-H along u, rows 1-8 along v, cell A1 at the
// bottom left of the picture (the loader turns rows bottom-up, so A1 is at UV (0, 0)).
Image makeTestTexture();

// 256x256 RGB face of the camera-marker cube: a film camera on a bevelled steel panel; the
// selected variant has a glowing orange rim and halo.
Image makeCameraCubeTexture(bool selected);

// size x size RGB, sampled with GL_NEAREST and GL_REPEAT: one unit rotation vector v in the xy
// plane per texel, stored as 0.5 + 0.5 * v, blue 128 (z = 0). Angles are evenly spread over the
// circle and placed so that neighbouring texels, across the wrap too, point in different directions.
Image makeSsaoRandomTexture(int size, uint32_t seed);

// Writes all of the above under resourceDir/textures/misc/; false when a file could not be written.
bool writeMiscTextures(const std::string& resourceDir);
