// Writes the fuzz targets' seed corpora: small valid inputs of every kind each loader takes,
// made by the project's own writers, so that the fuzzers start inside the formats.
// usage: fuzz-seeds DIR FONT
#include "base/ImageWriter.h"
#include "tests/support/TgaFixture.h"

#include <filesystem>
#include <fstream>
#include <iostream>
#include <string>

namespace {

void writeText(const std::filesystem::path& path, const std::string& bytes)
{
    // The stream is a temporary, so the file is flushed and closed by the end of this statement.
    // Binary mode keeps newlines and zero bytes as given.
    std::ofstream(path, std::ios::binary) << bytes;
}

Image gradient(int width, int height, int channels)
{
    Image image(width, height, channels);
    // The product wraps at 256: byte 7 is 259 % 256 = 3. As 37 is odd, the values repeat only
    // after 256 bytes.
    for (size_t i = 0; i < image.pixels.size(); ++i)
        image.pixels[i] = static_cast<uint8_t>(i * 37 % 256);
    return image;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 3) {
        std::cerr << "usage: fuzz-seeds DIR FONT" << std::endl;
        return 2;
    }
    const std::filesystem::path root = argv[1];
    for (const char* kind : {"png", "tga", "spline", "imageops", "glyph"})
        std::filesystem::create_directories(root / kind);

    // Tiny, thin and odd sizes in every channel count the writer has.
    const int sizes[][3] = {{1, 1, 3}, {1, 7, 1}, {7, 1, 2}, {3, 5, 4}, {16, 9, 3}};
    for (const auto& s : sizes)
        writePng((root / "png" / (std::to_string(s[0]) + "x" + std::to_string(s[1]) + "-" + std::to_string(s[2]) + ".png"))
                     .string(),
                 gradient(s[0], s[1], s[2]));

    // The pixel data must match the header: 2 * 3 texels of 3 bytes make 18 bytes.
    writeText(root / "tga" / "rgb-2x3.tga", tga(2, 3, 24, std::string(2 * 3 * 3, '\x40')));
    writeText(root / "tga" / "rgba-1x1.tga", tga(1, 1, 32, "\x10\x20\x30\x40"));
    writeText(root / "tga" / "grey-5x1.tga", tga(5, 1, 8, "\x00\x40\x80\xc0\xff"));

    // Each line holds ten numbers. The next seed keeps that count on its first line but uses an
    // exponent, a negative zero, nan and inf, and its second line stops after three.
    writeText(root / "spline" / "three.txt",
              "0 1 2 0 90 -10 1 1 1 3\n5.5 1 -2 0 45 0 1 1 1 1\n10 2 -4 0 0 0 1 1 1 3\n");
    writeText(root / "spline" / "odd.txt", "1e3 -0 .5 nan inf 1 1 1 1 2\n1 2 3\n");
    writeText(root / "spline" / "empty.txt", "");

    // The length is passed explicitly because the literal contains zero bytes; without it the
    // string would end at the first one and be empty.
    writeText(root / "imageops" / "one-texel", std::string("\x00\x00\x00\x00\x7f", 5));
    writeText(root / "imageops" / "odd-rgb", std::string("\x02\x04\x02\x01", 4) + std::string(64, '\x55'));
    writeText(root / "imageops" / "thin-grey", std::string("\x00\x1f\x00\x00", 4) + std::string(32, '\xaa'));

    // With an error code the copy reports failure instead of throwing, so the message can name the
    // font. Overwriting lets the program run again on the same folder. The other seeds are already
    // written by now and stay there if the copy fails.
    std::error_code error;
    std::filesystem::copy_file(argv[2], root / "glyph" / "font.ttf", std::filesystem::copy_options::overwrite_existing,
                               error);
    if (error) {
        std::cerr << "fuzz-seeds: cannot copy the font " << argv[2] << ": " << error.message() << std::endl;
        return 1;
    }
    return 0;
}
