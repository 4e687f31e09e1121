// The overlay's font path: any font file that FreeType opens renders its 96 glyphs into cells
// of the texture without reading or writing outside the glyph or the cell.
#include "text/GlyphCell.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static FT_Library library = [] {
        FT_Library created = nullptr;
        FT_Init_FreeType(&created);
        return created;
    }();
    FT_Face face = nullptr;
    if (FT_New_Memory_Face(library, data, static_cast<FT_Long>(size), 0, &face) != 0)
        return 0;
    const int cellSize = 8 + static_cast<int>(size % 17);
    if (FT_Set_Pixel_Sizes(face, static_cast<FT_UInt>(cellSize), 0) == 0) {
        std::vector<uint8_t> cell;
        for (FT_ULong code = 32; code < 128; ++code) {
            if (FT_Load_Char(face, code, FT_LOAD_RENDER) != 0)
                continue;
            const FT_Bitmap& bitmap = face->glyph->bitmap;
            copyGlyphIntoCell({bitmap.buffer, static_cast<int>(bitmap.rows), static_cast<int>(bitmap.width), bitmap.pitch},
                              cellSize, cell);
        }
    }
    FT_Done_Face(face);
    return 0;
}
