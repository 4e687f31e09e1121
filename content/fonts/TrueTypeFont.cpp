/*
 * Lays out and rasterises a line of text with FreeType in two passes: the first advances a pen to
 * fix each glyph's column, the second renders the glyphs and merges them into one coverage bitmap.
 * The constructor opens the library and then the face; failure at either step leaves the face
 * null, which renderLine() asserts against. Although const, renderLine() changes the size and
 * glyph slot of the shared face, so calls on one object must not overlap.
 */
#include "content/fonts/TrueTypeFont.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <cassert>
#include <cmath>
#include <utility>

namespace {

FT_Library asLibrary(void* p)
{
    return static_cast<FT_Library>(p);
}

FT_Face asFace(void* p)
{
    return static_cast<FT_Face>(p);
}

// A glyph's place on the line, in whole pixels from the pen's start and the baseline.
struct Placed {
    FT_ULong code;
    int x;
};

}  // namespace

TrueTypeFont::TrueTypeFont(const std::string& path)
{
    FT_Library lib = nullptr;
    if (FT_Init_FreeType(&lib) != 0)
        return;
    library = lib;
    FT_Face f = nullptr;
    if (FT_New_Face(lib, path.c_str(), 0, &f) == 0)
        face = f;
}

TrueTypeFont::~TrueTypeFont()
{
    // The face goes first: closing the library also destroys its faces, and the handle would then
    // dangle.
    if (face)
        FT_Done_Face(asFace(face));
    if (library)
        FT_Done_FreeType(asLibrary(library));
}

TrueTypeFont::TrueTypeFont(TrueTypeFont&& other) noexcept
    : library(std::exchange(other.library, nullptr)), face(std::exchange(other.face, nullptr))
{
}

// The old handles pass to `other`, whose destructor closes them.
TrueTypeFont& TrueTypeFont::operator=(TrueTypeFont&& other) noexcept
{
    std::swap(library, other.library);
    std::swap(face, other.face);
    return *this;
}

GreyBitmap TrueTypeFont::renderLine(const std::string& text, int pixelSize, float tracking) const
{
    assert(valid() && "TrueTypeFont::renderLine(): no face");
    const FT_Face f = asFace(face);
    FT_Set_Pixel_Sizes(f, 0, FT_UInt(pixelSize));
    // The descender is negative below the baseline: 38 and -10 give 48 rows.
    const int ascender = int(std::ceil(float(f->size->metrics.ascender) / 64.0f));
    const int descender = int(std::floor(float(f->size->metrics.descender) / 64.0f));

    // First the pen positions (26.6 fixed point, with kerning where the font has a table),
    // then the glyphs painted at them.
    std::vector<Placed> placed;
    FT_Pos pen = 0;
    FT_UInt previous = 0;
    // For example, 0.1 em at 40 pixels is 4 pixels, or 256 units.
    const FT_Pos extra = FT_Pos(std::lround(tracking * float(pixelSize) * 64.0f));
    for (unsigned char c : text) {
        const FT_UInt index = FT_Get_Char_Index(f, c);
        if (previous && index && FT_HAS_KERNING(f)) {
            FT_Vector kern{};
            FT_Get_Kerning(f, previous, index, FT_KERNING_UNFITTED, &kern);
            pen += kern.x;
        }
        // Only the stored column is rounded, not the pen, so rounding errors don't add up along
        // the line.
        placed.push_back({c, int(std::lround(float(pen) / 64.0f))});
        if (FT_Load_Glyph(f, index, FT_LOAD_NO_HINTING) == 0)
            pen += f->glyph->advance.x;
        pen += extra;
        previous = index;
    }
    // Takes back the tracking added after the last letter.
    pen -= extra;

    GreyBitmap out;
    out.width = std::max(int(std::lround(float(pen) / 64.0f)), 1);
    out.height = ascender - descender;
    out.baseline = ascender;
    out.coverage.assign(size_t(out.width) * size_t(out.height), 0.0f);
    for (const Placed& g : placed) {
        if (FT_Load_Char(f, g.code, FT_LOAD_RENDER | FT_LOAD_NO_HINTING) != 0)
            continue;
        const FT_GlyphSlot slot = f->glyph;
        const FT_Bitmap& bitmap = slot->bitmap;
        for (unsigned row = 0; row < bitmap.rows; ++row)
            for (unsigned column = 0; column < bitmap.width; ++column) {
                const int x = g.x + slot->bitmap_left + int(column);
                // With the baseline at 38 and bitmap_top 30, the glyph's first row lands on row 8.
                const int y = out.baseline - slot->bitmap_top + int(row);
                if (x < 0 || y < 0 || x >= out.width || y >= out.height)
                    continue;
                const float value = float(bitmap.buffer[int(row) * bitmap.pitch + int(column)]) / 255.0f;
                float& cell = out.coverage[size_t(y) * size_t(out.width) + size_t(x)];
                // The maximum keeps a neighbour's blank pixels from erasing ink where glyph boxes
                // overlap.
                cell = std::max(cell, value);
            }
    }
    return out;
}
