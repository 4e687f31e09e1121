/*
 * Creates GL textures from image files, from float arrays or with storage only, and binds them to
 * the samplers of a program. The file constructor decodes first and delegates to the one taking a
 * DecodedTexture, which uploads the bytes and, when the decoder delivered normals, builds a second
 * texture from them and passes it to textureRegistry. An object owns its GL texture through id,
 * where 0 means none; moving transfers the id and release() gives it up. Everything but decoding
 * and moving into a new object works on the current GL context.
 */
#include "gl/Texture.h"

#include "base/GLCheck.h"
#include "gl/GLContext.h"
#include "gl/MatrixMipmaps.h"
#include "gl/ShaderProgram.h"
#include "gl/TextureRegistry.h"

#include <epoxy/gl.h>

#include <algorithm>
#include <iostream>
#include <memory>
#include <utility>

namespace {

// A texture's sampler uniform is its type followed by this.
const std::string kSamplerSuffix = "Texture";
// The heightmap's normal texture takes the heightmap's type and name followed by this.
const std::string kNormalSuffix = "Normal";

} // namespace

// The file is decoded while the arguments are evaluated, so decoding is finished before the GL
// texture is created.
Texture::Texture(const std::string& path, const std::string& textureType, const std::string& textureName,
                 int32_t textureUnit, unsigned int textureTarget, unsigned int wrap, unsigned int magFilter,
                 unsigned int minFilter, bool generateMipmaps, bool srgb)
    : Texture(decodeTextureFile(path, srgb), textureType, textureName, textureUnit, textureTarget, wrap, magFilter,
              minFilter, generateMipmaps)
{
}

// Takes its input by value, so the normals can be moved out of it instead of copied. Separating
// this step from decoding lets the caller decode beforehand and come here only for the GL work.
Texture::Texture(DecodedTexture decoded, const std::string& textureType, const std::string& textureName,
                 int32_t textureUnit, unsigned int textureTarget, unsigned int wrap, unsigned int magFilter,
                 unsigned int minFilter, bool generateMipmaps)
    : unit(textureUnit), target(textureTarget), type(textureType), name(textureName)
{
    glGenTextures(1, &id);
    glActiveTexture(GL_TEXTURE0 + unit);
    glBindTexture(target, id);

    printReports(decoded.reports);
    // Decoded rows are tightly packed; RGB rows of odd widths are not multiples of 4 bytes.
    GLint previousAlignment = 4;
    glGetIntegerv(GL_UNPACK_ALIGNMENT, &previousAlignment);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    // With nothing decoded this does nothing, and the object keeps a valid id without an image.
    upload(decoded);
    glPixelStorei(GL_UNPACK_ALIGNMENT, previousAlignment);

    // Always on GL_TEXTURE_2D: every file texture the demo registers is one.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, static_cast<GLint>(wrap));
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, static_cast<GLint>(wrap));
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, static_cast<GLint>(magFilter));
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, static_cast<GLint>(minFilter));
    if (generateMipmaps)
        glGenerateMipmap(GL_TEXTURE_2D);
    glActiveTexture(GL_TEXTURE0 + unit);
    glBindTexture(target, 0);

    // The normals move into this object, which keeps them in memory after the upload. Only the
    // vector leaves decoded; its normalsWidth and normalsHeight can still be read below.
    normals = std::move(decoded.normals);
    if (!normals.empty()) {
        // The normals take the unit after this texture's own, so a heightmap on unit 3 occupies
        // unit 4 as well. That unit must be left free by textures bound at the same time.
        auto normalTexture = std::make_unique<Texture>(normals.data(), decoded.normalsWidth, decoded.normalsHeight,
                                                       unit + 1, GL_TEXTURE_2D, type + kNormalSuffix,
                                                       name + kNormalSuffix, GL_RGB32F, GL_RGB, GL_REPEAT, GL_LINEAR,
                                                       GL_LINEAR_MIPMAP_LINEAR, true);
        // Registered under its sampler name, e.g. "heightmapNormalTexture".
        const std::string key = normalTexture->type + kSamplerSuffix;
        // The key was built beforehand because it reads the type from normalTexture, and the
        // pointer is given away here.
        textureRegistry.insert(key, std::move(normalTexture));
    }
}

