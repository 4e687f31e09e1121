#pragma once
// Reads back what the GL drew, and saves it as a PNG under the build's "test-output/"
// folder so that a person can look at it.
#include "base/ImageWriter.h"

#include <string>
#include <vector>

// RGBA of the read framebuffer's rectangle, top row first.
Image readFramebuffer(int x, int y, int width, int height);
// RGBA of one level of a 2D texture, top row first.
Image readTexture(unsigned int texture, int level = 0);
// RGBA floats of level 0 of a 2D texture, four per texel, top row first (float targets keep
// what bytes would clamp: negative normals, world positions).
std::vector<float> readTextureFloats(unsigned int texture);
// Writes test-output/<name>.png and returns its path.
std::string saveTestImage(const std::string& name, const Image& image);
