/*
 * Draws lines of text in OpenGL from glyphs that FreeType renders once into a texture.
 * Construction runs in a fixed order: allocate the atlas, fill it while recording each glyph's
 * metrics, then make the vertex objects. A non-zero vao is therefore the sign that everything
 * before it succeeded, and drawText does nothing without it. Drawing walks a pen along the string
 * using the recorded metrics and streams one point per character through a single small buffer,
 * batch by batch.
 */
#include "text/TextRenderer.h"

#include "gl/GLContext.h"
#include "gl/ShaderProgram.h"
#include "gl/ShaderRegistry.h"
#include "text/GlyphCell.h"

#include <epoxy/gl.h>
#include <ft2build.h>
#include FT_FREETYPE_H
#include <glm/gtc/matrix_transform.hpp>

#include <algorithm>
#include <cstring>
#include <iostream>
#include <vector>

std::unique_ptr<TextRenderer> textRenderer;

namespace {

constexpr int kFirstCode = 32;
// Cell indices a string may use: the printable ASCII codes 32 to 127.
constexpr int kDrawableGlyphs = 96;
// Per point: x and y as floats, then the cell index as an unsigned integer.
constexpr GLsizei kVertexBytes = 12;
constexpr int kUnrecognisedFileFormat = 2;

// Releases the FreeType objects on every way out of the rasterising.
struct FreeTypeSession {
    FT_Library library = nullptr;
    FT_Face face = nullptr;
    ~FreeTypeSession()
    {
        // The face goes first: FT_Done_FreeType also destroys the library's faces, so releasing
        // the face afterwards would touch freed memory.
        if (face)
            FT_Done_Face(face);
        if (library)
            FT_Done_FreeType(library);
    }
};

} // namespace

TextRenderer::TextRenderer(const std::string& fontPath, int windowWidth, int windowHeight)
{
    cellSize = 16;
    shader = shaderRegistry.get("FontShader");

    const GLsizei atlasSize = static_cast<GLsizei>(kCellsPerRow * cellSize);
    glGenTextures(1, &atlas);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, atlas);
    // Storage only, 16 * 16 = 256 texels a side. rasteriseGlyphs fills it through glTexSubImage2D
    // and relies on this texture still being bound.
    glTexImage2D(GL_TEXTURE_2D, 0, GL_R8, atlasSize, atlasSize, 0, GL_RED, GL_UNSIGNED_BYTE, nullptr);

    // Returning here leaves vao at 0, so ready() stays false; the atlas already exists and is
    // still deleted by the destructor.
    if (!rasteriseGlyphs(fontPath))
        return;

    glBindTexture(GL_TEXTURE_2D, atlas);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    // Needed, not just cosmetic: the default minifying filter expects mipmaps, and with level 0
    // alone the texture would be incomplete.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_R, GL_REPEAT);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_REPEAT);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_REPEAT);

    // glOrtho's form with top and bottom swapped: y = 0 is the window's top edge.
    projection = glm::ortho(0.0f, static_cast<float>(windowWidth), static_cast<float>(windowHeight), 0.0f, 0.0f,
                            100.0f);
    createVertexObjects();
}

TextRenderer::~TextRenderer()
{
    // Released at process exit after the window: the driver freed them with the context.
    if (!glContextCurrent())
        return;
    if (vao) { glDeleteVertexArrays(1, &vao); vao = 0; }
    if (vbo) { glDeleteBuffers(1, &vbo); vbo = 0; }
    if (atlas) { glDeleteTextures(1, &atlas); atlas = 0; }
}

