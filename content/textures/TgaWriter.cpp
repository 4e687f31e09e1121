/*
 * Turns an RGB picture into the bytes of a TGA file and puts them on disk. The encoder builds the
 * whole file in memory, a zeroed header first and the reordered texels after it. The writer makes
 * the folder, streams those bytes out in one call and judges success only once the file is closed.
 */
#include "content/textures/TgaWriter.h"

#include <cassert>
#include <filesystem>
#include <fstream>
#include <iostream>

namespace {

constexpr size_t HeaderSize = 18;
constexpr uint8_t UncompressedTrueColour = 2;
// Descriptor bit 5: rows run top to bottom. The engine ignores it; it makes other viewers
// show the face the way round the engine reads it (row 0 first).
constexpr uint8_t TopLeftOrigin = 0x20;

void putU16(std::vector<uint8_t>& bytes, size_t offset, int value)
{
    // Low byte first, as TGA headers store numbers: 512 becomes 0x00, 0x02.
    bytes[offset] = uint8_t(value & 0xff);
    bytes[offset + 1] = uint8_t((value >> 8) & 0xff);
}

} // namespace

std::vector<uint8_t> encodeTga(const Image& image)
{
    assert(image.channels == 3 && "encodeTga(): only RGB images are written");
    assert(image.width > 0 && image.width <= 0xffff && image.height > 0 && image.height <= 0xffff &&
           "encodeTga(): size does not fit the header");
    std::vector<uint8_t> bytes(HeaderSize, 0);
    bytes[2] = UncompressedTrueColour;
    putU16(bytes, 12, image.width);
    putU16(bytes, 14, image.height);
    bytes[16] = 24;
    bytes[17] = TopLeftOrigin;

    bytes.reserve(HeaderSize + image.pixels.size());
    for (size_t i = 0; i + 2 < image.pixels.size(); i += 3) {
        bytes.push_back(image.pixels[i + 2]);
        bytes.push_back(image.pixels[i + 1]);
        bytes.push_back(image.pixels[i]);
    }
    return bytes;
}

bool writeTga(const std::string& path, const Image& image)
{
    const std::filesystem::path target(path);
    // Taking an error code keeps a failed folder creation from throwing; if the folder is still
    // missing, the stream fails to open and the check below reports it.
    std::error_code ec;
    if (target.has_parent_path())
        std::filesystem::create_directories(target.parent_path(), ec);

    const std::vector<uint8_t> bytes = encodeTga(image);
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    // Closing flushes the buffer, so a late error such as a full disk shows on the stream before
    // it is tested.
    out.close();
    if (!out) {
        std::cerr << "Could not write image " << path << std::endl;
        return false;
    }
    return true;
}
