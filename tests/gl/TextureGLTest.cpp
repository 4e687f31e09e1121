/*
 * Checks Texture and TextureRegistry by uploading small known pictures and float arrays, then
 * reading formats, parameters and texels back from GL. File cases first write their input to a
 * temporary directory, and a Capture made before the load collects what it prints. The query
 * helpers work on unit 15 and clear it afterwards, which leaves the units named by the tests free
 * to be checked for leftover bindings. GL errors, the active unit and the global textureRegistry
 * outlive a test, so several tests end by checking or restoring them.
 */
#include "base/GLCheck.h"
#include "gl/ColourGrid.h"
#include "gl/MatrixMipmaps.h"
#include "gl/ShaderProgram.h"
#include "gl/Texture.h"
#include "gl/TextureRegistry.h"
#include "tests/gl/PngFixtures.h"
#include "tests/support/Capture.h"
#include "tests/support/Files.h"
#include "tests/support/Readback.h"
#include "tests/support/TempDir.h"
#include "tests/support/TgaFixture.h"

#include <epoxy/gl.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <stdexcept>

namespace {

// Queries on a scratch unit (15) that no test texture uses, leaving it empty.
GLint levelParameter(GLuint texture, GLint level, GLenum parameter, GLenum target = GL_TEXTURE_2D)
{
    // Unit 15 stays active after the call, as it does in the two helpers below; code that depends
    // on another unit has to select it again.
    glActiveTexture(GL_TEXTURE15);
    glBindTexture(target, texture);
    GLint value = 0;
    glGetTexLevelParameteriv(target, level, parameter, &value);
    glBindTexture(target, 0);
    return value;
}

GLint textureParameter(GLuint texture, GLenum parameter)
{
    glActiveTexture(GL_TEXTURE15);
    glBindTexture(GL_TEXTURE_2D, texture);
    GLint value = 0;
    glGetTexParameteriv(GL_TEXTURE_2D, parameter, &value);
    glBindTexture(GL_TEXTURE_2D, 0);
    return value;
}

std::vector<float> readFloats(GLuint texture, GLenum format, size_t count, GLenum target = GL_TEXTURE_2D)
{
    // glGetTexImage writes the whole of level 0 whatever the size of the vector, so count must
    // cover width x height x components.
    std::vector<float> values(count);
    glActiveTexture(GL_TEXTURE15);
    glBindTexture(target, texture);
    glGetTexImage(target, 0, format, GL_FLOAT, values.data());
    glBindTexture(target, 0);
    return values;
}

GLuint boundOnUnit(int unit, GLenum binding = GL_TEXTURE_BINDING_2D)
{
    // The queried unit remains active on return. A result of 0 means that nothing is bound there.
    glActiveTexture(GL_TEXTURE0 + GLenum(unit));
    GLint name = 0;
    glGetIntegerv(binding, &name);
    return GLuint(name);
}

// Drivers answer with the format as requested or with the sized format they chose for it.
struct Format {
    GLenum requested;
    GLenum sized;
};

bool hasFormat(GLint actual, Format expected)
{
    return GLenum(actual) == expected.requested || GLenum(actual) == expected.sized;
}

std::array<int, 4> texel(const Image& image, int x, int y)
{
    // Reads four bytes, so the image needs four channels; with three, the last value would belong
    // to the next pixel or lie past the end.
    const uint8_t* p = image.at(x, y);
    return {p[0], p[1], p[2], p[3]};
}

Texture loadFile(const std::string& path, bool srgb = false, int unit = 0)
{
    return Texture(path, "diffuse", "TestTexture", unit, GL_TEXTURE_2D, GL_REPEAT, GL_NEAREST, GL_NEAREST, false,
                   srgb);
}

// A 2 x 2 picture: top row red, blue; bottom row green, white.
Image quadrants(int channels)
{
    Image image(2, 2, channels);
    const uint8_t colours[4][4] = {{255, 0, 0, 255}, {0, 0, 255, 255}, {0, 255, 0, 255}, {255, 255, 255, 255}};
    // i runs along the rows: i = 2 is column 0, row 1, the green texel. With three channels the
    // alpha value is left out.
    for (int i = 0; i < 4; ++i)
        for (int c = 0; c < channels; ++c)
            image.at(i % 2, i / 2)[c] = colours[i][c];
    return image;
}

} // namespace

