#pragma once
// The lake's ripple map (textures/water/Bumpmap.png): a tileable tangent-space normal map that
// the water program samples in two drifting layers to bend its reflection.
#include "base/ImageWriter.h"

#include <string>

// size x size RGB, top row first: x = (r - 0.5) * 2 along u (right), y = (g - 0.5) * 2 along v
// (up the picture), z = (b - 0.5) * 2 out of the surface. Wave trains of several lengths and
// directions with wind-blown noise over them; tileable, since every wave fits the tile a whole
// number of times.
Image makeWaterBumpmap(int size = 512);

// Writes textures/water/Bumpmap.png under resourceDir; false when it could not be written.
bool writeWaterTextures(const std::string& resourceDir);
