#pragma once
// Single lines of ASCII text over the finished frame, for the statistics overlay. A monospaced
// TrueType font is rasterised once with FreeType into a 256 x 256 atlas of 16 x 16 cells; a line
// is streamed as one point per character, which "FontShader"'s geometry stage turns into the
// glyph's quad. Coordinates are window pixels, origin top-left, y down.
#include "base/math/Math.h"

#include <array>
#include <cstdint>
#include <memory>
#include <string>

class ShaderProgram;

class TextRenderer {
public:
    static constexpr int kGlyphCount = 256;
    static constexpr int kCellsPerRow = 16;
    // Characters streamed per buffer mapping and draw call.
    static constexpr int kBatchSize = 10;
    static constexpr float kPenStartX = 5.0f;

    // Builds the atlas from the font file and the projection for a window of this size. A
    // failure is reported on the console and leaves the renderer unable to draw.
    TextRenderer(const std::string& fontPath, int windowWidth, int windowHeight);
    ~TextRenderer();
    TextRenderer(const TextRenderer&) = delete;
    TextRenderer& operator=(const TextRenderer&) = delete;

    // Draws the string with its pen starting at x = 5 on the baseline y (pixels from the top).
    // The caller has made "FontShader" current. Only codes 32 to 127 can be drawn: the first
    // other byte is reported and ends the line, and its batch is not drawn.
    void drawText(const vec3& color, const std::string& text, int baselineY);
    // The same with the pen starting at penX.
    void drawText(const vec3& color, const std::string& text, int baselineY, float penX);
    // How far the pen moves over the text, in pixels.
    int textWidth(const std::string& text) const;

    // False when construction stopped early: the vertex objects were never made.
    bool ready() const { return vao != 0; }

    uint32_t cellSize = 16;
    uint32_t atlas = 0;
    uint32_t vbo = 0;
    uint32_t vao = 0;
    // Per glyph (index = character code - 32), in pixels.
    std::array<int32_t, kGlyphCount> bitmapLeft{};
    std::array<int32_t, kGlyphCount> bitmapTop{};
    std::array<int32_t, kGlyphCount> advanceX{};
    std::array<int32_t, kGlyphCount> advanceY{};
    mat4 projection{1.0f};
    ShaderProgram* shader = nullptr;

private:
    bool rasteriseGlyphs(const std::string& fontPath);
    void createVertexObjects();
};

// The one text renderer, built in the creation phase right after the picture room.
extern std::unique_ptr<TextRenderer> textRenderer;
