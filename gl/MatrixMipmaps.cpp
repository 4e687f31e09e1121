/*
 * Builds a mipmap chain on the CPU and hands it to the GL. A decoded picture becomes a colour
 * grid, which is halved again and again, with a byte copy kept of each size; that half touches no
 * GL state. The upload then takes the finished byte levels in the same order.
 */
#include "gl/MatrixMipmaps.h"

#include "base/GLCheck.h"

#include <epoxy/gl.h>

#include <algorithm>
#include <cmath>
#include <utility>

// Adding 0.5 before the cast rounds to nearest: sides of 256 and 300 (log2 about 8.23) both give
// 8.
int matrixLevelCount(uint32_t width, uint32_t height)
{
    return static_cast<int>(std::log2(static_cast<double>(std::max(width, height))) + 0.5);
}

vec3 reduceBlock(vec3 e0, vec3 e1, vec3 e2, vec3 e3, bool glow)
{
    if (glow)
        return glm::min(glm::min(e0, e1), glm::min(e2, e3));
    // Sorts ascending by green, swapping whole colours so that the result is a texel of the block:
    // greens 0.9, 0.2, 0.7, 0.5 become 0.2, 0.5, 0.7, 0.9 and 0.7 is kept.
    vec3 e[4] = {e0, e1, e2, e3};
    for (int k = 0; k < 3; ++k)
        for (int m = k + 1; m < 4; ++m)
            if (e[m].g < e[k].g)
                std::swap(e[k], e[m]);
    return e[2];
}

ColourGrid reduceGrid(const ColourGrid& grid, bool glow)
{
    // An odd last row or column is dropped (5 rows give 2), and a side of 1 gives an empty grid.
    const size_t rows = grid.size() / 2;
    const size_t columns = grid.empty() ? 0 : grid[0].size() / 2;
    ColourGrid reduced(rows, std::vector<vec3>(columns));
    for (size_t r = 0; r < rows; ++r)
        for (size_t c = 0; c < columns; ++c)
            reduced[r][c] = reduceBlock(grid[2 * r][2 * c], grid[2 * r + 1][2 * c], grid[2 * r][2 * c + 1],
                                        grid[2 * r + 1][2 * c + 1], glow);
    return reduced;
}

std::vector<std::vector<uint8_t>> matrixMipmapLevels(const PngImage& image, bool glow)
{
    ColourGrid grid = toColourGrid(image.pixels.data(), image.width, image.height, image.channels);
    std::vector<std::vector<uint8_t>> levels{toRgbBytes(grid)};
    const int extra = matrixLevelCount(image.width, image.height);
    for (int k = 1; k <= extra; ++k) {
        // Each level is reduced from the one before, not from level 0.
        grid = reduceGrid(grid, glow);
        levels.push_back(toRgbBytes(grid));
    }
    return levels;
}

void uploadMatrixMipmaps(const std::vector<std::vector<uint8_t>>& levels, uint32_t width, uint32_t height,
                         unsigned int internalFormat)
{
    const auto format = static_cast<GLint>(internalFormat);
    glTexImage2D(GL_TEXTURE_2D, 0, format, static_cast<GLsizei>(width), static_cast<GLsizei>(height), 0, GL_RGB,
                 GL_UNSIGNED_BYTE, levels[0].data());
    // Allocates the levels, which are then replaced one by one.
    glGenerateMipmap(GL_TEXTURE_2D);
    // Must follow glGenerateMipmap, which would overwrite these levels with its own filtered ones.
    for (size_t k = 1; k < levels.size(); ++k)
        glTexImage2D(GL_TEXTURE_2D, static_cast<GLint>(k), format, static_cast<GLsizei>(width >> k),
                     static_cast<GLsizei>(height >> k), 0, GL_RGB, GL_UNSIGNED_BYTE, levels[k].data());
    checkGLError();
}
