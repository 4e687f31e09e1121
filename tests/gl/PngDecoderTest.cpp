/*
 * Writes small PNG files into a temporary directory, runs decodePng on them and compares the
 * pixels, the reported metadata or the captured console output. Well-formed input comes from a
 * PngFixture passed to writePngFixture, while most bad input is cut, altered or forged from the
 * bytes of one noisy picture. Gamma results depend on the process-wide SCREEN_GAMMA variable, so a
 * ScreenGammaEnv has to be alive while decodePng runs. The last test lowers the address space
 * limit and therefore does its work in a child process.
 */
#include "gl/PngDecoder.h"
#include "tests/gl/MemoryLimit.h"
#include "tests/gl/PngFixtures.h"
#include "tests/support/Capture.h"
#include "tests/support/Files.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <optional>

namespace {

// Sets or unsets SCREEN_GAMMA for one test and restores what was there.
class ScreenGammaEnv {
public:
    // A null value unsets the variable, which differs from setting it to an empty string.
    explicit ScreenGammaEnv(const char* value)
    {
        // The text is copied into the string before setenv or unsetenv runs, because either call
        // may invalidate the pointer that getenv returned.
        if (const char* old = std::getenv("SCREEN_GAMMA"))
            previous = old;
        if (value)
            setenv("SCREEN_GAMMA", value, 1);
        else
            unsetenv("SCREEN_GAMMA");
    }
    ~ScreenGammaEnv()
    {
        if (previous)
            setenv("SCREEN_GAMMA", previous->c_str(), 1);
        else
            unsetenv("SCREEN_GAMMA");
    }
    // A copy would restore the environment a second time, possibly over a later change.
    ScreenGammaEnv(const ScreenGammaEnv&) = delete;
    ScreenGammaEnv& operator=(const ScreenGammaEnv&) = delete;

private:
    // Empty when the variable did not exist before, in which case the destructor removes it again.
    std::optional<std::string> previous;
};

// One RGB pixel with three equal samples, relying on the fixture's default size of 1 x 1 and depth
// of 8 bits. A gamma of 0 writes no gAMA chunk.
PngFixture rgbSample(uint8_t value, double gamma)
{
    PngFixture f;
    f.rows = {value, value, value};
    f.gamma = gamma;
    return f;
}

// A 16 x 16 RGB picture that does not compress away, so that cutting the file loses image data.
std::string noisyPng(const TempDir& dir)
{
    PngFixture f;
    f.width = f.height = 16;
    // The samples start 13, 110, 207, 53; since 97 and 251 share no factor, a value comes back
    // only after 251 samples.
    for (int i = 0; i < 16 * 16 * 3; ++i)
        f.rows.push_back(uint8_t((i * 97 + 13) % 251));
    const std::string path = dir.file("noisy.png");
    writePngFixture(path, f);
    return readBytes(path);
}

} // namespace

