#pragma once
// A separable two-pass blur through "BlurShader" into two targets of a third of the given
// image size: along x into `intermediate`, then along y into `result`. The first pass also
// scales the input down. The ambient-occlusion pass and the bloom each own one.
#include "gl/FBO.h"
#include "gl/Sampler.h"
#include "gl/ScreenQuad.h"
#include "gl/Texture.h"

#include <cstdint>
#include <memory>
#include <string>

class ShaderProgram;

class Blur {
public:
    // width and height are those of the full-size image; the targets take `name` as their name
    // and type, `unit`, the formats and the wrap mode, linear filters and no mipmaps. The shader
    // knows the taps of one and of two kernel steps.
    Blur(uint32_t width, uint32_t height, uint32_t kernelSteps, const std::string& name, int32_t unit,
         unsigned int internalFormat, unsigned int format, unsigned int wrap);
    Blur(const Blur&) = delete;
    Blur& operator=(const Blur&) = delete;

    // Blurs the input into `result`, reading it with the targets' wrap mode. Framebuffer 0 is
    // bound on entry and again on return; "BlurShader" stays current.
    void apply(const Texture& input);

    ShaderProgram* program;
    FBO fbo;
    std::unique_ptr<Texture> result;
    std::unique_ptr<Texture> intermediate;
    ScreenQuad quad;
    uint32_t kernelSteps;
    // Reads the input and `intermediate` without their anisotropic filtering.
    Sampler sampler;
};
