#pragma once
// A TrueType face opened through FreeType, for the generators that write text into textures
// (the title cards). Renders whole lines into a coverage bitmap; move-only, closes the face
// and the library when it dies.
#include <string>
#include <vector>

// Coverage in [0, 1], top row first; the baseline of the line lies `baseline` rows from the top.
struct GreyBitmap {
    int width = 0;
    int height = 0;
    int baseline = 0;
    std::vector<float> coverage;

    float at(int x, int y) const { return coverage[size_t(y) * size_t(width) + size_t(x)]; }
};

class TrueTypeFont {
public:
    // Check valid() afterwards; a missing or unreadable file leaves the font invalid.
    explicit TrueTypeFont(const std::string& path);
    ~TrueTypeFont();
    TrueTypeFont(TrueTypeFont&& other) noexcept;
    TrueTypeFont& operator=(TrueTypeFont&& other) noexcept;
    TrueTypeFont(const TrueTypeFont&) = delete;
    TrueTypeFont& operator=(const TrueTypeFont&) = delete;

    bool valid() const { return face != nullptr; }

    // One line of text at `pixelSize` pixels per em, unhinted, with `tracking` ems of extra
    // space between letters. The bitmap spans the font's ascender to its descender and the
    // pen's whole advance.
    GreyBitmap renderLine(const std::string& text, int pixelSize, float tracking = 0.0f) const;

private:
    void* library = nullptr;  // FT_Library, kept opaque so that users need no FreeType headers
    void* face = nullptr;     // FT_Face
};
