#pragma once
// Screen-space ambient occlusion of the main view: after its geometry pass and before its
// light pass, one occlusion value per pixel is computed at half the window size from the main
// G-buffer's positions, normals and depth and a tiled random texture, then blurred to a third
// of the window size. The sun darkens its ambient light by the blurred result.
#include "base/math/Math.h"
#include "gl/FBO.h"
#include "gl/ScreenQuad.h"
#include "gl/Texture.h"
#include "render/Blur.h"

#include <cstdint>
#include <memory>

class Camera;
class GBuffer;
class ShaderProgram;

// The raw half-size occlusion target and its blur; the blur's `result` is what the sun samples
// and its colour attachment 1 what display mode 5 shows. Made by the SSAO constructor.
extern std::unique_ptr<Texture> occlusionTarget;
extern std::unique_ptr<Blur> ssaoBlur;

class SSAO {
public:
    // The window size, and the main G-buffer, which every pass reads (not owned).
    SSAO(uint32_t width, uint32_t height, GBuffer& mainGBuffer);
    SSAO(const SSAO&) = delete;
    SSAO& operator=(const SSAO&) = delete;

    // The pass, after the main geometry pass with framebuffer 0 bound; the camera gives only
    // its far distance. Blending is off during the pass and on after it; the viewport is left
    // at twice the half size.
    void apply(const Camera& camera);

    vec2 screenSize;
    vec2 randomSize;
    ShaderProgram* program;
    ScreenQuad quad;
    FBO fbo;
    Texture* randomTexture;
    GBuffer* gBuffer;

private:
    uint32_t halfWidth;
    uint32_t halfHeight;
};