// Each fixture is a single texel, so the expected pixel vector is just its three or four channels.
TEST(PngDecoder, NormalisesEveryColourTypeToEightBitRgbOrRgba)
{
    struct Case {
        const char* what;
        PngFixture fixture;
        int channels;
        std::vector<uint8_t> texel;
    };
    PngFixture grey;
    grey.colorType = PNG_COLOR_TYPE_GRAY;
    grey.rows = {77};
    PngFixture lowBitGrey = grey;
    lowBitGrey.bitDepth = 2;
    lowBitGrey.rows = {0x40};  // first 2-bit sample is 1 of 3
    PngFixture greyAlpha;
    greyAlpha.colorType = PNG_COLOR_TYPE_GRAY_ALPHA;
    greyAlpha.rows = {200, 50};
    PngFixture palette;
    palette.colorType = PNG_COLOR_TYPE_PALETTE;
    // The one sample is index 1, so the second palette entry is expected, with alpha 64 once
    // transparency is added.
    palette.palette = {{10, 20, 30}, {40, 50, 60}};
    palette.rows = {1};
    PngFixture paletteTrns = palette;
    paletteTrns.transparency = {255, 64};
    PngFixture sixteenBit;
    sixteenBit.bitDepth = 16;
    // Three big-endian samples, 0x1234, 0xabcd and 0xff00, of which the first byte of each is
    // expected to remain.
    sixteenBit.rows = {0x12, 0x34, 0xab, 0xcd, 0xff, 0x00};
    PngFixture rgba;
    rgba.colorType = PNG_COLOR_TYPE_RGB_ALPHA;
    rgba.rows = {1, 2, 3, 4};

    // In the low-bit case sample 1 of a maximum of 3 becomes 1 * 255 / 3 = 85.
    const Case cases[] = {
        {"grey becomes three equal channels", grey, 3, {77, 77, 77}},
        {"grey below 8 bits is scaled to 8", lowBitGrey, 3, {85, 85, 85}},
        {"grey with alpha keeps its alpha", greyAlpha, 4, {200, 200, 200, 50}},
        {"palette becomes RGB", palette, 3, {40, 50, 60}},
        {"palette transparency becomes alpha", paletteTrns, 4, {40, 50, 60, 64}},
        {"16-bit samples keep their high byte", sixteenBit, 3, {0x12, 0xab, 0xff}},
        {"RGBA passes through", rgba, 4, {1, 2, 3, 4}},
    };
    const ScreenGammaEnv noScreenGamma(nullptr);
    TempDir dir;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string path = dir.file("image.png");
        ASSERT_TRUE(writePngFixture(path, c.fixture));
        PngImage image;
        ASSERT_TRUE(decodePng(path, false, image));
        EXPECT_EQ(image.channels, c.channels);
        EXPECT_EQ(image.pixels, c.texel);
        // Depth and colour type describe the file, not the decoded pixels: the 16-bit case still
        // reports 16 although its pixels are bytes.
        EXPECT_EQ(image.bitDepth, c.fixture.bitDepth);
        EXPECT_EQ(image.colorType, c.fixture.colorType);
    }
}

// The fixture has a red row above a blue one, so the decoded bytes must begin with blue. This is
// the row order in which OpenGL takes texture data.
TEST(PngDecoder, StoresTheBottomRowFirst)
{
    PngFixture f;
    f.width = 2;
    f.height = 2;
    f.rows = {255, 0, 0, 255, 0, 0,  // top
              0, 0, 255, 0, 0, 255}; // bottom
    TempDir dir;
    const std::string path = dir.file("rows.png");
    ASSERT_TRUE(writePngFixture(path, f));
    PngImage image;
    ASSERT_TRUE(decodePng(path, false, image));
    EXPECT_EQ(image.width, 2u);
    EXPECT_EQ(image.height, 2u);
    const std::vector<uint8_t> expected = {0, 0, 255, 0, 0, 255, 255, 0, 0, 255, 0, 0};
    EXPECT_EQ(image.pixels, expected);
}

TEST(PngDecoder, AppliesTheFileGammaOnlyForSrgbTextures)
{
    struct Case {
        const char* what;
        double fileGamma;  // gAMA chunk, 0 for none
        bool srgb;
        const char* screenGamma;  // SCREEN_GAMMA, null for unset
        int expected;             // for the sample 128
    };
    const Case cases[] = {
        {"no sRGB flag: the chunk is ignored", 1.0, false, nullptr, 128},
        {"no sRGB flag with any screen gamma", 1.0, false, "1.8", 128},
        {"sRGB without a chunk", 0.0, true, nullptr, 128},
        // 255 * (128/255)^(1 / (1.0 * 2.2))
        {"sRGB, linear file, default screen 2.2", 1.0, true, nullptr, 186},
        {"sRGB, linear file, SCREEN_GAMMA 1", 1.0, true, "1.0", 128},
        // 255 * (128/255)^(1 / (0.5 * 1.0))
        {"sRGB, file gamma 0.5, SCREEN_GAMMA 1", 0.5, true, "1", 64},
    };
    TempDir dir;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Built before the decode and destroyed at the end of the iteration, so one case's setting
        // does not reach the next.
        const ScreenGammaEnv env(c.screenGamma);
        const std::string path = dir.file("gamma.png");
        ASSERT_TRUE(writePngFixture(path, rgbSample(128, c.fileGamma)));
        PngImage image;
        ASSERT_TRUE(decodePng(path, c.srgb, image));
        ASSERT_EQ(image.pixels.size(), 3u);
        // A tolerance of 1 absorbs rounding: the first formula gives about 186.4 and the second
        // about 64.3.
        EXPECT_NEAR(image.pixels[0], c.expected, 1);
    }
}