TEST(TextureGL, FileTexturesTakeTheFormatsOfTheirSource)
{
    TempDir dir;
    PngFixture grey;
    grey.colorType = PNG_COLOR_TYPE_GRAY;
    grey.rows = {77};
    PngFixture palette;
    palette.colorType = PNG_COLOR_TYPE_PALETTE;
    palette.palette = {{10, 20, 30}, {40, 50, 60}};
    // One alpha per palette entry. The single pixel has index 1, so it decodes to 40, 50, 60 with
    // alpha 64.
    palette.transparency = {255, 64};
    palette.rows = {1};
    PngFixture sixteenBit;
    sixteenBit.bitDepth = 16;
    // Three big-endian 16-bit samples. The 8-bit texture keeps their high bytes, 0x12, 0xab and
    // 0xff.
    sixteenBit.rows = {0x12, 0x34, 0xab, 0xcd, 0xff, 0x00};
    ASSERT_TRUE(writePngFixture(dir.file("grey.png"), grey));
    ASSERT_TRUE(writePngFixture(dir.file("palette.png"), palette));
    ASSERT_TRUE(writePngFixture(dir.file("sixteen.png"), sixteenBit));
    // The bytes are blue 30, green 20, red 10, and should come back as 10, 20, 30.
    dir.write("bgr.tga", tga(1, 1, 24, std::string("\x1e\x14\x0a", 3)));
    dir.write("bgra.tga", tga(1, 1, 32, std::string("\x1e\x14\x0a\x4d", 4)));
    dir.write("red.tga", tga(1, 1, 8, std::string("\x63", 1)));

    struct Case {
        const char* file;
        bool srgb;
        Format internalFormat;
        std::array<int, 4> texel;  // -1: not compared (sRGB storage)
    };
    // Two files appear both with and without sRGB: the flag must change the internal format while
    // the source stays the same.
    const Case cases[] = {
        {"grey.png", false, {GL_RGB, GL_RGB8}, {77, 77, 77, 255}},
        {"palette.png", false, {GL_RGBA, GL_RGBA8}, {40, 50, 60, 64}},
        {"palette.png", true, {GL_SRGB_ALPHA, GL_SRGB8_ALPHA8}, {-1, -1, -1, -1}},
        {"sixteen.png", false, {GL_RGB, GL_RGB8}, {0x12, 0xab, 0xff, 255}},
        {"bgr.tga", false, {GL_RGB, GL_RGB8}, {10, 20, 30, 255}},
        {"bgr.tga", true, {GL_SRGB, GL_SRGB8}, {-1, -1, -1, -1}},
        // BGRA data into an RGB texture: the alpha byte 77 is dropped.
        {"bgra.tga", false, {GL_RGB, GL_RGB8}, {10, 20, 30, 255}},
        {"red.tga", false, {GL_R8, GL_R8}, {99, 0, 0, 255}},
    };
    for (const Case& c : cases) {
        // The file name alone would not tell the two runs of palette.png or bgr.tga apart.
        SCOPED_TRACE(std::string(c.file) + (c.srgb ? " sRGB" : ""));
        Capture capture;
        // Loads through unit 3, so the check below can show that the constructor unbinds the
        // texture from the unit it used.
        const Texture texture = loadFile(dir.file(c.file), c.srgb, 3);
        EXPECT_EQ(capture.stdout_() + capture.stderr_(), "");
        EXPECT_EQ(texture.width, 1u);
        EXPECT_EQ(texture.height, 1u);
        EXPECT_TRUE(hasFormat(levelParameter(texture.id, 0, GL_TEXTURE_INTERNAL_FORMAT), c.internalFormat));
        if (c.texel[0] >= 0) {
            EXPECT_EQ(texel(readTexture(texture.id), 0, 0), c.texel);
        }
        EXPECT_EQ(boundOnUnit(3), 0u);
        EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
    }
}

