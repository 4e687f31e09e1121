#pragma once
// One OpenGL texture with the unit it is always bound to and its role (`type`), whose sampler
// uniform is `type` + "Texture". Made from an image file (PNG or uncompressed TGA), from floats
// (data textures) or from nothing (render targets). File and data textures live in the
// TextureRegistry; render targets belong to the framebuffers that draw into them.
#include "gl/TextureFile.h"

#include <cstdint>
#include <string>
#include <vector>

class ShaderProgram;

class Texture {
public:
    // No GL object yet, for holders built before a context exists.
    Texture() = default;
    // Loads the image into level 0; a path containing "Heightmap" also registers its normal
    // texture, a path containing "matrix" gets its own mipmap chain. Failures are reported and
    // leave an empty texture.
    Texture(const std::string& path, const std::string& type, const std::string& name, int32_t unit,
            unsigned int target, unsigned int wrap, unsigned int magFilter, unsigned int minFilter,
            bool generateMipmaps, bool srgb);
    // The same from a file decoded beforehand (decodeTextureFile): prints its reports, then
    // uploads its levels. Only this half needs the GL context.
    Texture(DecodedTexture decoded, const std::string& type, const std::string& name, int32_t unit,
            unsigned int target, unsigned int wrap, unsigned int magFilter, unsigned int minFilter,
            bool generateMipmaps);
    // Level 0 from width x height float texels (GL_TEXTURE_1D: the larger side is the length).
    Texture(const float* data, uint32_t width, uint32_t height, int32_t unit, unsigned int target,
            const std::string& type, const std::string& name, unsigned int internalFormat, unsigned int format,
            unsigned int wrap, unsigned int magFilter, unsigned int minFilter, bool generateMipmaps);
    // A GL_TEXTURE_2D with level 0 allocated and no data, anisotropically filtered when the
    // driver offers it.
    Texture(uint32_t width, uint32_t height, int32_t unit, const std::string& type, const std::string& name,
            unsigned int internalFormat, unsigned int format, unsigned int wrap, unsigned int magFilter,
            unsigned int minFilter, bool generateMipmaps);
    ~Texture();
    Texture(const Texture&) = delete;
    Texture& operator=(const Texture&) = delete;
    Texture(Texture&& other) noexcept;
    Texture& operator=(Texture&& other) noexcept;

    // Binds to unitOverride (own unit when -1) and points the sampler there: uniformName, or
    // `type` + "Texture" when empty. The caller has made the program current. Leaves the
    // texture bound.
    void bind(const ShaderProgram& program, const std::string& uniformName = "", int unitOverride = -1);
    // Replaces level 0 with width x height float texels in the texture's own formats.
    void updateData(const float* data);

    uint32_t id = 0;
    uint32_t width = 0;
    uint32_t height = 0;
    int32_t unit = 0;
    unsigned int target = 0;
    unsigned int format = 0;
    std::string type;
    std::string name;
    unsigned int internalFormat = 0;
    bool reportMissingUniform = true;
    std::vector<float> normals;

private:
    void setParameters(unsigned int wrap, unsigned int magFilter, unsigned int minFilter, bool generateMipmaps);
    void upload(const DecodedTexture& decoded);
    void uploadBytes(unsigned int imageInternalFormat, unsigned int imageFormat, uint32_t imageWidth,
                     uint32_t imageHeight, const void* pixels);
    void release();
};
