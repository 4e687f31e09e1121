#pragma once
// The deferred-shading target: position, diffuse, specular and normal written by the
// geometry pass, "total" accumulated by the light passes, and depth. The frame owns two,
// one for the main view and one for the mirrored view.
#include "gl/FBO.h"
#include "gl/Texture.h"

#include <array>
#include <memory>

class ShaderProgram;

class GBuffer : public FBO {
public:
    enum Index { Position = 0, Diffuse = 1, Specular = 2, Normal = 3, Total = 4, Depth = 5 };

    GBuffer(int32_t width, int32_t height);
    ~GBuffer() override;

    // Draws into the four geometry targets, cleared whole even under a scissor; blending off
    // until the caller restores it.
    void bindForGeometryPass();
    // Draws into "total", cleared whole, with additive blending set up and depth off.
    void bindForLightPass();
    // Binds position, diffuse, specular and normal to their units and samplers.
    void bindTexturesForReading(ShaderProgram& program);
    // Binds target 0..4, or the depth texture for 5; anything else is reported.
    void setReadUniform(int index, ShaderProgram& program);
    // Unbinds the five colour targets from their units.
    void unbindTextures();

    bool ssaoEnabled = false;
    std::array<std::unique_ptr<Texture>, 5> textures;
    std::unique_ptr<Texture> depthTexture;
};