TEST(TextureGL, PngKeepsItsTopRowOnTopAndTgaRowsStayInFileOrder)
{
    TempDir dir;
    ASSERT_TRUE(writePng(dir.file("quadrants.png"), quadrants(3)));
    // TGA rows in file order: the first row (green, white) becomes GL row 0, the bottom.
    const std::string bgrRows("\x00\xff\x00\xff\xff\xff" "\x00\x00\xff\xff\x00\x00", 12);
    // The pixel string contains zero bytes, so it is built with its length, 2 x 2 x 3 = 12;
    // without it the string would end at the first byte.
    dir.write("quadrants.tga", tga(2, 2, 24, bgrRows));
    for (const char* file : {"quadrants.png", "quadrants.tga"}) {
        SCOPED_TRACE(file);
        const Texture texture = loadFile(dir.file(file));
        // The read-back has four channels, hence quadrants(4). Both files must give the same
        // picture even though their rows are stored in opposite orders.
        EXPECT_EQ(readTexture(texture.id).pixels, quadrants(4).pixels);
    }
}

TEST(TextureGL, OddWidthRgbRowsUploadTightlyPackedAndAlignmentIsRestored)
{
    TempDir dir;
    // A row is 5 x 3 = 15 bytes, a multiple of neither 4 nor 8, so any row padding assumed by the
    // upload would shift the second and third rows.
    Image image(5, 3, 3);
    for (size_t i = 0; i < image.pixels.size(); ++i)
        image.pixels[i] = uint8_t(i * 7 + 1);
    ASSERT_TRUE(writePng(dir.file("odd.png"), image));

    // 8 is neither GL's default of 4 nor the tight 1, so finding it afterwards shows that the
    // loader restores the caller's value and not a fixed one.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 8);
    const Texture texture = loadFile(dir.file("odd.png"));
    GLint alignment = 0;
    glGetIntegerv(GL_UNPACK_ALIGNMENT, &alignment);
    EXPECT_EQ(alignment, 8);
    // Back to GL's default for the tests that follow.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 4);

    const Image back = readTexture(texture.id);
    // Fatal checks, since the loop below reads texels on the strength of these sizes.
    ASSERT_EQ(back.width, 5);
    ASSERT_EQ(back.height, 3);
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 5; ++x) {
            const uint8_t* p = image.at(x, y);
            EXPECT_EQ(texel(back, x, y), (std::array<int, 4>{p[0], p[1], p[2], 255})) << x << ", " << y;
        }
}

