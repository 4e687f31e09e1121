// The text renderer with the shipped font and "FontShader": the glyph atlas, the points streamed
// per batch, the error characters, and a line drawn and read back.
#include "app/StatisticsOverlay.h"
#include "gl/ShaderProgram.h"
#include "scene/ObjectRegistry.h"
#include "tests/support/Capture.h"
#include "tests/support/OffscreenTarget.h"
#include "tests/support/Readback.h"
#include "tests/support/ShippedAssets.h"
#include "text/TextRenderer.h"

#include <epoxy/gl.h>
#include <ft2build.h>
#include FT_FREETYPE_H
#include <gtest/gtest.h>

#include <algorithm>
#include <cassert>
#include <cmath>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace {

// Relative, so the tests must run from the folder that holds resources/.
const char* const kFont = "resources/fonts/consola.ttf";
constexpr int kWidth = 320;
constexpr int kHeight = 48;

// One point as the renderer streams it. recordDraw copies raw buffer bytes into this struct, so
// its fields must keep the layout of the renderer's own vertices: 12 bytes each.
struct GlyphVertex {
    float x;
    float y;
    uint32_t cell;
};

struct DrawCall {
    GLenum mode;
    GLint first;
    GLsizei count;
    std::vector<GlyphVertex> vertices;
};

// Records the buffer mappings and draw calls made while it lives, passing every call on to the
// driver. Each draw also records the vertices the bound array buffer holds at that moment.
class GLCallLog {
public:
    GLCallLog()
    {
        // The hooks find their log through active. A second log would save the first one's hooks
        // as the driver's functions, and recordDraw would then call itself without end.
        assert(active == nullptr && "GLCallLog: one log at a time");
        // libepoxy resolves a function on its first call through a stub that calls whatever
        // the pointer holds by then: resolve both before taking their place. The calls fail
        // harmlessly (nothing is bound) and their errors are dropped.
        glDrawArrays(GL_POINTS, 0, 0);
        glMapBufferRange(GL_ARRAY_BUFFER, 0, 0, 0);
        // This also discards errors raised earlier, so a later glGetError check covers only what
        // happens from here on.
        while (glGetError() != GL_NO_ERROR) {
        }
        active = this;
        // Both driver pointers are saved before they are replaced; the hooks forward through them
        // and the destructor puts them back.
        draw = epoxy_glDrawArrays;
        map = epoxy_glMapBufferRange;
        epoxy_glDrawArrays = &recordDraw;
        epoxy_glMapBufferRange = &recordMap;
    }
    ~GLCallLog()
    {
        epoxy_glDrawArrays = draw;
        epoxy_glMapBufferRange = map;
        active = nullptr;
    }
    GLCallLog(const GLCallLog&) = delete;
    GLCallLog& operator=(const GLCallLog&) = delete;

    std::vector<DrawCall> draws;
    std::vector<GLsizeiptr> mappedLengths;
    std::vector<GLbitfield> mappedAccess;

private:
    static void recordDraw(GLenum mode, GLint first, GLsizei count)
    {
        // The vertices are read from the buffer's start, whatever first says, so the record
        // matches the draw only when first is 0. The batch test checks that it is.
        DrawCall call{mode, first, count, std::vector<GlyphVertex>(static_cast<size_t>(count))};
        glGetBufferSubData(GL_ARRAY_BUFFER, 0, count * GLsizeiptr(sizeof(GlyphVertex)), call.vertices.data());
        active->draws.push_back(call);
        // Goes through the saved pointer: glDrawArrays itself now leads back into this hook.
        active->draw(mode, first, count);
    }
    static void* recordMap(GLenum target, GLintptr offset, GLsizeiptr length, GLbitfield access)
    {
        active->mappedLengths.push_back(length);
        active->mappedAccess.push_back(access);
        return active->map(target, offset, length, access);
    }

    // Static because the hooks are plain function pointers, with no argument that could carry the
    // log.
    static GLCallLog* active;
    PFNGLDRAWARRAYSPROC draw;
    PFNGLMAPBUFFERRANGEPROC map;
};