bool TextRenderer::rasteriseGlyphs(const std::string& fontPath)
{
    FreeTypeSession ft;
    if (FT_Init_FreeType(&ft.library) != 0) {
        // Cleared so that the session's destructor doesn't release a library that was never set
        // up.
        ft.library = nullptr;
        std::cout << "Init freetype failed!\n";
        return false;
    }
    const FT_Error faceError = FT_New_Face(ft.library, fontPath.c_str(), 0, &ft.face);
    if (faceError != 0) {
        ft.face = nullptr;
        std::cout << (faceError == kUnrecognisedFileFormat ? "File format not supported!\n"
                                                           : "Error while loading Font file!\n");
        return false;
    }
    // 16 points at 96 dpi, then the pixel size that is the one that counts: 16 pixels wide.
    if (FT_Set_Char_Size(ft.face, 0, 1024, 96, 96) != 0) {
        std::cout << "Error while setting char size!\n";
        return false;
    }
    FT_Set_Pixel_Sizes(ft.face, cellSize, 0);

    const int cell = static_cast<int>(cellSize);
    std::vector<uint8_t> cellPixels;
    // One glyph that fails to load fails the whole atlas, and with it the renderer.
    for (int i = 0; i < kGlyphCount; ++i) {
        if (FT_Load_Char(ft.face, static_cast<FT_ULong>(kFirstCode + i), FT_LOAD_RENDER) != 0) {
            std::cout << "Error while loading char " << (kFirstCode + i) << "!\n";
            return false;
        }
        // FreeType reuses this slot for the next character, so metrics and bitmap are copied out
        // before the loop goes on.
        const FT_GlyphSlot slot = ft.face->glyph;
        bitmapLeft[static_cast<size_t>(i)] = slot->bitmap_left;
        bitmapTop[static_cast<size_t>(i)] = slot->bitmap_top;
        // Advances come in 1/64 pixel: 640 >> 6 gives 10 pixels.
        advanceX[static_cast<size_t>(i)] = static_cast<int32_t>(slot->advance.x >> 6);
        advanceY[static_cast<size_t>(i)] = static_cast<int32_t>(slot->advance.y >> 6);

        const FT_Bitmap& bitmap = slot->bitmap;
        copyGlyphIntoCell({bitmap.buffer, static_cast<int>(bitmap.rows), static_cast<int>(bitmap.width), bitmap.pitch},
                          cell, cellPixels);
        // Cells fill row by row: 'A' (65) has index 33, so column 1, row 2, texel offset (16, 32).
        // Rows of 16 bytes also meet OpenGL's default 4-byte unpack alignment.
        glTexSubImage2D(GL_TEXTURE_2D, 0, cell * (i % kCellsPerRow), cell * (i / kCellsPerRow), cell, cell, GL_RED,
                        GL_UNSIGNED_BYTE, cellPixels.data());
    }
    return true;
}

void TextRenderer::createVertexObjects()
{
    glGenBuffers(1, &vbo);
    glBindBuffer(GL_ARRAY_BUFFER, vbo);
    // Room for one batch, 10 * 12 = 120 bytes, which every batch reuses. The buffer must be bound
    // when the attribute pointers are set, as that is when the vertex array records it.
    glBufferData(GL_ARRAY_BUFFER, kBatchSize * kVertexBytes, nullptr, GL_STREAM_DRAW);
    glGenVertexArrays(1, &vao);
    glBindVertexArray(vao);
    const GLint position = glGetAttribLocation(shader->program, "position");
    const GLint charIndex = glGetAttribLocation(shader->program, "charIndex");
    // The location is -1 when the linked program has no such active attribute.
    if (position >= 0) {
        glEnableVertexAttribArray(static_cast<GLuint>(position));
        glVertexAttribPointer(static_cast<GLuint>(position), 2, GL_FLOAT, GL_FALSE, kVertexBytes, nullptr);
    }
    if (charIndex >= 0) {
        glEnableVertexAttribArray(static_cast<GLuint>(charIndex));
        glVertexAttribIPointer(static_cast<GLuint>(charIndex), 1, GL_UNSIGNED_INT, kVertexBytes,
                               reinterpret_cast<const void*>(2 * sizeof(float)));
    }
    glBindVertexArray(0);
    glBindBuffer(GL_ARRAY_BUFFER, 0);
}

void TextRenderer::drawText(const vec3& color, const std::string& text, int baselineY)
{
    drawText(color, text, baselineY, kPenStartX);
}