TEST(TextureGL, LoadFailuresAreReportedAndLeaveAnEmptyTextureWithItsParameters)
{
    TempDir dir;
    ASSERT_TRUE(writePng(dir.file("valid.png"), quadrants(3)));
    const std::string png = readBytes(dir.file("valid.png"));
    // The contents are a valid PNG here and in image.bmp, so the refusal comes from the extension
    // alone, and its case counts.
    dir.write("image.PNG", png);
    dir.write("image.bmp", png);
    dir.write("notpng.png", "this is not a PNG");
    // The end chunk of a PNG takes 12 bytes, so cutting 20 also damages the chunk before it.
    dir.write("truncated.png", png.substr(0, png.size() - 20));
    dir.write("forged.png", forgePngSize(png, 20000, 20000));
    // Declares 60000 x 60000 x 4 bytes, about 14.4 billion and more than 32 bits can count, but
    // carries four.
    dir.write("forged.tga", tga(60000, 60000, 32, "abcd"));

    struct Case {
        const char* file;
        // Functions rather than strings, because the messages contain a path that is known only
        // once the directory exists.
        std::function<std::string(const std::string& path)> out;
        std::function<std::string(const std::string& path)> err;
    };
    const auto none = [](const std::string&) { return std::string(); };
    const auto setjmpFailed = [](const std::string&) { return std::string("PNG: setjmp failed\n"); };
    // PNG and file type failures are printed to stdout, the TGA failure to stderr. Both streams
    // are compared in full, so an extra line fails too.
    const Case cases[] = {
        {"absent.png", [](const std::string& p) { return "Texture file " + p + " not found.\n"; }, none},
        {"image.PNG", [](const std::string& p) { return "Error: File: " + p + " - Type not supported!\n"; }, none},
        {"image.bmp", [](const std::string& p) { return "Error: File: " + p + " - Type not supported!\n"; }, none},
        {"notpng.png", [](const std::string&) { return std::string("Png signature check failed.\n"); }, none},
        {"truncated.png", setjmpFailed, none},
        {"forged.png", setjmpFailed, none},
        {"forged.tga", none, [](const std::string& p) { return "image load failed: " + p + "\n"; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        const std::string path = dir.file(c.file);
        Capture capture;
        // The wrap mode and the minifying filter, which comes last of the two filters, differ from
        // GL's defaults, so reading them back proves that they were set despite the failed load.
        const Texture texture = Texture(path, "diffuse", "Broken", 2, GL_TEXTURE_2D, GL_CLAMP_TO_EDGE, GL_LINEAR,
                                        GL_LINEAR_MIPMAP_LINEAR, false, false);
        EXPECT_EQ(capture.stdout_(), c.out(path));
        EXPECT_EQ(capture.stderr_(), c.err(path));
        // A failed load still yields a real texture name that can be bound; it merely has no
        // image.
        EXPECT_NE(texture.id, 0u);
        EXPECT_EQ(texture.width, 0u);
        EXPECT_EQ(texture.height, 0u);
        EXPECT_EQ(levelParameter(texture.id, 0, GL_TEXTURE_WIDTH), 0);
        EXPECT_EQ(textureParameter(texture.id, GL_TEXTURE_WRAP_S), GL_CLAMP_TO_EDGE);
        EXPECT_EQ(textureParameter(texture.id, GL_TEXTURE_MIN_FILTER), GL_LINEAR_MIPMAP_LINEAR);
        EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
    }
}

TEST(TextureGL, HeightmapRegistersItsNormalTextureOnTheNextUnit)
{
    // A test that loaded the shipped terrain before this one left its normals registered: they
    // are set aside for this test and put back after it.
    std::unique_ptr<Texture> shipped;
    if (auto it = textureRegistry.textures.find("heightmapNormalTexture"); it != textureRegistry.textures.end()) {
        // The pointer is moved out before the entry is erased; otherwise erasing would destroy the
        // texture. The entry has to go because the registry keeps the first texture under a name.
        shipped = std::move(it->second);
        textureRegistry.textures.erase(it);
    }
    TempDir dir;
    // 4 x 3 grey heights rising to the right.
    Image heights(4, 3, 1);
    // Columns hold 50, 90, 130 and 170, the same in each row, so the ground slopes along x alone.
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 4; ++x)
            heights.at(x, y)[0] = uint8_t(50 + 40 * x);
    ASSERT_TRUE(writePng(dir.file("terrainHeightmap.png"), heights));

    const Texture texture(dir.file("terrainHeightmap.png"), "heightmap", "HeightMap", 3, GL_TEXTURE_2D, GL_REPEAT,
                          GL_LINEAR, GL_LINEAR, false, false);
    ASSERT_EQ(texture.normals.size(), 3u * 4 * 3);
    // Fatal, because get() throws for a name that is not registered.
    ASSERT_EQ(textureRegistry.textures.count("heightmapNormalTexture"), 1u);
    const Texture* normals = textureRegistry.get("heightmapNormalTexture");
    EXPECT_EQ(normals->unit, 4);
    EXPECT_EQ(normals->type, "heightmapNormal");
    EXPECT_EQ(normals->name, "HeightMapNormal");
    EXPECT_EQ(normals->width, 4u);
    EXPECT_EQ(normals->height, 3u);
    EXPECT_EQ(levelParameter(normals->id, 0, GL_TEXTURE_INTERNAL_FORMAT), GL_RGB32F);
    EXPECT_EQ(levelParameter(normals->id, 1, GL_TEXTURE_WIDTH), 2);  // mipmaps generated
    EXPECT_EQ(textureParameter(normals->id, GL_TEXTURE_MIN_FILTER), GL_LINEAR_MIPMAP_LINEAR);
    // Exact comparison works because GL_RGB32F stores the floats unrounded.
    EXPECT_EQ(readFloats(normals->id, GL_RGB, texture.normals.size()), texture.normals);
    // The interior texels lean away from the rise.
    EXPECT_LT(texture.normals[(1 * 4 + 1) * 3], 0.0f);
    EXPECT_EQ(boundOnUnit(4), 0u);
    // Clears the name, so that the count of 0 expected after the TGA load means something.
    textureRegistry.textures.erase("heightmapNormalTexture");

    // The flag only counts for PNG files.
    dir.write("otherHeightmap.tga", tga(1, 1, 24, "abc"));
    const Texture fromTga(dir.file("otherHeightmap.tga"), "heightmap", "HeightMap", 3, GL_TEXTURE_2D, GL_REPEAT,
                          GL_LINEAR, GL_LINEAR, false, false);
    EXPECT_TRUE(fromTga.normals.empty());
    EXPECT_EQ(textureRegistry.textures.count("heightmapNormalTexture"), 0u);

    // A heightmap that cannot be read still gives the terrain its normal texture: flat ground.
    dir.write("cutHeightmap.png", "\x89PNG");
    // One file does not exist and the other ends after four bytes of the eight-byte PNG signature,
    // so both the open and the read failure are covered.
    for (const char* broken : {"absentHeightmap.png", "cutHeightmap.png"}) {
        SCOPED_TRACE(broken);
        Capture quiet;
        const Texture unread(dir.file(broken), "heightmap", "HeightMap", 3, GL_TEXTURE_2D, GL_REPEAT, GL_LINEAR,
                             GL_LINEAR, false, false);
        ASSERT_EQ(textureRegistry.textures.count("heightmapNormalTexture"), 1u);
        const Texture* flat = textureRegistry.get("heightmapNormalTexture");
        EXPECT_EQ(flat->width, 1u);
        // A single texel pointing straight up, y being the height axis.
        EXPECT_EQ(readFloats(flat->id, GL_RGB, 3), (std::vector<float>{0.0f, 1.0f, 0.0f}));
        // Without this the second pass would find the normals left by the first.
        textureRegistry.textures.erase("heightmapNormalTexture");
    }
    // Guarded so that no empty pointer is stored under the name when nothing was set aside.
    if (shipped)
        textureRegistry.textures["heightmapNormalTexture"] = std::move(shipped);
}

TEST(TextureGL, MatrixTexturesCarryTheirOwnMipmapChain)
{
    TempDir dir;
    // Picture rows count from the top; the decoder's row 0 is the picture's last row. The block
    // of the first two rows and columns in memory holds greens 0.1, 0.9, 0.5, 0.7 in the order
    // e0 = (0,0), e1 = (1,0), e2 = (0,1), e3 = (1,1).
    Image image(512, 512, 4);
    for (int y = 0; y < 512; ++y)
        for (int x = 0; x < 512; ++x) {
            uint8_t* p = image.at(x, y);
            // The casts wrap the values at 256. Each colour channel follows its own pattern, so
            // picking one whole texel and taking minima by channel give different results.
            p[0] = uint8_t(x * 3 + y);
            p[1] = uint8_t(x ^ y);
            p[2] = uint8_t(y * 5);
            p[3] = 255;
        }
    // Addresses the picture as the decoder lays it out: memory row 0 is picture row 511.
    const auto memory = [&](int row, int column) { return image.at(column, 511 - row); };
    // Greens 26, 230, 128 and 179 of 255 are the 0.1, 0.9, 0.5 and 0.7 named above.
    const uint8_t block[4][3] = {{200, 26, 90}, {60, 230, 10}, {120, 128, 40}, {30, 179, 250}};
    // Pairs are row, then column, so e1 lies in the second memory row. The copy below covers three
    // bytes and leaves alpha at 255.
    const int at[4][2] = {{0, 0}, {1, 0}, {0, 1}, {1, 1}};
    for (int e = 0; e < 4; ++e)
        std::copy(block[e], block[e] + 3, memory(at[e][0], at[e][1]));

    struct Case {
        const char* file;
        std::array<int, 4> reducedBlock;
    };
    // For the glow file the minima over the block are 30 of {200, 60, 120, 30}, 26 of {26, 230,
    // 128, 179} and 10 of {90, 10, 40, 250}.
    const Case cases[] = {
        {"matrix/matrixLetters.png", {30, 179, 250, 255}},  // the texel with green 0.7
        {"matrix/matrixGlow.png", {30, 26, 10, 255}},       // the component-wise minimum
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        ASSERT_TRUE(writePng(dir.file(c.file), image));
        // The two cases load the same pixels with the same arguments, so the file name alone
        // decides which reduction is used.
        const Texture texture = loadFile(dir.file(c.file));
        // 512 halves nine times to reach 1, so level 9 is the last of the chain.
        for (int k = 1; k <= 9; ++k) {
            EXPECT_EQ(levelParameter(texture.id, k, GL_TEXTURE_WIDTH), 512 >> k) << k;
            EXPECT_EQ(levelParameter(texture.id, k, GL_TEXTURE_HEIGHT), 512 >> k) << k;
        }
        const Image level1 = readTexture(texture.id, 1);
        // Level 1 is 256 high, and its memory row 0 is the bottom row of the read-back picture,
        // row 255.
        EXPECT_EQ(texel(level1, 0, 255), c.reducedBlock);

        // Every level, down to the 2 x 2 and 1 x 1 ones with their 6- and 3-byte rows, holds
        // exactly the reduced grid.
        const bool glow = std::string(c.file).find("Glow") != std::string::npos;
        // Rebuilds the bytes in memory order, bottom row first, so the grid pairs the same rows as
        // the loader does.
        const std::vector<uint8_t> decoded = [&] {
            std::vector<uint8_t> rows;
            for (int row = 0; row < 512; ++row)
                rows.insert(rows.end(), memory(row, 0), memory(row, 0) + 512 * 4);
            return rows;
        }();
        ColourGrid grid = toColourGrid(decoded.data(), 512, 512, 4);
        for (int k = 1; k <= 9; ++k) {
            // Each level is reduced from the grid of the level before, not from its bytes; going
            // through toRgbBytes in between would add rounding that the texture does not have.
            grid = reduceGrid(grid, glow);
            const std::vector<uint8_t> expected = toRgbBytes(grid);
            const Image level = readTexture(texture.id, k);
            const int size = 512 >> k;
            bool same = true;
            // Stops soon after the first difference and reports once per level, rather than once
            // for each of up to 65536 texels. The row is flipped because the read-back counts from
            // the top.
            for (int row = 0; row < size && same; ++row)
                for (int column = 0; column < size && same; ++column)
                    for (int ch = 0; ch < 3; ++ch)
                        same = same && level.at(column, size - 1 - row)[ch] ==
                                           expected[(size_t(row) * size + column) * 3 + ch];
            EXPECT_TRUE(same) << "level " << k;
        }
        EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
    }
}

TEST(TextureGL, DataTexturesUploadFloatsAndUpdateInPlace)
{
    // Includes -2, 3.5 and 8, which a normalised format would clamp to the range 0 to 1.
    const float rgba[] = {0.25f, 0.5f, 0.75f, 1.0f, -2.0f, 3.5f, 0.0f, 8.0f};
    const Texture flat(rgba, 2, 1, 6, GL_TEXTURE_2D, "Spline", "TestSplineTexture", GL_RGBA32F, GL_RGBA,
                       GL_CLAMP_TO_EDGE, GL_LINEAR, GL_LINEAR, false);
    EXPECT_EQ(readFloats(flat.id, GL_RGBA, 8), std::vector<float>(rgba, rgba + 8));
    EXPECT_EQ(textureParameter(flat.id, GL_TEXTURE_WRAP_T), GL_CLAMP_TO_EDGE);
    EXPECT_EQ(boundOnUnit(6), 0u);

    // A registry of its own keeps these names out of the global one.
    TextureRegistry registry;
    registry.addDataTexture(rgba, "Data", "Spline", GL_TEXTURE_2D, 2, 1, 6, GL_RGBA32F, GL_RGBA, GL_REPEAT,
                            GL_NEAREST, GL_NEAREST, false);
    const float replaced[] = {1, 2, 3, 4, 5, 6, 7, 8};
    registry.updateData("Data", replaced);
    EXPECT_EQ(readFloats(registry.get("Data")->id, GL_RGBA, 8), std::vector<float>(replaced, replaced + 8));
    // An update has to unbind as well, not just the first upload.
    EXPECT_EQ(boundOnUnit(6), 0u);

    // A 1D texture's length is the larger side.
    const float line[] = {0.1f, 0.2f, 0.3f};
    const Texture lineTexture(line, 1, 3, 6, GL_TEXTURE_1D, "Line", "TestLine", GL_R32F, GL_RED, GL_REPEAT,
                              GL_NEAREST, GL_NEAREST, false);
    // The texture was given width 1 and height 3, so its length must be 3.
    EXPECT_EQ(levelParameter(lineTexture.id, 0, GL_TEXTURE_WIDTH, GL_TEXTURE_1D), 3);
    EXPECT_EQ(readFloats(lineTexture.id, GL_RED, 3, GL_TEXTURE_1D), std::vector<float>(line, line + 3));
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
}

TEST(TextureGL, RenderTargetsAreAllocatedWithoutDataAndFilteredAnisotropically)
{
    const Texture target(64, 32, 7, "ssao", "ssao", GL_R16, GL_RED, GL_REPEAT, GL_LINEAR, GL_LINEAR, false);
    EXPECT_EQ(target.target, GLenum(GL_TEXTURE_2D));
    EXPECT_EQ(levelParameter(target.id, 0, GL_TEXTURE_WIDTH), 64);
    EXPECT_EQ(levelParameter(target.id, 0, GL_TEXTURE_HEIGHT), 32);
    // A sized format was requested, so just one answer is accepted here.
    EXPECT_EQ(levelParameter(target.id, 0, GL_TEXTURE_INTERNAL_FORMAT), GL_R16);
    EXPECT_EQ(textureParameter(target.id, GL_TEXTURE_MAG_FILTER), GL_LINEAR);
    EXPECT_EQ(boundOnUnit(7), 0u);
    // Without the extension these enums are invalid, and the queries would trip the error check at
    // the end.
    if (anisotropicFilterSupported) {
        GLfloat maximum = 0.0f, set = 0.0f;
        glGetFloatv(GL_MAX_TEXTURE_MAX_ANISOTROPY_EXT, &maximum);
        // Unit 7 is still active from boundOnUnit above; the texture is unbound from it again
        // after the query.
        glBindTexture(GL_TEXTURE_2D, target.id);
        glGetTexParameterfv(GL_TEXTURE_2D, GL_TEXTURE_MAX_ANISOTROPY_EXT, &set);
        glBindTexture(GL_TEXTURE_2D, 0);
        EXPECT_EQ(set, maximum);
    }
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
}

// Provides a current program with two samplers and one-texel textures to bind. Nothing is drawn:
// the tests look at the unit, the binding and the sampler values that bind() leaves behind.
class TextureBindGL : public ::testing::Test {
protected:
    TextureBindGL()
    {
        dir.write("sampler.vert", "#version 420 core\nvoid main() { gl_Position = vec4(0.0); }\n");
        // Both samplers feed the output colour, because a linker may drop an unused uniform, which
        // would then have no location to set.
        dir.write("sampler.frag", "#version 420 core\n"
                                  "uniform sampler2D diffuseTexture;\n"
                                  "uniform sampler2D otherSampler;\n"
                                  "out vec4 colour;\n"
                                  "void main() { colour = texture(diffuseTexture, vec2(0.5)) +"
                                  " texture(otherSampler, vec2(0.5)); }\n");
        // The path has no extension; the vertex and the fragment file share this stem.
        program = std::make_unique<ShaderProgram>(dir.file("sampler"), "SamplerShader", false, false, false, false);
        program->use();
    }
    // Runs before the members are destroyed, so the program is no longer current when it is
    // released.
    ~TextureBindGL() override { glUseProgram(0); }

    GLint sampler(const char* uniform) const
    {
        // Starts at -1, so a failed query cannot pass for unit 0.
        GLint value = -1;
        glGetUniformiv(program->program, glGetUniformLocation(program->program, uniform), &value);
        return value;
    }

    // The type picks the default sampler: "diffuse" leads to diffuseTexture.
    static Texture texture(const std::string& type, int unit)
    {
        const float texel[] = {1, 1, 1, 1};
        return Texture(texel, 1, 1, unit, GL_TEXTURE_2D, type, "BindTest", GL_RGBA32F, GL_RGBA, GL_REPEAT,
                       GL_NEAREST, GL_NEAREST, false);
    }

    TempDir dir;
    std::unique_ptr<ShaderProgram> program;
};

TEST_F(TextureBindGL, BindsToTheChosenUnitAndPointsTheSamplerThere)
{
    ASSERT_TRUE(program->valid);
    struct Case {
        std::string uniform;
        int unitArgument;
        const char* sets;
        int expectedUnit;
    };
    // An empty name falls back to the sampler of the type, and -1 to the texture's own unit, 2.
    // The third case follows one on unit 5 and still expects 2, so an explicit unit must hold for
    // that call alone.
    const Case cases[] = {
        {"", -1, "diffuseTexture", 2},
        {"", 5, "diffuseTexture", 5},
        {"otherSampler", -1, "otherSampler", 2},
        {"otherSampler", 9, "otherSampler", 9},
    };
    Texture diffuse = texture("diffuse", 2);
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.sets) + " on " + std::to_string(c.expectedUnit));
        Capture capture;
        diffuse.bind(*program, c.uniform, c.unitArgument);
        GLint active = 0;
        glGetIntegerv(GL_ACTIVE_TEXTURE, &active);
        EXPECT_EQ(active, GLint(GL_TEXTURE0 + c.expectedUnit));
        GLint bound = 0;
        // This query reads the active unit, which is the one that bind() has just been shown to
        // leave selected.
        glGetIntegerv(GL_TEXTURE_BINDING_2D, &bound);
        EXPECT_EQ(GLuint(bound), diffuse.id);
        EXPECT_EQ(sampler(c.sets), c.expectedUnit);
        EXPECT_EQ(capture.stdout_(), "");
        // Leaves the unit empty, so the next case cannot pass on an old binding.
        glBindTexture(GL_TEXTURE_2D, 0);
    }
}

