/*
 * Checks how TextureArray gathers separate 2D textures into the layers of one array texture,
 * reading texels and sampling parameters back from GL. The sources are small and of one colour, so
 * a layer shows at once which picture it came from. A source that is empty or of another size must
 * leave its layer zeroed without raising a GL error, and an empty list must throw.
 */
#include "gl/Texture.h"
#include "gl/TextureArray.h"

#include <epoxy/gl.h>
#include <gtest/gtest.h>

#include <array>
#include <memory>
#include <stdexcept>
#include <vector>

namespace {

// A w x h RGBA8 texture of one colour, filtered and wrapped as given.
std::unique_ptr<Texture> solid(uint32_t w, uint32_t h, std::array<float, 4> colour, GLenum filter, GLenum wrap)
{
    // The floats are stored as 8-bit channels, so a 0.5 comes back as 128.
    std::vector<float> texels;
    for (uint32_t i = 0; i < w * h; ++i)
        texels.insert(texels.end(), colour.begin(), colour.end());
    return std::make_unique<Texture>(texels.data(), w, h, 0, GL_TEXTURE_2D, "diffuse", "solid", GL_RGBA8, GL_RGBA,
                                     wrap, filter, filter, false);
}

// Every layer's bytes, layer after layer.
std::vector<unsigned char> layers(const TextureArray& array)
{
    // Starting with size_t keeps the product from being computed in 32 bits. Rows of RGBA bytes
    // are multiples of 4 long, so the default pack alignment adds no padding.
    std::vector<unsigned char> bytes(size_t(array.width) * array.height * 4 * array.layerCount);
    glBindTexture(GL_TEXTURE_2D_ARRAY, array.texture.id);
    glGetTexImage(GL_TEXTURE_2D_ARRAY, 0, GL_RGBA, GL_UNSIGNED_BYTE, bytes.data());
    glBindTexture(GL_TEXTURE_2D_ARRAY, 0);
    return bytes;
}

GLint arrayParameter(const TextureArray& array, GLenum name)
{
    GLint value = 0;
    glBindTexture(GL_TEXTURE_2D_ARRAY, array.texture.id);
    glGetTexParameteriv(GL_TEXTURE_2D_ARRAY, name, &value);
    glBindTexture(GL_TEXTURE_2D_ARRAY, 0);
    return value;
}

} // namespace

TEST(TextureArrayGL, LayersCopyTheirPicturesAndOneThatFailedOrDiffersStaysTransparent)
{
    // The first failed to load (an empty texture, as a missing file leaves) and the fourth is of
    // another size. The second sets the size and format, the first the sampling.
    Texture empty;
    // Generating only reserves the name; the bind below creates the texture. No image is ever
    // specified, so its width and height are 0.
    glGenTextures(1, &empty.id);
    glBindTexture(GL_TEXTURE_2D, empty.id);
    // Nearest and clamped, unlike the linear, repeating pictures below, so the later checks can
    // tell whose sampling the array took.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glBindTexture(GL_TEXTURE_2D, 0);
    const auto red = solid(4, 2, {1, 0, 0, 1}, GL_LINEAR, GL_REPEAT);
    const auto green = solid(4, 2, {0, 1, 0, 0.5f}, GL_LINEAR, GL_REPEAT);
    const auto small = solid(2, 2, {0, 0, 1, 1}, GL_LINEAR, GL_REPEAT);

    const TextureArray array({&empty, red.get(), green.get(), small.get()});
    ASSERT_NE(array.texture.id, 0u);
    EXPECT_EQ(array.width, 4u);
    EXPECT_EQ(array.height, 2u);
    EXPECT_EQ(array.layerCount, 4u);
    EXPECT_EQ(arrayParameter(array, GL_TEXTURE_MIN_FILTER), GL_NEAREST) << "sampled as the first texture is";
    EXPECT_EQ(arrayParameter(array, GL_TEXTURE_WRAP_S), GL_CLAMP_TO_EDGE);

    const std::vector<unsigned char> bytes = layers(array);
    // 32 bytes a layer: texel 3 of layer 2 starts at 2 * 32 + 3 * 4 = 76.
    const size_t layer = 4 * 2 * 4;
    for (size_t texel = 0; texel < 8; ++texel) {
        const unsigned char* l0 = &bytes[texel * 4];
        const unsigned char* l1 = &bytes[layer + texel * 4];
        const unsigned char* l2 = &bytes[2 * layer + texel * 4];
        const unsigned char* l3 = &bytes[3 * layer + texel * 4];
        // Whole texels are compared as ints, so a failure prints four numbers rather than
        // characters.
        EXPECT_EQ(std::vector<int>(l0, l0 + 4), std::vector<int>({0, 0, 0, 0}));
        EXPECT_EQ(std::vector<int>(l1, l1 + 4), std::vector<int>({255, 0, 0, 255}));
        EXPECT_EQ(std::vector<int>(l2, l2 + 4), std::vector<int>({0, 255, 0, 128}));
        EXPECT_EQ(std::vector<int>(l3, l3 + 4), std::vector<int>({0, 0, 0, 0}));
    }
    // Also shows that the empty and the smaller picture were passed over without a refused copy.
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
}

TEST(TextureArrayGL, NoLayersIsAnError)
{
    // An empty list has no picture to take the size, format or sampling from.
    EXPECT_THROW(TextureArray(std::vector<const Texture*>{}), std::invalid_argument);
}