// Uploads floats, whatever internal format GL stores them in. The array must hold width x height
// texels of the given format; GL copies them during the call, so the caller may free it
// afterwards.
Texture::Texture(const float* data, uint32_t textureWidth, uint32_t textureHeight, int32_t textureUnit,
                 unsigned int textureTarget, const std::string& textureType, const std::string& textureName,
                 unsigned int textureInternalFormat, unsigned int textureFormat, unsigned int wrap,
                 unsigned int magFilter, unsigned int minFilter, bool generateMipmaps)
    : width(textureWidth), height(textureHeight), unit(textureUnit), target(textureTarget), format(textureFormat),
      type(textureType), name(textureName), internalFormat(textureInternalFormat)
{
    glGenTextures(1, &id);
    glActiveTexture(GL_TEXTURE0 + unit);
    glBindTexture(target, id);
    // A one-dimensional image may be described either way round: 256 x 1 and 1 x 256 both upload
    // 256 texels.
    if (target == GL_TEXTURE_1D)
        glTexImage1D(target, 0, static_cast<GLint>(internalFormat), static_cast<GLsizei>(std::max(width, height)),
                     0, format, GL_FLOAT, data);
    else
        glTexImage2D(target, 0, static_cast<GLint>(internalFormat), static_cast<GLsizei>(width),
                     static_cast<GLsizei>(height), 0, format, GL_FLOAT, data);
    setParameters(wrap, magFilter, minFilter, generateMipmaps);
    glActiveTexture(GL_TEXTURE0 + unit);
    glBindTexture(target, 0);
}

// Reserves storage without filling it: the null pointer makes GL allocate the level and leave its
// contents undefined until something writes to them.
Texture::Texture(uint32_t textureWidth, uint32_t textureHeight, int32_t textureUnit, const std::string& textureType,
                 const std::string& textureName, unsigned int textureInternalFormat, unsigned int textureFormat,
                 unsigned int wrap, unsigned int magFilter, unsigned int minFilter, bool generateMipmaps)
    : width(textureWidth), height(textureHeight), unit(textureUnit), target(GL_TEXTURE_2D), format(textureFormat),
      type(textureType), name(textureName), internalFormat(textureInternalFormat)
{
    glGenTextures(1, &id);
    glActiveTexture(GL_TEXTURE0 + unit);
    glBindTexture(target, id);
    glTexImage2D(target, 0, static_cast<GLint>(internalFormat), static_cast<GLsizei>(width),
                 static_cast<GLsizei>(height), 0, format, GL_FLOAT, nullptr);
    setParameters(wrap, magFilter, minFilter, generateMipmaps);
    // The query and the parameter are only valid where the extension exists.
    if (anisotropicFilterSupported) {
        GLfloat maxAnisotropy = 1.0f;
        // Asks the driver for its highest degree of anisotropic filtering and uses that, so no
        // fixed number can exceed what the hardware offers.
        glGetFloatv(GL_MAX_TEXTURE_MAX_ANISOTROPY_EXT, &maxAnisotropy);
        glTexParameterf(target, GL_TEXTURE_MAX_ANISOTROPY_EXT, maxAnisotropy);
    }
    glActiveTexture(GL_TEXTURE0 + unit);
    glBindTexture(target, 0);
}

Texture::~Texture()
{
    release();
}

// Zeroing the other object's id is what transfers ownership: its destructor then finds nothing to
// delete, and the texture is freed once, by this object.
Texture::Texture(Texture&& other) noexcept
    : id(std::exchange(other.id, 0)), width(other.width), height(other.height), unit(other.unit),
      target(other.target), format(other.format), type(std::move(other.type)), name(std::move(other.name)),
      internalFormat(other.internalFormat), reportMissingUniform(other.reportMissingUniform),
      normals(std::move(other.normals))
{
}

// The texture held so far is deleted before the new id is taken over, otherwise its name would be
// lost and its memory with it. The self-check matters for the same reason: release() would delete
// the very texture that is to be kept.
Texture& Texture::operator=(Texture&& other) noexcept
{
    if (this != &other) {
        release();
        id = std::exchange(other.id, 0);
        width = other.width;
        height = other.height;
        unit = other.unit;
        target = other.target;
        format = other.format;
        type = std::move(other.type);
        name = std::move(other.name);
        internalFormat = other.internalFormat;
        reportMissingUniform = other.reportMissingUniform;
        normals = std::move(other.normals);
    }
    return *this;
}

void Texture::release()
{
    // Moved out, never created, or the context (and with it the texture) is already gone.
    if (id != 0 && glContextCurrent())
        glDeleteTextures(1, &id);
    // Cleared in every case, so a second call finds nothing left to do.
    id = 0;
}

