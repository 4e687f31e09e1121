/*
 * Converts between 8-bit pixels and rows of float colours; the PNG and texture readers both go
 * through toColourGrid and give an empty grid when they have no image.
 */
#include "gl/ColourGrid.h"

#include "gl/PngDecoder.h"
#include "gl/Texture.h"

#include <epoxy/gl.h>

ColourGrid toColourGrid(const uint8_t* pixels, uint32_t width, uint32_t height, int channels)
{
    ColourGrid grid(height, std::vector<vec3>(width));
    const uint8_t* texel = pixels;
    for (auto& row : grid)
        for (vec3& colour : row) {
            // Needs at least three channels; a fourth is stepped over unread.
            colour = vec3(texel[0] / 255.0f, texel[1] / 255.0f, texel[2] / 255.0f);
            texel += channels;
        }
    return grid;
}

// Components must lie in 0 to 1, as the cast truncates without clamping: 0.5 becomes 127.5, stored
// as 127.
std::vector<uint8_t> toRgbBytes(const ColourGrid& grid)
{
    std::vector<uint8_t> bytes;
    bytes.reserve(grid.size() * (grid.empty() ? 0 : grid[0].size()) * 3);
    for (const auto& row : grid)
        for (const vec3& colour : row)
            for (int c = 0; c < 3; ++c)
                bytes.push_back(static_cast<uint8_t>(colour[c] * 255.0f));
    return bytes;
}

ColourGrid loadColourGrid(const std::string& path)
{
    PngImage image;
    if (!decodePng(path, false, image))
        return {};
    return toColourGrid(image.pixels.data(), image.width, image.height, image.channels);
}

ColourGrid textureColourGrid(const Texture& texture)
{
    if (texture.id == 0 || texture.width == 0 || texture.height == 0)
        return {};
    std::vector<uint8_t> rgb(size_t(texture.width) * texture.height * 3);
    GLint previousAlignment = 4;
    glGetIntegerv(GL_PACK_ALIGNMENT, &previousAlignment);
    // Rows must be packed tight to fit the buffer: at width 5 a row takes 15 bytes, which an
    // alignment of 4 would pad to 16.
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glActiveTexture(GL_TEXTURE0 + texture.unit);
    glBindTexture(GL_TEXTURE_2D, texture.id);
    glGetTexImage(GL_TEXTURE_2D, 0, GL_RGB, GL_UNSIGNED_BYTE, rgb.data());
    glBindTexture(GL_TEXTURE_2D, 0);
    glPixelStorei(GL_PACK_ALIGNMENT, previousAlignment);
    return toColourGrid(rgb.data(), texture.width, texture.height, 3);
}
