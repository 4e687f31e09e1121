// What the engine computes from small decoded images: heightmap normals, the matrix textures'
// hand-made mipmap chain down to one texel, and the grass's grid sampling, on any size from
// 1 x 1 up (odd ones included) and at any coordinate. The first bytes choose the size and the
// channel count, the rest are the pixels (repeated when short).
#include "gl/HeightmapNormals.h"
#include "gl/MatrixMipmaps.h"
#include "scene/GrassBlades.h"

#include <cmath>
#include <cstdlib>
#include <cstring>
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

    ColourGrid grid = toColourGrid(pixels.data(), width, height, channels);
    const int levels = matrixLevelCount(width, height);
    for (int level = 1; level < levels && !grid.empty() && !grid[0].empty(); ++level) {
        grid = reduceGrid(grid, glow);
        (void)toRgbBytes(grid);
    }

    const ColourGrid full = toColourGrid(pixels.data(), width, height, channels);
    for (size_t i = 0; i + 8 <= size; i += 8) {
        float u = 0.0f, v = 0.0f;
        std::memcpy(&u, data + i, sizeof u);
        std::memcpy(&v, data + i + 4, sizeof v);
        if (!std::isfinite(u) || !std::isfinite(v))
            continue;
        (void)sampleGrid(full, u, v);
        (void)sampleGrid(ColourGrid{}, u, v);
    }
    return 0;
}
