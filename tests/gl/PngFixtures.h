#pragma once
// Writes the PNG fixtures that content/ImageWriter.h cannot: palettes with transparency,
// 16-bit and low-bit-depth samples and gAMA chunks, through libpng's write API. Also forges
// header sizes for the hostile-input tests.
#include "base/PngWriteState.h"

#include <png.h>
#include <zlib.h>

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

struct PngFixture {
    int width = 1;
    int height = 1;
    int colorType = PNG_COLOR_TYPE_RGB;
    int bitDepth = 8;
    std::vector<uint8_t> rows;  // packed as the file stores them (16-bit big-endian), top row first
    std::vector<png_color> palette;
    std::vector<png_byte> transparency;  // tRNS alpha per palette entry
    double gamma = 0.0;                  // gAMA chunk value; 0 writes none
};

namespace pngfixture {

inline bool encode(PngWriteState& s, const PngFixture& f)
{
    if (setjmp(png_jmpbuf(s.png)))
        return false;
    png_init_io(s.png, s.file);
    png_set_IHDR(s.png, s.info, png_uint_32(f.width), png_uint_32(f.height), f.bitDepth, f.colorType,
                 PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    if (!f.palette.empty())
        png_set_PLTE(s.png, s.info, f.palette.data(), int(f.palette.size()));
    if (!f.transparency.empty())
        png_set_tRNS(s.png, s.info, f.transparency.data(), int(f.transparency.size()), nullptr);
    if (f.gamma > 0.0)
        png_set_gAMA(s.png, s.info, f.gamma);
    png_write_info(s.png, s.info);
    png_write_image(s.png, s.rows.data());
    png_write_end(s.png, nullptr);
    return true;
}

} // namespace pngfixture

inline bool writePngFixture(const std::string& path, const PngFixture& f)
{
    PngWriteState s;
    if (!s.open(path.c_str()))
        return false;
    const size_t stride = f.rows.size() / size_t(f.height);
    for (int y = 0; y < f.height; ++y)
        s.rows.push_back(const_cast<png_bytep>(f.rows.data() + stride * size_t(y)));
    return pngfixture::encode(s, f);
}

// The file's bytes with the IHDR size replaced and the chunk's CRC made valid again, so that
// only the size is wrong.
inline std::string forgePngSize(std::string bytes, uint32_t width, uint32_t height)
{
    const auto putBigEndian = [&bytes](size_t at, uint32_t value) {
        for (int i = 0; i < 4; ++i)
            bytes[at + size_t(i)] = char((value >> (24 - 8 * i)) & 0xff);
    };
    putBigEndian(16, width);  // after the signature, the IHDR length and its type
    putBigEndian(20, height);
    const uLong crc = crc32(0, reinterpret_cast<const Bytef*>(bytes.data() + 12), 17);
    putBigEndian(29, uint32_t(crc));
    return bytes;
}