TEST_F(TextureBindGL, AMissingSamplerIsReportedOnceByTheTypesName)
{
    Texture absent = texture("absent", 1);
    Texture diffuse = texture("diffuse", 1);
    Capture capture;
    // Bound twice to show that the second call prints nothing. The flag belongs to the texture, so
    // the line for absent does not silence the one for diffuse.
    absent.bind(*program);
    absent.bind(*program);
    // Another uniform was asked for, but the line names the type's sampler.
    diffuse.bind(*program, "noSuchSampler");
    diffuse.bind(*program, "noSuchSampler");
    EXPECT_EQ(capture.stdout_(), "Uniform absentTexture not found\nUniform diffuseTexture not found\n");
    EXPECT_FALSE(absent.reportMissingUniform);
    GLint bound = 0;
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &bound);
    // The texture is bound even though its sampler was not found. Both textures use unit 1, so the
    // later one remains.
    EXPECT_EQ(GLuint(bound), diffuse.id);
    glBindTexture(GL_TEXTURE_2D, 0);
}

TEST(TextureRegistryGL, TheFirstTextureUnderANameStays)
{
    TempDir dir;
    ASSERT_TRUE(writePng(dir.file("first.png"), quadrants(3)));
    TextureRegistry registry;
    registry.add(dir.file("first.png"), "SSAORandomTexture", "random", GL_TEXTURE_2D, 6, GL_REPEAT, GL_NEAREST,
                 GL_NEAREST, false, false);
    const Texture* first = registry.get("SSAORandomTexture");
    const GLuint firstId = first->id;
    // Same name with another type and unit: the whole call must be ignored, which the unchanged
    // type, pointer and GL name show.
    registry.add(dir.file("first.png"), "SSAORandomTexture", "diffuse", GL_TEXTURE_2D, 0, GL_REPEAT, GL_NEAREST,
                 GL_NEAREST, false, false);
    EXPECT_EQ(registry.textures.size(), 1u);
    EXPECT_EQ(registry.get("SSAORandomTexture"), first);
    EXPECT_EQ(first->id, firstId);
    EXPECT_EQ(first->type, "random");
    EXPECT_TRUE(glIsTexture(firstId));
    // An unknown name throws; callers do not get a null pointer back.
    EXPECT_THROW(registry.get("NeverRegisteredTexture"), std::out_of_range);
}

TEST(TextureGL, OwnershipMovesAndTheLastOwnerDeletesTheTexture)
{
    const float texel[] = {0, 0, 0, 0};
    // Declared outside the block so that the name can still be checked once its owners are gone.
    GLuint id = 0;
    {
        Texture original(texel, 1, 1, 0, GL_TEXTURE_2D, "data", "Owned", GL_RGBA32F, GL_RGBA, GL_REPEAT,
                         GL_NEAREST, GL_NEAREST, false);
        id = original.id;
        Texture moved(std::move(original));
        // The moved-from object must drop the name; its destructor would otherwise delete a
        // texture that now belongs to another.
        EXPECT_EQ(original.id, 0u);
        EXPECT_EQ(moved.id, id);
        Texture assigned;
        assigned = std::move(moved);
        EXPECT_EQ(assigned.id, id);
        EXPECT_EQ(assigned.name, "Owned");
        EXPECT_TRUE(glIsTexture(id));
    }
    // All three objects were destroyed at the end of the block, but the name was held by assigned
    // alone, so it is deleted there.
    EXPECT_FALSE(glIsTexture(id));
}
