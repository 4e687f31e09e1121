/*
 * Renders one occlusion value per pixel into a half-size target and hands that target to a blur,
 * whose result the sun's light pass reads. The constructor creates both global targets, points
 * ambientOcclusionTexture at the blurred one and attaches the raw one to the framebuffer once, so
 * each apply only draws a full-screen quad and runs the blur. The blurred texture is owned by
 * ssaoBlur, which therefore has to outlive every use of that pointer.
 */
#include "gl/FBO.h"
#include "render/SSAO.h"

#include "base/math/Camera.h"
#include "gl/GBuffer.h"
#include "gl/ShaderProgram.h"
#include "gl/ShaderRegistry.h"
#include "gl/TextureRegistry.h"
#include "scene/Light.h"

#include <epoxy/gl.h>

#include <iostream>

std::unique_ptr<Texture> occlusionTarget;
std::unique_ptr<Blur> ssaoBlur;

namespace {

} // namespace

// Members are initialised in the order the class declares them, so program has to stay ahead of
// quad, which is built from it. The halves round down: a width of 1367 gives 683.
SSAO::SSAO(uint32_t width, uint32_t height, GBuffer& mainGBuffer)
    : screenSize(static_cast<float>(width >> 1), static_cast<float>(height >> 1)),
      program(shaderRegistry.get("SSAOShader")), quad(*program),
      fbo(static_cast<int32_t>(width >> 1), static_cast<int32_t>(height >> 1)),
      randomTexture(textureRegistry.get("SSAORandomTexture")), gBuffer(&mainGBuffer), halfWidth(width >> 1),
      halfHeight(height >> 1)
{
    randomSize = vec2(static_cast<float>(randomTexture->width), static_cast<float>(randomTexture->height));
    occlusionTarget = std::make_unique<Texture>(halfWidth, halfHeight, 7, "ssao", "ssao", GL_R16, GL_RED, GL_REPEAT,
                                                GL_LINEAR, GL_LINEAR, false);
    // Takes the full window size, since Blur derives its third-size targets from it.
    ssaoBlur = std::make_unique<Blur>(width, height, 1, "ssao", 7, GL_R16, GL_RED, GL_REPEAT);
    // The sun samples the blurred occlusion while the switch is on.
    ambientOcclusionTexture = ssaoBlur->result.get();

    fbo.addDrawBuffer(GL_COLOR_ATTACHMENT0);
    glBindFramebuffer(GL_FRAMEBUFFER, fbo.framebuffer);
    glDrawBuffers(static_cast<GLsizei>(fbo.drawBuffers.size()), fbo.drawBuffers.data());
    glViewport(0, 0, fbo.width, fbo.height);
    glActiveTexture(GL_TEXTURE0 + static_cast<GLenum>(occlusionTarget->unit));
    glBindTexture(GL_TEXTURE_2D, occlusionTarget->id);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, occlusionTarget->id, 0);
    glActiveTexture(GL_TEXTURE0 + static_cast<GLenum>(occlusionTarget->unit));
    glBindTexture(GL_TEXTURE_2D, 0);
    if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE)
        std::cout << "SSAO Framebuffer not valid.\n";
    bindDefaultFramebuffer();
}

void SSAO::apply(const Camera& camera)
{
    glDisable(GL_BLEND);
    glBindFramebuffer(GL_FRAMEBUFFER, fbo.framebuffer);
    glDrawBuffers(static_cast<GLsizei>(fbo.drawBuffers.size()), fbo.drawBuffers.data());
    glViewport(0, 0, fbo.width, fbo.height);
    glClear(GL_COLOR_BUFFER_BIT);
    program->use();

    randomTexture->bind(*program);
    gBuffer->setReadUniform(GBuffer::Position, *program);
    gBuffer->setReadUniform(GBuffer::Normal, *program);
    gBuffer->depthTexture->bind(*program);

    // The size of the half-size target being drawn, not of the window.
    program->setUniform("screenSize", screenSize);
    program->setUniform("randomSize", randomSize);
    program->setUniform("sampleRadius", 7.0f);
    program->setUniform("intensity", 0.8f);
    program->setUniform("scale", 0.1f);
    program->setUniform("bias", 0.1f);
    program->setUniform("farPlane", camera.far);
    // A float uniform, like the others.
    program->setUniform("iterations", 4.0f);

    quad.draw(GL_TRIANGLES);
    // The raw target has to leave the draw framebuffer before the blur samples it, and Blur::apply
    // expects framebuffer 0 on entry.
    bindDefaultFramebuffer();

    ssaoBlur->apply(*occlusionTarget);
    glEnable(GL_BLEND);
    glViewport(0, 0, static_cast<GLsizei>(2 * halfWidth), static_cast<GLsizei>(2 * halfHeight));
}
