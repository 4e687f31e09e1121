#pragma once
// What one libpng write holds: the file and libpng's structures, released however the write
// ends. Kept outside the setjmp frame of the encoder, so that a libpng error cannot skip its
// destructor.
#include <png.h>

#include <cstdio>
#include <vector>

struct PngWriteState {
    FILE* file = nullptr;
    png_structp png = nullptr;
    png_infop info = nullptr;
    std::vector<png_bytep> rows;

    // Opens the file for writing and makes libpng's structures; false when any of it fails.
    bool open(const char* path)
    {
        file = std::fopen(path, "wb");
        if (file)
            png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
        if (png)
            info = png_create_info_struct(png);
        return info != nullptr;
    }

    PngWriteState() = default;
    PngWriteState(const PngWriteState&) = delete;
    PngWriteState& operator=(const PngWriteState&) = delete;
    ~PngWriteState()
    {
        if (png)
            png_destroy_write_struct(&png, info ? &info : nullptr);
        if (file)
            std::fclose(file);
    }
};