// Makes the texture available on a unit and points the program's sampler at that unit. The program
// must already be current, because glUniform1i writes to the current one while the location is
// looked up in the one passed in. The texture is bound even if the sampler is not found.
void Texture::bind(const ShaderProgram& program, const std::string& uniformName, int unitOverride)
{
    // The value -1 stands for the texture's own unit; another number applies to this call only and
    // is not stored.
    const int boundUnit = unitOverride == -1 ? unit : unitOverride;
    glActiveTexture(GL_TEXTURE0 + static_cast<GLenum>(boundUnit));
    glBindTexture(target, id);
    // Without a name the sampler follows from the type: "heightmap" gives "heightmapTexture".
    const std::string sampler = uniformName.empty() ? type + kSamplerSuffix : uniformName;
    const GLint location = glGetUniformLocation(program.program, sampler.c_str());
    if (location >= 0) {
        glUniform1i(location, boundUnit);
    } else if (reportMissingUniform) {
        // Reported once for each texture object, since bind() may run every frame.
        reportMissingUniform = false;
        // Names the type's sampler even when another uniform was asked for.
        std::cout << "Uniform " << type << kSamplerSuffix << " not found" << std::endl;
    }
}

// Specifies level 0 anew with the size and formats stored in the object, so data must again hold
// width x height texels in that format. The id stays the same, and users of the texture need not
// be told.
void Texture::updateData(const float* data)
{
    glActiveTexture(GL_TEXTURE0 + unit);
    glBindTexture(target, id);
    glTexImage2D(target, 0, static_cast<GLint>(internalFormat), static_cast<GLsizei>(width),
                 static_cast<GLsizei>(height), 0, format, GL_FLOAT, data);
    glActiveTexture(GL_TEXTURE0 + unit);
    glBindTexture(target, 0);
}

// Acts on whatever texture is bound to target on the active unit, so the constructors call it
// between binding and unbinding. It also has to follow the image upload, because mipmaps are
// computed from level 0.
void Texture::setParameters(unsigned int wrap, unsigned int magFilter, unsigned int minFilter, bool generateMipmaps)
{
    // The third direction has no effect on one- and two-dimensional textures.
    glTexParameteri(target, GL_TEXTURE_WRAP_R, static_cast<GLint>(wrap));
    glTexParameteri(target, GL_TEXTURE_WRAP_S, static_cast<GLint>(wrap));
    glTexParameteri(target, GL_TEXTURE_WRAP_T, static_cast<GLint>(wrap));
    glTexParameteri(target, GL_TEXTURE_MAG_FILTER, static_cast<GLint>(magFilter));
    glTexParameteri(target, GL_TEXTURE_MIN_FILTER, static_cast<GLint>(minFilter));
    if (generateMipmaps)
        glGenerateMipmap(GL_TEXTURE_2D);
}

// Chooses between three cases: no image, a chain of levels prepared by the decoder, or a single
// level. The caller has bound the texture and set the unpack alignment to 1.
void Texture::upload(const DecodedTexture& decoded)
{
    if (decoded.levels.empty())
        return;
    // The hand-built chain stops before the size is stored: such textures keep 0 x 0.
    if (decoded.handBuiltMipmaps) {
        uploadMatrixMipmaps(decoded.levels, decoded.width, decoded.height, decoded.internalFormat);
        return;
    }
    // Only the first level is sent; smaller ones come from glGenerateMipmap in the constructor, if
    // it was asked for them.
    uploadBytes(decoded.internalFormat, decoded.format, decoded.width, decoded.height, decoded.levels[0].data());
}

// Sends level 0 as unsigned bytes, in contrast to the constructors that take floats. The formats
// come from the image and are passed in, not read from the object.
void Texture::uploadBytes(unsigned int imageInternalFormat, unsigned int imageFormat, uint32_t imageWidth,
                          uint32_t imageHeight, const void* pixels)
{
    // As with float data, the longer side counts as the length of a one-dimensional image.
    if (target == GL_TEXTURE_1D)
        glTexImage1D(target, 0, static_cast<GLint>(imageInternalFormat),
                     static_cast<GLsizei>(std::max(imageWidth, imageHeight)), 0, imageFormat, GL_UNSIGNED_BYTE,
                     pixels);
    else
        glTexImage2D(target, 0, static_cast<GLint>(imageInternalFormat), static_cast<GLsizei>(imageWidth),
                     static_cast<GLsizei>(imageHeight), 0, imageFormat, GL_UNSIGNED_BYTE, pixels);
    // The size of a file texture is known only after decoding, so it is recorded here and not in
    // the initialiser list.
    width = imageWidth;
    height = imageHeight;
}
