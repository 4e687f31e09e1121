#include "gl/TextureArray.h"

#include "gl/ShaderProgram.h"
#include "gl/Texture.h"

#include <epoxy/gl.h>

#include <algorithm>
#include <iterator>
#include <stdexcept>

void deleteTextureName(uint32_t name)
{
    glDeleteTextures(1, &name);
}

namespace {

// Size and internal format of level 0 of the bound GL_TEXTURE_2D: 0 x 0 when it holds nothing.
struct LevelFormat {
    GLint width = 0;
    GLint height = 0;
    GLint internalFormat = 0;

    bool holdsAPicture() const { return width > 0 && height > 0; }
    bool operator==(const LevelFormat& other) const
    {
        return width == other.width && height == other.height && internalFormat == other.internalFormat;
    }
};

LevelFormat boundLevelFormat()
{
    LevelFormat format;
    glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_WIDTH, &format.width);
    glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_HEIGHT, &format.height);
    glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_INTERNAL_FORMAT, &format.internalFormat);
    return format;
}

// What the array takes over from its first texture.
constexpr GLenum kSampling[] = {GL_TEXTURE_MIN_FILTER, GL_TEXTURE_MAG_FILTER, GL_TEXTURE_WRAP_S, GL_TEXTURE_WRAP_T};

} // namespace

TextureArray::TextureArray(const std::vector<const Texture*>& layers)
    : layerCount(static_cast<uint32_t>(layers.size()))
{
    if (layers.empty())
        throw std::invalid_argument("a texture array needs at least one layer");
    GLint previousTexture = 0;
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &previousTexture);

    // The first picture that loaded sets the size and format. A picture that failed to load (an
    // empty texture, already reported) or differs from it leaves its layer transparent, as the
    // empty texture read.
    glBindTexture(GL_TEXTURE_2D, layers.front()->id);
    GLint sampling[std::size(kSampling)] = {};
    for (size_t i = 0; i < std::size(kSampling); ++i)
        glGetTexParameteriv(GL_TEXTURE_2D, kSampling[i], &sampling[i]);
    LevelFormat format{1, 1, GL_RGBA8};
    for (const Texture* layer : layers) {
        glBindTexture(GL_TEXTURE_2D, layer->id);
        const LevelFormat candidate = boundLevelFormat();
        if (candidate.holdsAPicture()) {
            format = candidate;
            break;
        }
    }
    width = static_cast<uint32_t>(format.width);
    height = static_cast<uint32_t>(format.height);

    GLuint name = 0;
    glGenTextures(1, &name);
    texture = GLName<deleteTextureName>(name);
    glBindTexture(GL_TEXTURE_2D_ARRAY, name);
    glTexImage3D(GL_TEXTURE_2D_ARRAY, 0, format.internalFormat, format.width, format.height,
                 static_cast<GLsizei>(layerCount), 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    for (size_t i = 0; i < std::size(kSampling); ++i)
        glTexParameteri(GL_TEXTURE_2D_ARRAY, kSampling[i], sampling[i]);
    glTexParameteri(GL_TEXTURE_2D_ARRAY, GL_TEXTURE_MAX_LEVEL, 0);

    // Rows of RGBA bytes are always whole words; the copy passes through memory, since copying
    // between textures directly needs a newer GL than the demo asks for.
    GLint packAlignment = 4, unpackAlignment = 4;
    glGetIntegerv(GL_PACK_ALIGNMENT, &packAlignment);
    glGetIntegerv(GL_UNPACK_ALIGNMENT, &unpackAlignment);
    glPixelStorei(GL_PACK_ALIGNMENT, 4);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    std::vector<unsigned char> texels(size_t(width) * height * 4);
    for (uint32_t i = 0; i < layerCount; ++i) {
        glBindTexture(GL_TEXTURE_2D, layers[i]->id);
        if (boundLevelFormat() == format)
            glGetTexImage(GL_TEXTURE_2D, 0, GL_RGBA, GL_UNSIGNED_BYTE, texels.data());
        else
            std::fill(texels.begin(), texels.end(), 0);
        glTexSubImage3D(GL_TEXTURE_2D_ARRAY, 0, 0, 0, static_cast<GLint>(i), static_cast<GLsizei>(width),
                        static_cast<GLsizei>(height), 1, GL_RGBA, GL_UNSIGNED_BYTE, texels.data());
    }
    glPixelStorei(GL_PACK_ALIGNMENT, packAlignment);
    glPixelStorei(GL_UNPACK_ALIGNMENT, unpackAlignment);
    glBindTexture(GL_TEXTURE_2D_ARRAY, 0);
    glBindTexture(GL_TEXTURE_2D, static_cast<GLuint>(previousTexture));
}

void TextureArray::bind(const ShaderProgram& program, const std::string& uniformName, uint32_t unit) const
{
    glActiveTexture(GL_TEXTURE0 + unit);
    glBindTexture(GL_TEXTURE_2D_ARRAY, texture.id);
    const GLint location = glGetUniformLocation(program.program, uniformName.c_str());
    if (location >= 0)
        glUniform1i(location, static_cast<GLint>(unit));
}
