#pragma once
// The ground's two maps under textures/ground/, both read off the island (Island.h) over the
// grass field x, z in [-80, 80]: column 0 at x = -80, and the picture's bottom row (written
// last) at z = -80, because the loader turns rows bottom-up.
#include "base/ImageWriter.h"

#include <string>

// island::MapSize square, greyscale: height / HeightScale as a byte (the terrain shader
// multiplies the red channel by 20; the loader derives the normal map from it).
Image makeHeightmap();

// size x size RGB colours of the ground: lake-bed silt, wet and dry sand along the water line,
// grass that is lighter on the tops and darker on the slopes, bare earth on the paths and patches.
Image makeTerrainTexture(int size);

// Heightmap4.png (512) and Terrainmap4.png (1024) under resourceDir/textures/ground/.
bool writeTerrainTextures(const std::string& resourceDir);
