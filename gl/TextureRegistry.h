#pragma once
// The one owner of every file and data texture, by name, for the whole run. Loaded at start-up
// from the asset manifest; users keep the plain pointers that `get` hands out.
#include "gl/Texture.h"

#include <map>
#include <memory>
#include <string>

class TextureRegistry {
public:
    // Loads a file texture and inserts it under the name.
    void add(const std::string& path, const std::string& name, const std::string& type, unsigned int target,
             int32_t unit, unsigned int wrap, unsigned int magFilter, unsigned int minFilter, bool generateMipmaps,
             bool srgb);
    // Builds a data texture from floats and inserts it under the name.
    void addDataTexture(const float* data, const std::string& name, const std::string& type, unsigned int target,
                        uint32_t width, uint32_t height, int32_t unit, unsigned int internalFormat,
                        unsigned int format, unsigned int wrap, unsigned int magFilter, unsigned int minFilter,
                        bool generateMipmaps);
    // An existing name keeps its first texture; the newcomer is then released.
    void insert(const std::string& name, std::unique_ptr<Texture> texture);
    // The texture under the name; a name never registered ends the program (std::out_of_range).
    Texture* get(const std::string& name) const;
    void updateData(const std::string& name, const float* data);

    std::map<std::string, std::unique_ptr<Texture>> textures;
};

extern TextureRegistry textureRegistry;
