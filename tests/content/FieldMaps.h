#pragma once
// The generated field maps read back the way the engine reads them: decoded by the texture
// loader's PNG decoder (bottom row first) and sampled by the grass's grid rule over the field
// x, z in [-80, 80], so that a test sees exactly what the ground and the grass will see.
#include "gl/PngDecoder.h"

#include <glm/vec3.hpp>

#include <algorithm>
#include <cmath>
#include <string>

struct FieldMap {
    PngImage png;

    bool loaded() const { return png.width > 0 && png.height > 0; }

    // Channel c in [0, 1] of the texel at column, row (row 0 at the bottom, z = -80).
    float texel(int column, int row, int c) const
    {
        const size_t index = (size_t(row) * png.width + size_t(column)) * size_t(png.channels) + size_t(c);
        return float(png.pixels[index]) / 255.0f;
    }

    // The grid sample at world x, z: rows along z, columns along x, bilinear between the
    // texels at floor and ceiling of (size - 1) times the field coordinate.
    glm::vec3 sample(float x, float z) const
    {
        const float u = (x + 80.0f) / 160.0f;
        const float v = (z + 80.0f) / 160.0f;
        const float sy = float(png.height - 1) * v;
        const float sx = float(png.width - 1) * u;
        // Clamped to the map as the engine's sampling is: a point just off the field reads its edge.
        const auto row = [&](float s) { return std::clamp(int(s), 0, int(png.height) - 1); };
        const auto column = [&](float s) { return std::clamp(int(s), 0, int(png.width) - 1); };
        const int i0 = row(std::floor(sy)), i1 = row(std::ceil(sy));
        const int j0 = column(std::floor(sx)), j1 = column(std::ceil(sx));
        const float fx = sx - std::floor(sx);
        const float fy = sy - std::floor(sy);
        glm::vec3 out;
        for (int c = 0; c < 3; ++c) {
            const float lower = (1.0f - fx) * texel(j0, i0, c) + fx * texel(j1, i0, c);
            const float upper = (1.0f - fx) * texel(j0, i1, c) + fx * texel(j1, i1, c);
            out[c] = (1.0f - fy) * lower + fy * upper;
        }
        return out;
    }
};

inline FieldMap loadFieldMap(const std::string& path)
{
    FieldMap map;
    decodePng(path, false, map.png);
    return map;
}
