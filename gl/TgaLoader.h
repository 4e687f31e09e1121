#pragma once
// Reads uncompressed TGA files (8, 24 or 32 bits per pixel, empty ID field) into memory.
// The texture loader and the skybox upload the result; rows stay in file order.
#include <cstdint>
#include <iostream>
#include <string>
#include <vector>

struct TgaImage {
    uint32_t width = 0;   // from the header, kept even when the pixels are rejected
    uint32_t height = 0;
    int bitsPerPixel = 0;
    unsigned int format = 0;          // pixel format of `pixels`; GL_RGB unless the load succeeded
    unsigned int internalFormat = 0;  // the matching internal format; GL_RGB unless it succeeded
    std::vector<uint8_t> pixels;
};

// False after writing "image load failed: " + path to `errors` (the error stream unless told
// otherwise).
bool readTga(const std::string& path, TgaImage& image, std::ostream& errors = std::cerr);
