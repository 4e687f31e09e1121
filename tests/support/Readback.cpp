/*
 * Copies framebuffer and texture contents into memory as top-down rows of four channels. The
 * texture readers borrow the active unit's 2D binding and put it back, but the pack alignment
 * stays as they set it. The pixels go to client memory, so no buffer may be bound to
 * GL_PIXEL_PACK_BUFFER.
 */
#include "tests/support/Readback.h"

#include <epoxy/gl.h>

#include <algorithm>

namespace {

// GL rows run bottom-up; pictures top-down.
void flipRows(Image& image)
{
    const size_t stride = size_t(image.width) * image.channels;
    // Stopping at half the height swaps each pair once and leaves a middle row alone: with 5 rows,
    // 0 swaps with 4 and 1 with 3.
    for (int y = 0; y < image.height / 2; ++y)
        std::swap_ranges(image.pixels.begin() + y * stride, image.pixels.begin() + (y + 1) * stride,
                         image.pixels.begin() + (image.height - 1 - y) * stride);
}

} // namespace

Image readFramebuffer(int x, int y, int width, int height)
{
    Image image(width, height, 4);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    // The pixels come from whatever is bound as the read framebuffer, so the caller binds it
    // first.
    glReadPixels(x, y, width, height, GL_RGBA, GL_UNSIGNED_BYTE, image.pixels.data());
    flipRows(image);
    return image;
}

Image readTexture(unsigned int texture, int level)
{
    GLint previous = 0;
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &previous);
    glBindTexture(GL_TEXTURE_2D, texture);
    GLint width = 0, height = 0;
    // The size is the level's own: level 1 of a 256x128 texture gives a 128x64 image.
    glGetTexLevelParameteriv(GL_TEXTURE_2D, level, GL_TEXTURE_WIDTH, &width);
    glGetTexLevelParameteriv(GL_TEXTURE_2D, level, GL_TEXTURE_HEIGHT, &height);
    Image image(width, height, 4);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glGetTexImage(GL_TEXTURE_2D, level, GL_RGBA, GL_UNSIGNED_BYTE, image.pixels.data());
    glBindTexture(GL_TEXTURE_2D, static_cast<GLuint>(previous));
    flipRows(image);
    return image;
}

std::vector<float> readTextureFloats(unsigned int texture)
{
    GLint previous = 0;
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &previous);
    glBindTexture(GL_TEXTURE_2D, texture);
    GLint width = 0, height = 0;
    glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_WIDTH, &width);
    glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_HEIGHT, &height);
    const size_t stride = size_t(width) * 4;
    std::vector<float> bottomUp(stride * size_t(height));
    glPixelStorei(GL_PACK_ALIGNMENT, 4);
    glGetTexImage(GL_TEXTURE_2D, 0, GL_RGBA, GL_FLOAT, bottomUp.data());
    glBindTexture(GL_TEXTURE_2D, static_cast<GLuint>(previous));
    std::vector<float> topDown(bottomUp.size());
    // Each row is copied from its mirrored place: with height 3, y = 0 takes row 2 of bottomUp.
    for (int y = 0; y < height; ++y)
        std::copy_n(bottomUp.begin() + ptrdiff_t(stride) * (height - 1 - y), stride,
                    topDown.begin() + ptrdiff_t(stride) * y);
    return topDown;
}

std::string saveTestImage(const std::string& name, const Image& image)
{
    const std::string path = std::string(QUILLMERE_TEST_OUTPUT_DIR) + "/" + name + ".png";
    writePng(path, image);
    return path;
}