GLCallLog* GLCallLog::active = nullptr;

// The font's glyphs as FreeType renders them at the renderer's size, for comparison.
class FontBitmaps {
public:
    explicit FontBitmaps(const char* path = kFont)
    {
        FT_Init_FreeType(&library);
        FT_New_Face(library, path, 0, &face);
        FT_Set_Char_Size(face, 0, 1024, 96, 96);
        // The later call decides the size: 16 pixels wide, with a height of 0 meaning the same as
        // the width. It must match the renderer's size, or the bitmaps and cells would differ.
        FT_Set_Pixel_Sizes(face, 16, 0);
    }
    ~FontBitmaps()
    {
        // The face belongs to the library, so it has to go first.
        FT_Done_Face(face);
        FT_Done_FreeType(library);
    }
    FontBitmaps(const FontBitmaps&) = delete;
    FontBitmaps& operator=(const FontBitmaps&) = delete;

    struct Glyph {
        int rows = 0;
        int width = 0;
        std::vector<unsigned char> pixels;  // top row first
        // Pixels are packed without padding, so a row starts at row * width. Nothing checks the
        // range; callers keep row and column inside the glyph.
        unsigned char at(int row, int column) const { return pixels[size_t(row * width + column)]; }
    };
    // Returns a copy, because FreeType reuses the face's one glyph slot and the next load
    // overwrites the bitmap.
    Glyph glyph(int code) const
    {
        FT_Load_Char(face, FT_ULong(code), FT_LOAD_RENDER);
        const FT_Bitmap& b = face->glyph->bitmap;
        Glyph g;
        g.rows = int(b.rows);
        g.width = int(b.width);
        // Source rows lie pitch bytes apart, which may be more than the width; copying only width
        // bytes of each drops the padding.
        for (int r = 0; r < g.rows; ++r)
            for (int c = 0; c < g.width; ++c)
                g.pixels.push_back(b.buffer[r * b.pitch + c]);
        return g;
    }

private:
    FT_Library library = nullptr;
    FT_Face face = nullptr;
};

// All tests of the suite share one renderer, so the font is loaded and the atlas built once. Each
// test starts with the font shader in use and ends with no program bound.
class TextRendererGLTest : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        Capture loadingLines;
        registerFromManifest({}, {"FontShader"}, {});
        renderer = std::make_unique<TextRenderer>(kFont, kWidth, kHeight);
    }
    // Frees the renderer when the suite ends instead of leaving it to static destruction after
    // main.
    static void TearDownTestSuite() { renderer.reset(); }

    void SetUp() override
    {
        // A failed assertion here skips the test body as well as the next line, which dereferences
        // the shader.
        ASSERT_TRUE(renderer->ready());
        renderer->shader->use();
    }
    void TearDown() override { glUseProgram(0); }

    static std::unique_ptr<TextRenderer> renderer;
};

std::unique_ptr<TextRenderer> TextRendererGLTest::renderer;

// The pen positions of the string's characters, as drawText places their points.
std::vector<GlyphVertex> expectedVertices(const TextRenderer& r, const std::string& text, int y)
{
    // Text must hold no character below the space: the index c - 32 would wrap to a huge size_t.
    std::vector<GlyphVertex> vertices;
    float pen = 5.0f;
    for (char c : text) {
        // Cells are numbered from the space, so 'A' (65) is cell 33.
        const size_t i = size_t(c - 32);
        // The point is the top-left corner of the glyph's quad. Pixel y grows downwards, so the
        // top edge lies bitmapTop above the baseline: with y = 30 and a bitmapTop of 11 the point
        // is at 19.
        vertices.push_back({pen + float(r.bitmapLeft[i]), float(y) - float(r.bitmapTop[i]), uint32_t(i)});
        // The pen moves by the advance alone; bitmapLeft shifts only the glyph itself.
        pen += float(r.advanceX[i]);
    }
    return vertices;
}

