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
