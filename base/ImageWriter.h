#pragma once
// Writes 8-bit images as PNG files through libpng. Rows are given top row first, as a
// picture is read; the writer adds no metadata, so the same pixels give the same bytes.
#include <cstdint>
#include <string>
#include <vector>

struct Image {
    int width = 0;
    int height = 0;
    int channels = 3;  // 1 grey, 2 grey+alpha, 3 RGB, 4 RGBA
    std::vector<uint8_t> pixels;  // tightly packed, top row first

    Image() = default;
    Image(int w, int h, int c) : width(w), height(h), channels(c), pixels(size_t(w) * h * c, 0) {}
    uint8_t* at(int x, int y) { return &pixels[(size_t(y) * width + x) * channels]; }
    const uint8_t* at(int x, int y) const { return &pixels[(size_t(y) * width + x) * channels]; }
};

// Creates missing parent folders; false (and a line on the error stream) when writing fails.
bool writePng(const std::string& path, const Image& image);
