#include "gl/TextureArray.h"

#include "gl/ShaderProgram.h"
#include "gl/Texture.h"

#include <epoxy/gl.h>

#include <algorithm>
#include <stdexcept>

void deleteTextureName(uint32_t name)
{
    glDeleteTextures(1, &name);
}

namespace {

// A parameter of the bound GL_TEXTURE_2D, or of its level 0.
GLint levelParameter(GLenum name)
{
    GLint value = 0;
    glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, name, &value);
    return value;
}

GLint parameter(GLenum name)
{
    GLint value = 0;
    glGetTexParameteriv(GL_TEXTURE_2D, name, &value);
    return value;
}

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
    const GLint minFilter = parameter(GL_TEXTURE_MIN_FILTER);
    const GLint magFilter = parameter(GL_TEXTURE_MAG_FILTER);
    const GLint wrapS = parameter(GL_TEXTURE_WRAP_S);
    const GLint wrapT = parameter(GL_TEXTURE_WRAP_T);
    GLint internalFormat = GL_RGBA8;
    width = height = 1;
    for (const Texture* layer : layers) {
        glBindTexture(GL_TEXTURE_2D, layer->id);
        if (levelParameter(GL_TEXTURE_WIDTH) > 0 && levelParameter(GL_TEXTURE_HEIGHT) > 0) {
            internalFormat = levelParameter(GL_TEXTURE_INTERNAL_FORMAT);
            width = static_cast<uint32_t>(levelParameter(GL_TEXTURE_WIDTH));
            height = static_cast<uint32_t>(levelParameter(GL_TEXTURE_HEIGHT));
            break;
        }
    }

    GLuint name = 0;
    glGenTextures(1, &name);
    texture = GLName<deleteTextureName>(name);
    glBindTexture(GL_TEXTURE_2D_ARRAY, name);
    glTexImage3D(GL_TEXTURE_2D_ARRAY, 0, internalFormat, static_cast<GLsizei>(width), static_cast<GLsizei>(height),
                 static_cast<GLsizei>(layerCount), 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    glTexParameteri(GL_TEXTURE_2D_ARRAY, GL_TEXTURE_MIN_FILTER, minFilter);
    glTexParameteri(GL_TEXTURE_2D_ARRAY, GL_TEXTURE_MAG_FILTER, magFilter);
    glTexParameteri(GL_TEXTURE_2D_ARRAY, GL_TEXTURE_WRAP_S, wrapS);
    glTexParameteri(GL_TEXTURE_2D_ARRAY, GL_TEXTURE_WRAP_T, wrapT);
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
        const bool matches = levelParameter(GL_TEXTURE_WIDTH) == GLint(width)
                             && levelParameter(GL_TEXTURE_HEIGHT) == GLint(height)
                             && levelParameter(GL_TEXTURE_INTERNAL_FORMAT) == internalFormat;
        if (matches)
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
