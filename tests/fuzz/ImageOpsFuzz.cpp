// What the engine computes from small decoded images: heightmap normals, the matrix textures'
// hand-made mipmap chain down to one texel, and the grass's grid sampling, on any size from
// 1 x 1 up (odd ones included) and anywhere on the field and half a field around it. The first
// bytes choose the size and the channel count (1 to 4 for the heightmap, 3 or 4 for colours, as
// the decoder hands them on), the rest are the pixels (repeated when short).
#include "gl/HeightmapNormals.h"
#include "gl/ColourGrid.h"
#include "gl/MatrixMipmaps.h"
#include "scene/GrassBlades.h"

#include <cmath>
#include <cstdlib>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 4)
        return 0;
    const uint32_t width = 1u + data[0] % 48u;
    const uint32_t height = 1u + data[1] % 48u;
    const int channels = 1 + data[2] % 4;
    const bool glow = (data[3] & 1) != 0;
    data += 4;
    size -= 4;
    std::vector<uint8_t> pixels(size_t(width) * height * size_t(channels), 0);
    for (size_t i = 0; i < pixels.size() && size > 0; ++i)
        pixels[i] = data[i % size];

    const std::vector<float> normals = heightmapNormals(pixels.data(), width, height, channels);
    for (float n : normals)
        if (!std::isfinite(n))
            std::abort();

    // Decoded pictures reach the colour grids with 3 or 4 channels (the decoder expands the rest).
    const int colourChannels = channels < 3 ? 3 : channels;
    std::vector<uint8_t> colours(size_t(width) * height * size_t(colourChannels), 0);
    for (size_t i = 0; i < colours.size() && size > 0; ++i)
        colours[i] = data[i % size];
    ColourGrid grid = toColourGrid(colours.data(), width, height, colourChannels);
    const int levels = matrixLevelCount(width, height);
    for (int level = 1; level < levels && !grid.empty() && !grid[0].empty(); ++level) {
        grid = reduceGrid(grid, glow);
        (void)toRgbBytes(grid);
    }

    const ColourGrid full = toColourGrid(colours.data(), width, height, colourChannels);
    // The grass samples at blade feet inside the field; rounding can put one a hair outside.
    for (size_t i = 0; i + 4 <= size; i += 4) {
        const float u = -0.5f + 2.0f * float(data[i] | (data[i + 1] << 8)) / 65535.0f;
        const float v = -0.5f + 2.0f * float(data[i + 2] | (data[i + 3] << 8)) / 65535.0f;
        (void)sampleGrid(full, u, v);
        (void)sampleGrid(ColourGrid{}, u, v);
    }
    return 0;
}
