#pragma once
// Hand-made TGA files for loader tests, including ones whose header lies about the size.
#include <cstdint>
#include <string>

// An uncompressed TGA header with an empty ID field, followed by the given pixel bytes.
inline std::string tga(uint32_t width, uint32_t height, int bitsPerPixel, const std::string& pixels)
{
    std::string bytes(18, '\0');
    bytes[2] = 2;  // uncompressed true-colour
    bytes[12] = char(width & 0xff);
    bytes[13] = char(width >> 8);
    bytes[14] = char(height & 0xff);
    bytes[15] = char(height >> 8);
    bytes[16] = char(bitsPerPixel);
    return bytes + pixels;
}