// The atlas's texel rows as GL stores them: row 0 is the first row uploaded.
std::vector<unsigned char> atlasTexels(const TextRenderer& r)
{
    std::vector<unsigned char> texels(256 * 256);
    glBindTexture(GL_TEXTURE_2D, r.atlas);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    // GL_RED with unsigned bytes gives one byte per texel, which is exactly what the 256 * 256
    // buffer holds.
    glGetTexImage(GL_TEXTURE_2D, 0, GL_RED, GL_UNSIGNED_BYTE, texels.data());
    glBindTexture(GL_TEXTURE_2D, 0);
    return texels;
}

// The atlas as a picture, each glyph upright.
Image atlasImage(const TextRenderer& r)
{
    // Glyphs are stored bottom row first, so texel row 0 has to become the picture's last row,
    // 255, for them to stand upright.
    const std::vector<unsigned char> texels = atlasTexels(r);
    Image image(256, 256, 1);
    for (int row = 0; row < 256; ++row)
        std::memcpy(image.at(0, 255 - row), &texels[size_t(row) * 256], 256);
    return image;
}

// Every cell against FreeType's bitmap of its glyph; returns how many glyphs had to be cut.
int expectAtlasHoldsTheFont(const TextRenderer& r, const char* fontPath)
{
    // The atlas is read once, and each glyph is then rendered afresh by FreeType, so the expected
    // values do not come from the renderer.
    const std::vector<unsigned char> texels = atlasTexels(r);
    FontBitmaps font(fontPath);
    int cut = 0;
    for (int i = 0; i < 256; ++i) {
        const FontBitmaps::Glyph g = font.glyph(32 + i);
        const int rows = std::min(g.rows, 16), width = std::min(g.width, 16);
        // Cells fill the atlas row by row, 16 to a row: glyph 33 ('A') has column 1 and row 2, so
        // its cell starts at texel (16, 32).
        const int cellX = 16 * (i % 16), cellY = 16 * (i / 16);
        cut += g.rows > 16 || g.width > 16 ? 1 : 0;
        for (int row = 0; row < 16; ++row)
            for (int column = 0; column < 16; ++column) {
                // Cell row 16 - rows + k holds bitmap row (all rows) - 1 - k: the glyph's top
                // row is the cell's last row, a taller glyph keeps its lower 16 rows and a
                // wider one its left 16 columns.
                const int k = row - (16 - rows);
                // For a glyph of 10 rows k is row - 6: cell rows 0 to 5 stay empty, row 6 holds
                // bitmap row 9 and row 15 holds bitmap row 0. For one of 18 rows k equals row, and
                // cell row 15 holds bitmap row 2, so the top two rows are lost.
                const bool ink = k >= 0 && column < width;
                const int expected = ink ? g.at(g.rows - 1 - k, column) : 0;
                const int actual = texels[size_t((cellY + row) * 256 + cellX + column)];
                if (actual != expected) {
                    ADD_FAILURE() << "glyph " << i << " row " << row << " column " << column << ": " << actual
                                  << " instead of " << expected;
                    // Stops at the first wrong texel, since one misplaced glyph would otherwise
                    // report hundreds. The count then covers only the glyphs seen so far.
                    return cut;
                }
            }
    }
    return cut;
}

// The state that must hold after drawText: depth test and culling on, blending off, nothing bound.
// These are fixed values, not whatever was set before the call.
void expectDrawStateRestored()
{
    EXPECT_TRUE(glIsEnabled(GL_DEPTH_TEST));
    EXPECT_FALSE(glIsEnabled(GL_BLEND));
    EXPECT_TRUE(glIsEnabled(GL_CULL_FACE));
    // Starting at -1 keeps a query that writes nothing from passing as 0.
    GLint array = -1, buffer = -1;
    glGetIntegerv(GL_VERTEX_ARRAY_BINDING, &array);
    glGetIntegerv(GL_ARRAY_BUFFER_BINDING, &buffer);
    EXPECT_EQ(array, 0);
    EXPECT_EQ(buffer, 0);
}

} // namespace

