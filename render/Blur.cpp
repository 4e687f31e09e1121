/*
 * Blurs a texture in two one-dimensional passes at a third of the given size, which costs far
 * fewer taps than a square kernel. The first pass reads the input and writes `intermediate`, the
 * second reads that and writes `result`, both attached to one framebuffer. `apply` leaves the
 * viewport at the reduced size, so callers must set their own afterwards.
 */
#include "gl/FBO.h"
#include "render/Blur.h"

#include "gl/ShaderProgram.h"
#include "gl/ShaderRegistry.h"

#include <epoxy/gl.h>

#include <cassert>

// Integer division rounds the size down: 1280 x 720 becomes 426 x 240.
Blur::Blur(uint32_t width, uint32_t height, uint32_t steps, const std::string& name, int32_t unit,
           unsigned int internalFormat, unsigned int format, unsigned int wrap)
    : program(shaderRegistry.get("BlurShader")), fbo(static_cast<int32_t>(width / 3), static_cast<int32_t>(height / 3)),
      quad(*program), kernelSteps(steps), sampler(wrap)
{
    assert((steps == 1 || steps == 2) && "Blur::Blur(): BlurShader has taps for one or two kernel steps");
    const auto w = static_cast<uint32_t>(fbo.width);
    const auto h = static_cast<uint32_t>(fbo.height);
    result = std::make_unique<Texture>(w, h, unit, name, name, internalFormat, format, wrap, GL_LINEAR, GL_LINEAR, false);
    intermediate =
        std::make_unique<Texture>(w, h, unit, name, name, internalFormat, format, wrap, GL_LINEAR, GL_LINEAR, false);

    fbo.addDrawBuffer(GL_COLOR_ATTACHMENT0);
    fbo.addDrawBuffer(GL_COLOR_ATTACHMENT1);
    glBindFramebuffer(GL_FRAMEBUFFER, fbo.framebuffer);
    glDrawBuffers(static_cast<GLsizei>(fbo.drawBuffers.size()), fbo.drawBuffers.data());
    glViewport(0, 0, fbo.width, fbo.height);
    attachTexture(GL_COLOR_ATTACHMENT0, *intermediate);
    attachTexture(GL_COLOR_ATTACHMENT1, *result);
    bindDefaultFramebuffer();
}

void Blur::apply(const Texture& input)
{
    // Along x, from the input into `intermediate`.
    glBindFramebuffer(GL_FRAMEBUFFER, fbo.framebuffer);
    glViewport(0, 0, fbo.width, fbo.height);
    glDrawBuffer(GL_COLOR_ATTACHMENT0);
    glClear(GL_COLOR_BUFFER_BIT);
    program->use();
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, input.id);
    // Replaces the input's own wrap mode and filters on unit 0, so both passes sample alike
    // whatever texture is passed in.
    sampler.bind(0);
    // The sampler uniform is set without a report when the program lacks it.
    const GLint location = glGetUniformLocation(program->program, "inputTexture");
    if (location >= 0)
        glUniform1i(location, 0);
    program->setUniform("kernelSteps", kernelSteps);
    program->setUniform("stepDirection", vec2(1.0f, 0.0f));
    // One texel of the reduced image in texture coordinates, 1/640 for a width of 640, so a step
    // spans about three texels of a full-size input.
    program->setUniform("stepWidth", 1.0f / static_cast<float>(result->width));
    quad.draw(GL_TRIANGLES);
    bindDefaultFramebuffer();

    // Along y, from `intermediate` into `result`.
    glBindFramebuffer(GL_FRAMEBUFFER, fbo.framebuffer);
    glViewport(0, 0, fbo.width, fbo.height);
    glDrawBuffer(GL_COLOR_ATTACHMENT1);
    glClear(GL_COLOR_BUFFER_BIT);
    // Unit 0, the sampler, the program and `kernelSteps` carry over from the first pass; only the
    // source, direction and step width change.
    glBindTexture(GL_TEXTURE_2D, intermediate->id);
    program->setUniform("stepDirection", vec2(0.0f, 1.0f));
    program->setUniform("stepWidth", 1.0f / static_cast<float>(result->height));
    quad.draw(GL_TRIANGLES);

    glBindTexture(GL_TEXTURE_2D, 0);
    Sampler::unbind(0);
    bindDefaultFramebuffer();
}
