#include "content/textures/MatrixTextures.h"

#include "content/shared/Random.h"
#include "content/textures/MatrixGlyphs.h"

#include <glm/common.hpp>
#include <glm/geometric.hpp>
#include <glm/vec3.hpp>

#include <algorithm>
#include <array>
#include <cassert>
#include <cmath>
#include <cstdio>

namespace {

constexpr int Cells = MatrixCells;
// A glyph-grid step in texels: two 2x2 reductions shrink it to one texel.
constexpr int Unit = 4;
constexpr float StrokeRadius = 0.5f * Unit;
// Cells outside the trails show faint glyphs, so the wall of code never goes fully dark.
constexpr float GhostLevel = 0.11f;
constexpr float GhostChance = 0.55f;
constexpr int MaxTrail = 12;

static_assert(MatrixCellSize == 8 * Unit, "a cell holds the 5 x 7 glyph grid with a margin");
static_assert(MatrixGlowSize * 2 == MatrixTextureSize, "glow columns line up with glyph columns");

// Which of the glyphs (and which way round) a cell shows in a frame. Frame 0 is the base;
// the other frames change heads often and the rest now and then, always to another glyph.
int glyphChoice(int column, int row, int frame, bool head)
{
    const int choices = 2 * int(MatrixGlyphs::all().size());
    const int base = int(hashCell(column, row, 0x9175u) % uint32_t(choices));
    if (frame == 0)
        return base;
    const float roll = float(hashCell(column, row, 0x51a3u + uint32_t(frame)) >> 8) / 16777216.0f;
    if (roll >= (head ? 0.75f : 0.3f))
        return base;
    const int step = 1 + int(hashCell(column, row, 0x7e11u + uint32_t(frame)) % uint32_t(choices - 1));
    return (base + step) % choices;
}

float distanceToSegment(glm::vec2 p, glm::vec2 a, glm::vec2 b)
{
    const glm::vec2 ab = b - a;
    const float len2 = glm::dot(ab, ab);
    const float t = len2 > 0.0f ? glm::clamp(glm::dot(p - a, ab) / len2, 0.0f, 1.0f) : 0.0f;
    return glm::length(p - (a + t * ab));
}

// Node centres sit in the middle of grid units; the glyph starts one unit in from the left.
glm::vec2 nodeCentre(glm::ivec2 node)
{
    return glm::vec2(float(Unit * (node.x + 1)) + 0.5f * Unit, float(Unit * node.y) + 0.5f * Unit);
}

// Paints one glyph into the cell whose top-left texel is (x0, y0); rows wrap at the bottom.
void paintGlyph(Image& image, int x0, int y0, const MatrixGlyphs::Glyph& glyph, glm::vec3 colour)
{
    for (int y = 0; y < MatrixCellSize; ++y)
        for (int x = 0; x < MatrixCellSize; ++x) {
            const glm::vec2 p(float(x) + 0.5f, float(y) + 0.5f);
            float d = 1e9f;
            for (const MatrixGlyphs::Stroke& stroke : glyph)
                for (size_t i = 0; i + 1 < stroke.size(); ++i)
                    d = std::min(d, distanceToSegment(p, nodeCentre(stroke[i]), nodeCentre(stroke[i + 1])));
            const float coverage = glm::clamp(0.5f - (d - StrokeRadius), 0.0f, 1.0f);
            if (coverage <= 0.0f)
                continue;
            uint8_t* out = image.at(x0 + x, (y0 + y) % image.height);
            for (int c = 0; c < 3; ++c)
                out[c] = std::max(out[c], uint8_t(std::lround(colour[c] * coverage * 255.0f)));
        }
}

// The glow trail of one column: bright at the head, fading up over its length. Rows count
// down from the top of the picture and wrap.
struct Trail {
    int head;
    float length;
    float strength;
};

float trailGlow(const Trail& trail, int row)
{
    const int above = (trail.head - row + MatrixGlowSize) % MatrixGlowSize;
    const int below = (row - trail.head + MatrixGlowSize) % MatrixGlowSize;
    if (below > 0 && below <= 3)
        return trail.strength * (1.0f - float(below) / 4.0f);  // a soft leading edge
    if (float(above) > trail.length)
        return 0.0f;
    // Flat at the head, then easing out; continuous, so no row steps hard to the next.
    const float fade = 1.0f - float(above) / trail.length;
    return trail.strength * std::min(1.0f, 1.3f * fade * fade * (0.55f + 0.45f * fade));
}

} // namespace

