#pragma once
// The animated flames of the fire billboards and the burning birds: orange fire for the statue
// and the birds, blue fire for the nest. Each colour is a loop of FireLoopFrames frames played at
// 100 frames per second; one more frame (number FireLoopFrames) closes the loop: it matches frame 0.
#include "base/ImageWriter.h"

#include <string>

enum class FireColour { Orange, Blue };

constexpr int FireLoopFrames = 160;
constexpr int FireFileCount = FireLoopFrames + 1;  // 000.png ... 160.png
constexpr int FireWidth = 64;                      // the quad is 1.5 x 3 units
constexpr int FireHeight = 128;

// One RGBA frame, top row first: straight (not premultiplied) colour, alpha from the flame's
// heat so that its edges fade out. Any frame number works: the picture repeats every
// FireLoopFrames frames.
Image makeFireFrame(FireColour colour, int frame, int width = FireWidth, int height = FireHeight);

// Writes textures/fire/orange/000.png ... 160.png and textures/fire/blue/000.png ... 160.png
// under resourceDir; false when a file could not be written.
bool writeFireTextures(const std::string& resourceDir);
