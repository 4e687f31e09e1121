#pragma once
// The pictures the billboards show: the fire frames (FireTextures.h), the glow around every
// point light and the far shore on the horizon strip. writeBillboardTextures writes them all.
#include "base/ImageWriter.h"

#include <string>

// size x size RGBA: white, with alpha 1 at the centre falling smoothly to 0 at the inscribed
// circle and beyond; the shader tints it with the light's colour.
Image makePointLightGlow(int size = 128);

// width x height RGBA, top row first, stretched once across the 1000 x 14 unit horizon
// billboard whose lower edge stands on the water: hazy blue-grey hills in the sky faces' tones,
// opaque at the bottom, transparent sky above their ridges (the top row is fully transparent).
Image makeHorizonStrip(int width = 2048, int height = 64);

// Writes textures/fire/..., textures/light/pointlight.png and textures/water/horizon.png under
// resourceDir; false when a file could not be written.
bool writeBillboardTextures(const std::string& resourceDir);