TEST_F(TextRendererGLTest, TwentyFiveCharactersGoOutInBatchesOfTenTenAndFive)
{
    const std::string text = "Total Time: 13.89, Ep: 6!";
    ASSERT_EQ(text.size(), 25u);
    GLCallLog log;
    renderer->drawText(vec3(1, 0, 0), text, 35);

    // Each mapping is exactly as long as its batch: 10 points of 12 bytes make 120, the last 5
    // make 60.
    EXPECT_EQ(log.mappedLengths, (std::vector<GLsizeiptr>{120, 120, 60}));
    for (GLbitfield access : log.mappedAccess)
        EXPECT_EQ(access, GLbitfield(GL_MAP_WRITE_BIT | GL_MAP_INVALIDATE_RANGE_BIT));
    ASSERT_EQ(log.draws.size(), 3u);
    std::vector<GlyphVertex> drawn;
    for (const DrawCall& call : log.draws) {
        EXPECT_EQ(call.mode, GLenum(GL_POINTS));
        EXPECT_EQ(call.first, 0);
        // Joined in draw order, so that index k runs over the whole string. Point 10 opens the
        // second batch and matches only if the pen carries on from the first.
        drawn.insert(drawn.end(), call.vertices.begin(), call.vertices.end());
    }
    EXPECT_EQ(log.draws[0].count, 10);
    EXPECT_EQ(log.draws[1].count, 10);
    EXPECT_EQ(log.draws[2].count, 5);
    const std::vector<GlyphVertex> expected = expectedVertices(*renderer, text, 35);
    // Exact comparison is fine here: the positions are sums of whole pixels, which a float holds
    // without rounding.
    for (size_t k = 0; k < expected.size(); ++k) {
        EXPECT_EQ(drawn[k].x, expected[k].x) << k;
        EXPECT_EQ(drawn[k].y, expected[k].y) << k;
        EXPECT_EQ(drawn[k].cell, expected[k].cell) << k;
    }
    EXPECT_EQ(drawn[0].x, 5.0f + float(renderer->bitmapLeft['T' - 32])) << "the pen starts at x = 5";
    expectDrawStateRestored();
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
}

TEST_F(TextRendererGLTest, EmptyStringDrawsNothingButSetsTheUniformsAndRestoresTheState)
{
    const GLuint program = renderer->shader->program;
    // Zeroed first, so that values left by an earlier draw cannot satisfy the checks below.
    glUniform3f(glGetUniformLocation(program, "color"), 0.0f, 0.0f, 0.0f);
    glUniform1f(glGetUniformLocation(program, "charSize"), 0.0f);
    // All three are set to the opposite of what expectDrawStateRestored wants. The check therefore
    // passes only if drawText sets the state itself, even with nothing to draw.
    glDisable(GL_DEPTH_TEST);
    glEnable(GL_BLEND);
    glDisable(GL_CULL_FACE);

    GLCallLog log;
    renderer->drawText(vec3(0.25f, 0.5f, 1.0f), "", 15);
    EXPECT_TRUE(log.mappedLengths.empty());
    EXPECT_TRUE(log.draws.empty());

    GLfloat color[3] = {};
    glGetUniformfv(program, glGetUniformLocation(program, "color"), color);
    EXPECT_EQ(vec3(color[0], color[1], color[2]), vec3(0.25f, 0.5f, 1.0f));
    GLfloat charSize = 0.0f;
    glGetUniformfv(program, glGetUniformLocation(program, "charSize"), &charSize);
    EXPECT_EQ(charSize, 16.0f);
    GLfloat projection[16] = {};
    glGetUniformfv(program, glGetUniformLocation(program, "projectionMatrix"), projection);
    // The top-left pixel corner is (-1, 1) in clip space, the bottom-right one (1, -1).
    const mat4 p = renderer->projection;
    // GL returns the matrix column by column, so elements 0 and 5 are the x and y scales on the
    // diagonal.
    EXPECT_EQ(projection[0], p[0][0]);
    EXPECT_EQ(projection[5], p[1][1]);
    const vec4 topLeft = p * vec4(0, 0, 0, 1);
    // Pixel y grows downwards and clip y upwards, so the bottom edge, y = 48, must land on -1.
    const vec4 bottomRight = p * vec4(kWidth, kHeight, 0, 1);
    EXPECT_NEAR(topLeft.x, -1.0f, 1e-6f);
    EXPECT_NEAR(topLeft.y, 1.0f, 1e-6f);
    EXPECT_NEAR(bottomRight.x, 1.0f, 1e-6f);
    EXPECT_NEAR(bottomRight.y, -1.0f, 1e-6f);
    expectDrawStateRestored();
}