MatrixRainColumn matrixRainColumn(int index)
{
    assert(index >= 0 && index < Cells && "matrixRainColumn(): column out of range");
    Random random(0x6d617472u, uint64_t(index));
    MatrixRainColumn column;
    column.offset = random.rangeInt(0, 7) * Unit;
    for (float& level : column.level)
        level = random.chance(GhostChance) ? GhostLevel : 0.0f;

    // One or two drops; each head's trail reaches up toward the head above it, with at least
    // one free cell in between so that head stays a head. Rows wrap: the texture tiles.
    std::array<int, 2> heads{random.rangeInt(0, Cells - 1), 0};
    const int drops = random.chance(0.45f) ? 2 : 1;
    heads[1] = (heads[0] + random.rangeInt(6, 10)) % Cells;
    for (int i = 0; i < drops; ++i) {
        const int headRow = heads[size_t(i)];
        const int room = drops == 1 ? Cells - 4 : (headRow - heads[size_t(1 - i)] - 1 + Cells) % Cells - 1;
        const int length = random.rangeInt(std::min(3, room), std::min(room, MaxTrail));
        const float strength = random.range(0.8f, 1.0f);
        column.level[size_t(headRow)] = strength;
        column.head[size_t(headRow)] = true;
        for (int k = 1; k <= length; ++k) {
            const float along = float(k - 1) / float(std::max(length - 1, 1));
            column.level[size_t((headRow - k + Cells) % Cells)] = strength * (0.85f - 0.55f * along);
        }
    }
    return column;
}

Image makeMatrixTexture(int frame)
{
    assert(frame >= 0 && frame < MatrixFrameCount && "makeMatrixTexture(): frame out of range");
    const std::vector<MatrixGlyphs::Glyph>& glyphs = MatrixGlyphs::all();
    Image image(MatrixTextureSize, MatrixTextureSize, 3);
    for (int c = 0; c < Cells; ++c) {
        const MatrixRainColumn column = matrixRainColumn(c);
        for (int r = 0; r < Cells; ++r) {
            const float level = column.level[size_t(r)];
            if (level <= 0.0f)
                continue;
            const bool head = column.head[size_t(r)];
            const int choice = glyphChoice(c, r, frame, head);
            const MatrixGlyphs::Glyph& glyph = glyphs[size_t(choice / 2)];
            // Heads burn nearly white; the trails are the familiar green.
            const glm::vec3 colour = head ? glm::vec3(0.78f, 1.0f, 0.84f) * level
                                          : glm::vec3(0.12f * level * level, level, 0.38f * level * level);
            paintGlyph(image, c * MatrixCellSize, column.offset + r * MatrixCellSize,
                       choice % 2 ? MatrixGlyphs::mirrored(glyph) : glyph, colour);
        }
    }
    return image;
}

Image makeMatrixGlowTexture(int frame)
{
    assert(frame >= 0 && frame < MatrixGlowFrameCount && "makeMatrixGlowTexture(): frame out of range");
    constexpr int ColumnWidth = MatrixGlowSize / Cells;
    Image image(MatrixGlowSize, MatrixGlowSize, 3);
    for (int c = 0; c < Cells; ++c) {
        // The trails stay in place from frame to frame; only their length and strength waver.
        Random layout(0x610eu, uint64_t(c));
        Random waver(0x610fu + uint64_t(frame), uint64_t(c));
        std::array<Trail, 2> trails{};
        const int count = layout.chance(0.5f) ? 2 : 1;
        trails[0].head = layout.rangeInt(0, MatrixGlowSize - 1);
        trails[1].head = (trails[0].head + layout.rangeInt(100, 156)) % MatrixGlowSize;
        for (int i = 0; i < 2; ++i) {
            const float longest = count == 2 ? 90.0f : 190.0f;
            trails[size_t(i)].length = layout.range(0.45f, 1.0f) * longest;
            trails[size_t(i)].strength = layout.range(0.75f, 1.0f);
            if (frame > 0) {
                trails[size_t(i)].length *= waver.range(0.85f, 1.15f);
                trails[size_t(i)].strength *= waver.range(0.82f, 1.0f);
            }
        }
        for (int y = 0; y < MatrixGlowSize; ++y) {
            float glow = 0.0f;
            for (int i = 0; i < count; ++i)
                glow = std::max(glow, trailGlow(trails[size_t(i)], y));
            const glm::vec3 colour(0.45f * glow * glow, glow, 0.6f * glow * glow);
            for (int x = 0; x < ColumnWidth; ++x) {
                uint8_t* out = image.at(c * ColumnWidth + x, y);
                for (int k = 0; k < 3; ++k)
                    out[k] = uint8_t(std::lround(colour[k] * 255.0f));
            }
        }
    }
    return image;
}

bool writeMatrixTextures(const std::string& resourceDir)
{
    const std::string folder = resourceDir + "/textures/matrix/";
    bool ok = true;
    char name[32];
    for (int frame = 0; frame < MatrixFrameCount; ++frame) {
        std::snprintf(name, sizeof name, "matrixTexture%02d.png", frame);
        ok &= writePng(folder + name, makeMatrixTexture(frame));
    }
    for (int frame = 0; frame < MatrixGlowFrameCount; ++frame) {
        std::snprintf(name, sizeof name, "matrixGlowTexture%02d.png", frame);
        ok &= writePng(folder + name, makeMatrixGlowTexture(frame));
    }
    return ok;
}
