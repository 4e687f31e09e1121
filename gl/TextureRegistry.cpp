/*
 * Keeps textures under their names: both builders construct a Texture and pass it to insert, and
 * updateData finds its target through get.
 */
#include "gl/TextureRegistry.h"

TextureRegistry textureRegistry;

void TextureRegistry::add(const std::string& path, const std::string& name, const std::string& type,
                          unsigned int target, int32_t unit, unsigned int wrap, unsigned int magFilter,
                          unsigned int minFilter, bool generateMipmaps, bool srgb)
{
    // The texture is fully built before insert looks at the name, so a duplicate still costs a
    // whole load.
    insert(name, std::make_unique<Texture>(path, type, name, unit, target, wrap, magFilter, minFilter,
                                           generateMipmaps, srgb));
}

void TextureRegistry::addDataTexture(const float* data, const std::string& name, const std::string& type,
                                     unsigned int target, uint32_t width, uint32_t height, int32_t unit,
                                     unsigned int internalFormat, unsigned int format, unsigned int wrap,
                                     unsigned int magFilter, unsigned int minFilter, bool generateMipmaps)
{
    insert(name, std::make_unique<Texture>(data, width, height, unit, target, type, name, internalFormat, format,
                                           wrap, magFilter, minFilter, generateMipmaps));
}

void TextureRegistry::insert(const std::string& name, std::unique_ptr<Texture> texture)
{
    // With a name already present try_emplace does not move from its argument, so the existing
    // object and pointers to it stay valid while `texture` destroys the newcomer.
    textures.try_emplace(name, std::move(texture));
}

Texture* TextureRegistry::get(const std::string& name) const
{
    // The map keeps ownership; callers must not delete the pointer.
    return textures.at(name).get();
}

void TextureRegistry::updateData(const std::string& name, const float* data)
{
    get(name)->updateData(data);
}