TEST_F(TextRendererGLTest, SpaceEmitsCellZeroAndAdvancesThePen)
{
    GLCallLog log;
    renderer->drawText(vec3(1), " A", 20);
    ASSERT_EQ(log.draws.size(), 1u);
    const std::vector<GlyphVertex>& v = log.draws[0].vertices;
    ASSERT_EQ(v.size(), 2u);
    EXPECT_EQ(v[0].cell, 0u);
    EXPECT_EQ(v[0].x, 5.0f + float(renderer->bitmapLeft[0]));
    EXPECT_GT(renderer->advanceX[0], 0);
    EXPECT_EQ(v[1].cell, uint32_t('A' - 32));
    // By the second character the pen has moved from 5 by the space's advance, although the space
    // shows no ink.
    EXPECT_EQ(v[1].x, 5.0f + float(renderer->advanceX[0] + renderer->bitmapLeft['A' - 32]));
    EXPECT_EQ(renderer->advanceX[0], renderer->advanceX['A' - 32]) << "a monospaced font";
}

TEST_F(TextRendererGLTest, ErrorCharacterEndsTheLineAndItsBatchIsNotDrawn)
{
    // The number printed is the character minus 32: tab gives 9 - 32 = -23 and newline 10 - 32 =
    // -22. Where char is signed, char(200) is -56 and gives -88. Character 127 gives 95, which is
    // accepted. In the second case the first ten digits fill a batch and are drawn before the
    // newline is met; "ab" waits in the next batch and is lost.
    struct Case {
        std::string text;
        size_t drawnBatches;
        const char* message;
    } cases[] = {
        {"abc\tdef", 0, "Error character -23!"},
        {"0123456789ab\ncd", 1, "Error character -22!"},
        {std::string("fps ") + char(200), 0, "Error character -88!"},
        {std::string("x") + char(127), 1, ""},
    };
    for (const Case& c : cases) {
        Capture capture;
        GLCallLog log;
        renderer->drawText(vec3(1), c.text, 20);
        EXPECT_EQ(capture.stdout_(), c.message) << c.text;
        EXPECT_EQ(log.draws.size(), c.drawnBatches) << c.text;
        expectDrawStateRestored();
        EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
    }
}

TEST_F(TextRendererGLTest, AtlasIsOneRedChannelTextureOf256By256WithLinearFilteringAndRepeat)
{
    // None of the expected values is 0, so a query that leaves its variable untouched fails.
    GLint width = 0, height = 0, format = 0, minFilter = 0, magFilter = 0, wrapR = 0, wrapS = 0, wrapT = 0;
    glBindTexture(GL_TEXTURE_2D, renderer->atlas);
    glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_WIDTH, &width);
    glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_HEIGHT, &height);
    glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_INTERNAL_FORMAT, &format);
    glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, &minFilter);
    glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, &magFilter);
    glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_WRAP_R, &wrapR);
    glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, &wrapS);
    glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, &wrapT);
    glBindTexture(GL_TEXTURE_2D, 0);
    EXPECT_EQ(width, 256);
    EXPECT_EQ(height, 256);
    EXPECT_EQ(format, GL_R8);
    EXPECT_EQ(minFilter, GL_LINEAR);
    EXPECT_EQ(magFilter, GL_LINEAR);
    EXPECT_EQ(wrapR, GL_REPEAT);
    EXPECT_EQ(wrapS, GL_REPEAT);
    EXPECT_EQ(wrapT, GL_REPEAT);
    // Whole pixels: 26.6 advances shifted right by 6.
    EXPECT_EQ(renderer->advanceX['A' - 32], 10);
    EXPECT_EQ(renderer->advanceY['A' - 32], 0);
}

