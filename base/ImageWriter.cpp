/*
 * Turns an in-memory image into a PNG on disk. The target's folder is made first, then the file
 * and libpng's structures are opened, a pointer to each pixel row is gathered, and the encoder
 * passes them to libpng. A failure at the open or in the encoder ends in one false result and one
 * error line.
 */
#include "base/ImageWriter.h"

#include "base/PngWriteState.h"

#include <png.h>

#include <cstdio>
#include <filesystem>
#include <iostream>
#include <memory>

namespace {

int colorType(int channels)
{
    switch (channels) {
    case 1: return PNG_COLOR_TYPE_GRAY;
    case 2: return PNG_COLOR_TYPE_GRAY_ALPHA;
    case 4: return PNG_COLOR_TYPE_RGB_ALPHA;
    default: return PNG_COLOR_TYPE_RGB;
    }
}

bool encode(PngWriteState& s, const Image& image)
{
    // setjmp gives 0 on the first pass; an error in a libpng call below jumps back here with a
    // nonzero value.
    if (setjmp(png_jmpbuf(s.png)))
        return false;
    png_init_io(s.png, s.file);
    png_set_IHDR(s.png, s.info, static_cast<png_uint_32>(image.width), static_cast<png_uint_32>(image.height), 8,
                 colorType(image.channels), PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                 PNG_FILTER_TYPE_DEFAULT);
    png_write_info(s.png, s.info);
    png_write_image(s.png, s.rows.data());
    png_write_end(s.png, nullptr);
    return true;
}

} // namespace

bool writePng(const std::string& path, const Image& image)
{
    const std::filesystem::path target(path);
    // With an error code a folder that cannot be made does not throw; opening the file then fails
    // instead.
    std::error_code ec;
    if (target.has_parent_path())
        std::filesystem::create_directories(target.parent_path(), ec);

    PngWriteState s;
    bool ok = s.open(path.c_str());
    if (ok) {
        const size_t stride = size_t(image.width) * image.channels;
        for (int y = 0; y < image.height; ++y)
            s.rows.push_back(const_cast<png_bytep>(image.pixels.data() + stride * y));
        ok = encode(s, image);
    }
    if (!ok)
        std::cerr << "Could not write image " << path << std::endl;
    return ok;
}