// Sums the same advances that move the pen in drawText. Bytes outside 32 to 127 add nothing, but
// counting goes on after them, whereas drawText ends the line there.
int TextRenderer::textWidth(const std::string& text) const
{
    int width = 0;
    for (const unsigned char c : text)
        if (c >= kFirstCode && c - kFirstCode < kDrawableGlyphs)
            width += advanceX[static_cast<size_t>(c - kFirstCode)];
    return width;
}

void TextRenderer::drawText(const vec3& color, const std::string& text, int baselineY, float penStartX)
{
    if (!ready())
        return;

    glDisable(GL_DEPTH_TEST);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glDisable(GL_CULL_FACE);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, atlas);

    shader->setUniform("color", color);
    shader->setUniform("projectionMatrix", projection);
    shader->setUniform("charSize", static_cast<float>(cellSize));
    // Optional: a program that names its sampler differently is not reported.
    const GLint glyphTexture = glGetUniformLocation(shader->program, "GlyphTexture");
    if (glyphTexture >= 0)
        glUniform1i(glyphTexture, 0);

    glBindVertexArray(vao);
    // Kept outside the batch loop so that each batch continues where the last one ended.
    float penX = penStartX;
    const float y = static_cast<float>(baselineY);
    // 23 characters go out as batches of 10, 10 and 3.
    for (size_t first = 0; first < text.size(); first += kBatchSize) {
        const size_t n = std::min(text.size() - first, static_cast<size_t>(kBatchSize));
        glBindBuffer(GL_ARRAY_BUFFER, vbo);
        auto* vertices = static_cast<unsigned char*>(glMapBufferRange(
            GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(n) * kVertexBytes, GL_MAP_WRITE_BIT | GL_MAP_INVALIDATE_RANGE_BIT));
        if (vertices == nullptr) {
            glBindBuffer(GL_ARRAY_BUFFER, 0);
            break;
        }
        // A flag rather than an immediate exit, because the buffer has to be unmapped first.
        bool stopped = false;
        for (size_t k = 0; k < n; ++k) {
            // Bytes above 127 are negative as a signed char, so they fail the range test too.
            const int i = static_cast<signed char>(text[first + k]) - kFirstCode;
            if (i < 0 || i >= kDrawableGlyphs) {
                // Prints the index, not the code: a newline (10) shows as -22.
                std::cout << "Error character " << i << "!";
                stopped = true;
                break;
            }
            const size_t glyph = static_cast<size_t>(i);
            const float x = penX + static_cast<float>(bitmapLeft[glyph]);
            // bitmapTop counts upwards from the baseline while y runs down: baseline 20 and
            // bitmapTop 11 put the top at 9.
            const float top = y - static_cast<float>(bitmapTop[glyph]);
            const uint32_t cellIndex = static_cast<uint32_t>(i);
            unsigned char* vertex = vertices + k * kVertexBytes;
            std::memcpy(vertex, &x, sizeof x);
            std::memcpy(vertex + 4, &top, sizeof top);
            std::memcpy(vertex + 8, &cellIndex, sizeof cellIndex);
            penX += static_cast<float>(advanceX[glyph]);
        }
        if (glUnmapBuffer(GL_ARRAY_BUFFER) == GL_FALSE)
            std::cout << "Failed to unmap array buffer!\n";
        // The rest of the mapped range was never written, so none of this batch is drawn. With a
        // bad byte at position 12, characters 0 to 9 appear and 10 and 11 don't.
        if (stopped) {
            glBindBuffer(GL_ARRAY_BUFFER, 0);
            break;
        }
        glDrawArrays(GL_POINTS, 0, static_cast<GLsizei>(n));
        glBindBuffer(GL_ARRAY_BUFFER, 0);
    }

    glBindVertexArray(0);
    // Fixed values, not the caller's earlier ones: after drawing, depth test and culling are on
    // and blending is off, whatever they were before.
    glEnable(GL_DEPTH_TEST);
    glDisable(GL_BLEND);
    glEnable(GL_CULL_FACE);
}