TEST_F(TextRendererGLTest, AtlasCellsHoldEachGlyphBottomUpAgainstTheCellsTopEdge)
{
    // Saved before the comparison, so the picture is there to look at when the check fails.
    saveTestImage("text-atlas", atlasImage(*renderer));
    EXPECT_EQ(expectAtlasHoldsTheFont(*renderer, kFont), 0) << "the overlay's font fits its cells";
}

TEST_F(TextRendererGLTest, GlyphsWiderThanACellLoseTheirRightColumns)
{
    // The title cards' bold face: its widest glyphs need up to 18 columns at this size.
    TextRenderer bold(QUILLMERE_TITLE_FONT, kWidth, kHeight);
    ASSERT_TRUE(bold.ready());
    saveTestImage("text-atlas-bold", atlasImage(bold));
    // Wrong texels are reported inside the helper. The count above 0 proves that this font really
    // has glyphs that need cutting, without which the test would show nothing about clipping.
    EXPECT_GT(expectAtlasHoldsTheFont(bold, QUILLMERE_TITLE_FONT), 0);
}

TEST_F(TextRendererGLTest, DrawnLineShowsEachGlyphInTheColourOnItsBaseline)
{
    const std::string text = "Active Spline: {Q|g}";
    constexpr int baseline = 30;
    OffscreenTarget target(kWidth, kHeight);
    target.bindAndClear(0.0f, 0.0f, 0.0f, 1.0f);
    renderer->drawText(vec3(1.0f, 0.0f, 0.0f), text, baseline);
    const Image image = target.read();
    // The target has been read back, so the default framebuffer is bound again for whatever runs
    // next.
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    saveTestImage("text-line", image);

    // Each character's quad shows its cell: the glyph from its top-left corner down, cut to 16
    // rows and columns, blended over what is there.
    std::vector<float> red(size_t(kWidth * kHeight), 0.0f);
    FontBitmaps font;
    for (const GlyphVertex& v : expectedVertices(*renderer, text, baseline)) {
        // Adding 32 turns the cell number back into the character code that FreeType expects.
        const FontBitmaps::Glyph g = font.glyph(int(v.cell) + 32);
        const int r = std::min(g.rows, 16), w = std::min(g.width, 16);
        for (int j = 0; j < r; ++j)
            for (int c = 0; c < w; ++c) {
                // There is no bounds check, so the line has to fit the target: 20 characters of 10
                // pixels, from x = 5, end near 205 of 320.
                const int x = int(v.x) + c, y = int(v.y) + j;
                // A glyph taller than 16 rows starts at the first row its cell kept: with 18 rows,
                // j = 0 reads bitmap row 2.
                const float a = g.at(g.rows - r + j, c) / 255.0f;
                float& p = red[size_t(y * kWidth + x)];
                // Blending over the earlier value matters where neighbouring quads overlap:
                // coverage 0.5 over 0.5 gives 0.75. On black the result is the coverage itself.
                p = a + (1.0f - a) * p;
            }
    }
    int inked = 0;
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x) {
            const uint8_t* p = image.at(x, y);
            // Two levels of 255 leave room for rounding in the shader and the 8-bit target. Green
            // and blue must be exactly 0, as red text on black adds nothing to them.
            ASSERT_NEAR(p[0], red[size_t(y * kWidth + x)] * 255.0f, 2.0f) << "pixel " << x << ", " << y;
            ASSERT_EQ(p[1], 0) << "pixel " << x << ", " << y;
            ASSERT_EQ(p[2], 0) << "pixel " << x << ", " << y;
            inked += p[0] > 128 ? 1 : 0;
        }
    // Two blank pictures would agree as well, so the line must also have left a fair number of
    // bright pixels.
    EXPECT_GT(inked, 150);
}