TEST(PngDecoder, ReportsBadFilesAndLeavesTheImageUntouched)
{
    TempDir dir;
    const std::string good = noisyPng(dir);
    std::string corrupt = good;
    // XOR with a non-zero value is certain to change the byte, and the middle of the file lies
    // well past the signature and header, in the image data.
    corrupt[corrupt.size() / 2] = char(corrupt[corrupt.size() / 2] ^ 0x5a);

    struct Case {
        const char* what;
        std::string bytes;
        const char* message;
    };
    // Input without a valid signature gets the first message; damage found later, while libpng
    // reads, gets the setjmp one. The forged header has a matching CRC, so its size is what causes
    // the failure.
    const Case cases[] = {
        {"not a PNG", "GIF89a, not a PNG at all", "Png signature check failed.\n"},
        {"shorter than a signature", "\x89PN", "Png signature check failed.\n"},
        {"truncated", good.substr(0, good.size() / 2), "PNG: setjmp failed\n"},
        {"corrupt image data", corrupt, "PNG: setjmp failed\n"},
        {"header beyond the size limit", forgePngSize(good, 100000, 100000), "PNG: setjmp failed\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string path = dir.write("bad.png", c.bytes);
        PngImage image;
        Capture capture;
        EXPECT_FALSE(decodePng(path, false, image));
        EXPECT_EQ(capture.stdout_(), c.message);
        EXPECT_EQ(capture.stderr_(), "");
        // A fresh PngImage has width 0 and no pixels, so any partial result of the failed decode
        // would show here.
        EXPECT_EQ(image.width, 0u);
        EXPECT_TRUE(image.pixels.empty());
    }
}

// A file that cannot be opened gives the same message as one with a wrong signature.
TEST(PngDecoder, AMissingFileFailsTheSignatureCheck)
{
    TempDir dir;
    PngImage image;
    Capture capture;
    EXPECT_FALSE(decodePng(dir.file("absent.png"), false, image));
    EXPECT_EQ(capture.stdout_(), "Png signature check failed.\n");
}

TEST(PngDecoderDeathTest, AForgedSizeWithinTheLimitFailsBeforeAllocating)
{
    // 16000 x 16000 RGB asks for 768 MB; with 256 MB of headroom only a check made before the
    // allocation still reports the setjmp failure (a failed allocation is silent).
    TempDir dir;
    const std::string path = dir.write("forged.png", forgePngSize(noisyPng(dir), 16000, 16000));
    // The limit would hamper the rest of the test process, so it is set in the child. Exit code 2
    // means the limit could not be set, 1 that the decode succeeded or printed something else, and
    // 0 is the pass. _Exit ends the child without running destructors, so its copy of dir does no
    // cleanup.
    EXPECT_EXIT(
        {
            if (!limitAddressSpace(size_t(256) << 20))
                std::_Exit(2);
            PngImage image;
            Capture capture;
            const bool decoded = decodePng(path, false, image);
            std::_Exit(!decoded && capture.stdout_() == "PNG: setjmp failed\n" ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "");
}
