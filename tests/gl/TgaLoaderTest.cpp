/*
 * Checks readTga against small images written to a temporary directory. Good ones must come back
 * byte for byte with the GL formats of their depth; bad ones must return false and print one fixed
 * line naming the path. Where that line is compared, a Capture is created before the call, since
 * it has to be in place when the loader prints. The last test runs the loader in a child process
 * with little address space.
 */
#include "gl/TgaLoader.h"
#include "tests/gl/MemoryLimit.h"
#include "tests/support/Capture.h"
#include "tests/support/TempDir.h"
#include "tests/support/TgaFixture.h"

#include <epoxy/gl.h>
#include <gtest/gtest.h>

#include <cstdlib>

namespace {

std::vector<uint8_t> asBytes(const std::string& s)
{
    return {s.begin(), s.end()};
}

} // namespace

TEST(TgaLoader, ReadsPixelsInFileOrderWithTheFormatsOfTheirDepth)
{
    struct Case {
        int bitsPerPixel;
        std::string pixels;  // 2 x 2 texels
        GLenum format;
        GLenum internalFormat;
    };
    // The bytes count upwards, so a swapped channel or a flipped row would change the comparison.
    // Each string holds 2 x 2 texels times the bytes per pixel: 12, 16 and 4.
    const Case cases[] = {
        {24, std::string("\x01\x02\x03\x04\x05\x06\x07\x08\x09\x0a\x0b\x0c", 12), GL_BGR, GL_RGB},
        {32, std::string("\x01\x02\x03\x04\x05\x06\x07\x08\x09\x0a\x0b\x0c\x0d\x0e\x0f\x10", 16), GL_BGRA, GL_RGBA},
        {8, std::string("\x01\x02\x03\x04", 4), GL_RED, GL_R8},
    };
    TempDir dir;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.bitsPerPixel);
        const std::string path = dir.write("image.tga", tga(2, 2, c.bitsPerPixel, c.pixels));
        TgaImage image;
        ASSERT_TRUE(readTga(path, image));
        EXPECT_EQ(image.width, 2u);
        EXPECT_EQ(image.height, 2u);
        EXPECT_EQ(image.bitsPerPixel, c.bitsPerPixel);
        EXPECT_EQ(image.format, c.format);
        EXPECT_EQ(image.internalFormat, c.internalFormat);
        EXPECT_EQ(image.pixels, asBytes(c.pixels));
    }
}

TEST(TgaLoader, RejectsBadHeadersAndShortFiles)
{
    struct Case {
        const char* what;
        std::string bytes;
        uint32_t width;  // as read from the header
    };
    // At 24 bits a 2 x 2 image needs 12 bytes, so 11 are one too few. Ten bytes of header end
    // before the width field of the TGA layout, hence the expected width 0 although the header was
    // made for 2.
    const Case cases[] = {
        {"16 bits per pixel", tga(1, 1, 16, "ab"), 1},
        {"zero width", tga(0, 4, 24, ""), 0},
        {"zero height", tga(4, 0, 24, ""), 4},
        {"pixel data cut short", tga(2, 2, 24, std::string(11, 'x')), 2},
        {"header promising 12 GB", tga(65535, 65535, 24, "abcd"), 65535},
        {"header cut short", tga(2, 2, 24, "").substr(0, 10), 0},
    };
    TempDir dir;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string path = dir.write("bad.tga", c.bytes);
        TgaImage image;
        Capture capture;
        EXPECT_FALSE(readTga(path, image));
        EXPECT_EQ(capture.stderr_(), "image load failed: " + path + "\n");
        EXPECT_EQ(capture.stdout_(), "");
        EXPECT_TRUE(image.pixels.empty());
        // A failed face is still allocated by the skybox: header size, default formats.
        EXPECT_EQ(image.width, c.width);
        EXPECT_EQ(image.format, GLenum(GL_RGB));
        EXPECT_EQ(image.internalFormat, GLenum(GL_RGB));
    }
}

TEST(TgaLoader, AMissingFileReportsItsPath)
{
    TempDir dir;
    const std::string path = dir.file("absent.tga");
    TgaImage image;
    Capture capture;
    EXPECT_FALSE(readTga(path, image));
    EXPECT_EQ(capture.stderr_(), "image load failed: " + path + "\n");
    EXPECT_EQ(image.width, 0u);
    EXPECT_EQ(image.height, 0u);
}

TEST(TgaLoaderDeathTest, AForgedSizeFailsBeforeAllocating)
{
    // 10000 x 10000 x 3 bytes is 300 MB; with 64 MB of headroom the allocation itself would
    // throw, so only a size check made first ends in the report.
    TempDir dir;
    const std::string path = dir.write("forged.tga", tga(10000, 10000, 24, "abcd"));
    // The statement runs in a child process, so the address limit never reaches the other tests.
    // Its exit code tells the outcomes apart: 2 if the limit could not be set, 1 if the result or
    // report was wrong, 0 for success.
    EXPECT_EXIT(
        {
            if (!limitAddressSpace(size_t(64) << 20))
                std::_Exit(2);
            TgaImage image;
            Capture capture;
            const bool read = readTga(path, image);
            std::_Exit(!read && capture.stderr_() == "image load failed: " + path + "\n" ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "");
}
