#pragma once
// The grass blades' textures and the density map under textures/grass/ (the title cards are
// made by TitleCards.h). The blade textures run along the blade's v: v = 0 at the foot is the
// picture's bottom row, v = 1 at the tip its top row, u across the blade.
#include "base/ImageWriter.h"

#include <string>

// 64x256 RGB, sRGB colours: deep green at the roots to warm yellow-green tips, a lighter midrib
// and fine lengthwise streaks.
Image makeGrassDiffuse();

// 64x256 RGBA, every channel the blade's coverage: a tapered blade, widest a little above the
// foot and drawn out to a point at the tip.
Image makeGrassAlpha();

// Same size, extent and orientation as the height map it is given (the picture as written,
// greyscale, top row first). Red: where the main view's dense grass grows; green: the sparser
// grass of the low-detail, mirrored and shadow views; blue: the blades' height factor. Only
// where the height map's ground stands clear of the water, including every neighbouring
// texel, so that no blade sampled between texels stands in the lake; thinner, shorter
// grass toward the shore and on worn ground; none inside the landmarks' footprints.
Image makeGrassDensity(const Image& heightmap);

// GrassDiffuse.png, GrassAlpha.png and GrassDensity4.png under resourceDir/textures/grass/.
bool writeGrassTextures(const std::string& resourceDir);
