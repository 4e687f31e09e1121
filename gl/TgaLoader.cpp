#include "gl/TgaLoader.h"

#include <epoxy/gl.h>

#include <filesystem>
#include <fstream>
#include <ostream>

namespace {

constexpr size_t kHeaderSize = 18;

uint32_t littleEndian16(const unsigned char* bytes)
{
    return uint32_t(bytes[0]) | uint32_t(bytes[1]) << 8;
}

// A failed image keeps its header size but falls back to the default formats and no pixels.
bool fail(const std::string& path, TgaImage& image, std::ostream& errors)
{
    image.format = GL_RGB;
    image.internalFormat = GL_RGB;
    image.pixels.clear();
    image.pixels.shrink_to_fit();
    errors << "image load failed: " << path << std::endl;
    return false;
}

} // namespace

bool readTga(const std::string& path, TgaImage& image, std::ostream& errors)
{
    image = TgaImage{};
    std::ifstream file(path, std::ios::binary);
    unsigned char header[kHeaderSize] = {};
    if (!file || !file.read(reinterpret_cast<char*>(header), kHeaderSize))
        return fail(path, image, errors);
    image.width = littleEndian16(header + 12);
    image.height = littleEndian16(header + 14);
    image.bitsPerPixel = header[16];

    switch (image.bitsPerPixel) {
    case 8:
        // No single-channel sRGB format exists in core GL: one byte per texel is uploaded as a
        // plain red channel, whatever the sRGB flag says.
        image.format = GL_RED;
        image.internalFormat = GL_R8;
        break;
    case 24:
        image.format = GL_BGR;
        image.internalFormat = GL_RGB;
        break;
    case 32:
        image.format = GL_BGRA;
        image.internalFormat = GL_RGBA;
        break;
    default:
        return fail(path, image, errors);
    }
    if (image.width == 0 || image.height == 0)
        return fail(path, image, errors);

    // The header is outside input: the file must hold the bytes it promises before any are
    // allocated.
    const uint64_t size = uint64_t(image.bitsPerPixel / 8) * image.width * image.height;
    std::error_code ec;
    const uintmax_t fileSize = std::filesystem::file_size(path, ec);
    if (ec || fileSize < kHeaderSize || fileSize - kHeaderSize < size)
        return fail(path, image, errors);

    image.pixels.resize(size);
    if (!file.read(reinterpret_cast<char*>(image.pixels.data()), static_cast<std::streamsize>(size)))
        return fail(path, image, errors);
    return true;
}
