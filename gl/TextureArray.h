#pragma once
// A GL_TEXTURE_2D_ARRAY whose layers are copies of level 0 of textures of one size, filtered and
// wrapped as the first of them is. A shader can pick its layer fragment by fragment, where it
// may index separate samplers only uniformly: it then reads one picture instead of branching
// over all of them, which a CPU rasteriser runs in full whatever the branch.
#include "gl/GLName.h"

#include <cstdint>
#include <string>
#include <vector>

class ShaderProgram;
class Texture;

void deleteTextureName(uint32_t name);

class TextureArray {
public:
    // No GL object yet, for holders built before a context exists.
    TextureArray() = default;
    // GL_TEXTURE_2D textures of one size and internal format, set by the first that holds a
    // picture; a layer whose texture is empty or differs is left transparent.
    explicit TextureArray(const std::vector<const Texture*>& layers);

    // Binds to the unit and points the program's sampler uniform there; the caller has made the
    // program current.
    void bind(const ShaderProgram& program, const std::string& uniformName, uint32_t unit) const;

    GLName<deleteTextureName> texture;
    uint32_t width = 0;
    uint32_t height = 0;
    uint32_t layerCount = 0;
};
