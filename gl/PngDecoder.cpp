#include "gl/PngDecoder.h"

#include <png.h>

#include <csetjmp>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <ostream>
#include <new>

namespace {

constexpr png_uint_32 kMaxDimension = 16384;
// zlib's largest possible compression ratio: no honest file expands by more than this.
constexpr uint64_t kMaxDeflateRatio = 1032;
constexpr double kDefaultScreenGamma = 2.2;
constexpr double kGammaChunkScale = 0.00001;

// Everything the decode owns lives here, in the caller's frame: a libpng error longjmps out
// of readPng, which must therefore hold nothing that needs a destructor.
struct ReadState {
    FILE* file = nullptr;
    uint64_t fileSize = 0;
    png_structp png = nullptr;
    png_infop info = nullptr;
    std::vector<uint8_t> pixels;
    std::vector<png_bytep> rows;
    png_uint_32 width = 0;
    png_uint_32 height = 0;
    int bitDepth = 0;
    int colorType = 0;
    int channels = 0;

    ~ReadState()
    {
        if (png)
            png_destroy_read_struct(&png, info ? &info : nullptr, nullptr);
        if (file)
            std::fclose(file);
    }
};

// libpng's own handlers print with fprintf; ours stay silent and leave the report to the
// error-return point.
void onPngError(png_structp png, png_const_charp)
{
    png_longjmp(png, 1);
}

void onPngWarning(png_structp, png_const_charp) {}

double screenGamma()
{
    const char* value = std::getenv("SCREEN_GAMMA");
    return value ? std::atof(value) : kDefaultScreenGamma;
}

// Row i points at storage row height - 1 - i, so the file's first row lands last (bottom-up).
bool allocateRows(ReadState& s, size_t rowBytes)
{
    try {
        s.pixels.resize(rowBytes * s.height);
        s.rows.resize(s.height);
    } catch (const std::bad_alloc&) {
        return false;
    }
    for (png_uint_32 i = 0; i < s.height; ++i)
        s.rows[i] = s.pixels.data() + rowBytes * (s.height - 1 - i);
    return true;
}

// The setjmp frame: only trivially destructible locals, nothing read after a longjmp.
bool readPng(ReadState& s, bool srgb, std::ostream& report)
{
    if (setjmp(png_jmpbuf(s.png))) {
        report << "PNG: setjmp failed\n";
        return false;
    }
    png_init_io(s.png, s.file);
    png_set_sig_bytes(s.png, 8);
    png_set_user_limits(s.png, kMaxDimension, kMaxDimension);
    png_read_info(s.png, s.info);
    png_get_IHDR(s.png, s.info, &s.width, &s.height, &s.bitDepth, &s.colorType, nullptr, nullptr, nullptr);

    // A header is outside input: image data that the file is too small to hold is a forgery
    // (or a truncation), caught before the pixel storage is allocated.
    if (uint64_t(png_get_rowbytes(s.png, s.info)) * s.height > s.fileSize * kMaxDeflateRatio)
        png_error(s.png, "image data larger than the file can hold");

    const double screen = screenGamma();
    png_fixed_point fileGammaFixed = 0;
    const double fileGamma = srgb && png_get_gAMA_fixed(s.png, s.info, &fileGammaFixed)
                                 ? fileGammaFixed * kGammaChunkScale
                                 : 1.0 / screen;
    png_set_gamma(s.png, screen, fileGamma);

    // Every image becomes 8-bit RGB or RGBA.
    if (s.colorType == PNG_COLOR_TYPE_PALETTE)
        png_set_palette_to_rgb(s.png);
    if (s.colorType == PNG_COLOR_TYPE_GRAY && s.bitDepth < 8)
        png_set_expand_gray_1_2_4_to_8(s.png);
    if (png_get_valid(s.png, s.info, PNG_INFO_tRNS))
        png_set_tRNS_to_alpha(s.png);
    if (s.bitDepth == 16)
        png_set_strip_16(s.png);
    if (s.colorType == PNG_COLOR_TYPE_GRAY || s.colorType == PNG_COLOR_TYPE_GRAY_ALPHA)
        png_set_gray_to_rgb(s.png);

    png_read_update_info(s.png, s.info);
    if (!allocateRows(s, png_get_rowbytes(s.png, s.info)))
        return false;
    png_read_image(s.png, s.rows.data());
    png_read_end(s.png, nullptr);
    s.channels = png_get_channels(s.png, s.info);
    return true;
}

} // namespace

bool decodePng(const std::string& path, bool srgb, PngImage& image, std::ostream& report)
{
    ReadState s;
    std::error_code ec;
    s.fileSize = std::filesystem::file_size(path, ec);
    s.file = std::fopen(path.c_str(), "rb");
    // A file that cannot be opened has no signature to pass the check.
    png_byte signature[8] = {};
    if (!s.file || std::fread(signature, 1, sizeof signature, s.file) != sizeof signature ||
        png_sig_cmp(signature, 0, sizeof signature) != 0) {
        report << "Png signature check failed.\n";
        return false;
    }

    s.png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, onPngError, onPngWarning);
    if (s.png)
        s.info = png_create_info_struct(s.png);
    if (!s.info) {
        report << "PNG out of memory\n";
        return false;
    }
    if (!readPng(s, srgb, report))
        return false;

    image.width = s.width;
    image.height = s.height;
    image.bitDepth = s.bitDepth;
    image.colorType = s.colorType;
    image.channels = s.channels;
    image.pixels = std::move(s.pixels);
    return true;
}
