#pragma once
// Decodes a PNG file through libpng into 8-bit RGB or RGBA rows, bottom row first as OpenGL
// expects. Used by the texture loader and by the grass, which reads its maps as data.
#include <cstdint>
#include <iostream>
#include <string>
#include <vector>

struct PngImage {
    uint32_t width = 0;
    uint32_t height = 0;
    int bitDepth = 0;   // as the file's header states it
    int colorType = 0;  // as the file's header states it
    int channels = 0;   // 3 or 4 after the transformations
    std::vector<uint8_t> pixels;  // tightly packed rows, the picture's bottom row first
};

// Reports its failures on `report` (standard output unless told otherwise) and returns false;
// image is then left untouched. Thread-safe: each call has its own libpng state.
// With srgb set, a gAMA chunk in the file is honoured; without it the samples are not changed.
// The screen gamma is 2.2 unless the environment variable SCREEN_GAMMA gives another.
bool decodePng(const std::string& path, bool srgb, PngImage& image, std::ostream& report = std::cout);