TEST_F(TextRendererGLTest, OverlayDrawsItsLinesTwentyPixelsApartAndLeavesTheSecondEmptyUntilASplineIsSelected)
{
    objectRegistry.activeSplineName.clear();
    objectRegistry.totalTime = 0.0f;
    objectRegistry.currentEpisode = 0;
    objectRegistry.factor = 0.0f;
    shaderSwitchCount = 0;
    // With no program bound, the overlay has to switch to the font shader itself, which the count
    // of 1 below relies on.
    glUseProgram(0);
    // The baseline of each draw call, from its first point.
    auto baselines = [](const GLCallLog& log) {
        // Adding bitmapTop back undoes the subtraction made when the point was placed, so lines
        // compare by baseline whatever glyph they start with.
        std::vector<float> ys;
        for (const DrawCall& call : log.draws)
            ys.push_back(call.vertices[0].y + float(renderer->bitmapTop[call.vertices[0].cell]));
        return ys;
    };
    {
        // The inner block ends this log before the next one is made, as two may not live at once.
        GLCallLog log;
        // Baselines 55 and 75 lie below the 48-pixel target, which does not matter: the log
        // records draw calls, not pixels. With no spline selected, the line at 35 makes no draw
        // call.
        drawStatisticsOverlay(*renderer, 60, kWidth, kHeight);
        // "60 fps" (one batch), "ShaderSwitchesPerFrame: 1" (three) and
        // "Total Time: 0, Episode: 0, Factor: 0" (four).
        EXPECT_EQ(baselines(log), (std::vector<float>{15, 55, 55, 55, 75, 75, 75, 75}));
    }
    EXPECT_EQ(shaderSwitchCount, 1) << "the overlay's own switch";
    GLint current = -1;
    glGetIntegerv(GL_CURRENT_PROGRAM, &current);
    EXPECT_EQ(current, 0);

    objectRegistry.activeSplineName = "Spline_Bird_BirdsNestOut";
    {
        GLCallLog log;
        drawStatisticsOverlay(*renderer, 60, kWidth, kHeight);
        // "Active Spline: Spline_Bird_BirdsNestOut" is 39 characters: four batches.
        EXPECT_EQ(baselines(log), (std::vector<float>{15, 35, 35, 35, 35, 55, 55, 55, 75, 75, 75, 75}));
    }
    // The registry and the counter are globals, so they are cleared for the tests that follow.
    objectRegistry.activeSplineName.clear();
    shaderSwitchCount = 0;
}

TEST(TextRendererFailureGLTest, MissingOrUnreadableFontIsReportedAndNothingIsDrawn)
{
    {
        // This test stands outside the fixture, so it registers the shader itself and does not
        // depend on SetUpTestSuite having run.
        Capture loadingLines;
        registerFromManifest({}, {"FontShader"}, {});
    }
    Capture capture;
    TextRenderer missing("resources/fonts/no-such-font.ttf", 64, 64);
    EXPECT_EQ(capture.stdout_(), "Error while loading Font file!\n");
    EXPECT_FALSE(missing.ready());
    // Cleared so that the next comparison sees only the second renderer's message.
    capture.clear();
    // This file exists but is no font, so it takes the other error path from the missing one.
    TextRenderer notAFont("shaders/FontShader.frag", 64, 64);
    EXPECT_EQ(capture.stdout_(), "File format not supported!\n");

    GLCallLog log;
    // Drawing with a renderer that is not ready must do nothing: no draw call and no GL error.
    missing.drawText(vec3(1), "text", 20);
    EXPECT_TRUE(log.draws.empty());
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
}
