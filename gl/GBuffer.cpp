#include "gl/GBuffer.h"

#include "gl/GLContext.h"
#include "gl/ShaderProgram.h"

#include <epoxy/gl.h>

#include <iostream>

namespace {

struct Target {
    const char* name;  // also the type: the sampler is name + "Texture"
    GLenum internalFormat;
    GLenum format;
};

// Index = attachment number = texture unit.
const Target kColorTargets[5] = {
    {"position", GL_RGBA16F, GL_RGB},
    {"diffuse", GL_RGBA, GL_RGB},
    {"specular", GL_RGBA, GL_RGB},
    {"normal", GL_RGBA16F, GL_RGB},
    {"total", GL_RGBA, GL_RGB},
};
const Target kDepthTarget = {"depth", GL_DEPTH_COMPONENT24, GL_DEPTH_COMPONENT};

std::unique_ptr<Texture> makeTarget(int32_t width, int32_t height, int32_t unit, const Target& t)
{
    return std::make_unique<Texture>(static_cast<uint32_t>(width), static_cast<uint32_t>(height), unit, t.name,
                                     t.name, t.internalFormat, t.format, GL_REPEAT, GL_NEAREST, GL_NEAREST, false);
}

} // namespace

GBuffer::GBuffer(int32_t w, int32_t h) : FBO(w, h)
{
    // "total" stays out of the list, so the geometry pass neither writes nor clears it.
    for (int i = 0; i < 4; ++i)
        addDrawBuffer(GL_COLOR_ATTACHMENT0 + i);

    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
    glViewport(0, 0, width, height);
    for (int i = 0; i < 5; ++i)
        textures[i] = makeTarget(width, height, i, kColorTargets[i]);
    depthTexture = makeTarget(width, height, Depth, kDepthTarget);

    for (int i = 0; i < 5; ++i)
        attachTexture(GL_COLOR_ATTACHMENT0 + i, *textures[i]);
    attachTexture(GL_DEPTH_ATTACHMENT, *depthTexture);

    if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE)
        std::cout << "GBuffer FBO not valid.\n";
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
}

// The textures delete themselves: colour targets first, then depth, then the framebuffer.
GBuffer::~GBuffer()
{
    for (auto& texture : textures)
        texture.reset();
    depthTexture.reset();
}

namespace {

// Whole targets even when a scissor keeps the drawing to some rows: a CPU rasteriser clears a
// whole target tile by tile, but a part of one by drawing over it, which costs as much as a
// full-screen pass. What lies outside the rows is never read.
void clearWhole(GLbitfield buffers)
{
    const bool scissored = glIsEnabled(GL_SCISSOR_TEST) == GL_TRUE;
    if (scissored)
        glDisable(GL_SCISSOR_TEST);
    glClear(buffers);
    if (scissored)
        glEnable(GL_SCISSOR_TEST);
}

} // namespace

void GBuffer::bindForGeometryPass()
{
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
    glDrawBuffers(static_cast<GLsizei>(drawBuffers.size()), drawBuffers.data());
    glViewport(0, 0, width, height);
    clearWhole(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glDisable(GL_BLEND);
}

void GBuffer::bindForLightPass()
{
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
    glViewport(0, 0, width, height);
    glDrawBuffer(GL_COLOR_ATTACHMENT4);
    glDepthMask(GL_FALSE);
    glDisable(GL_DEPTH_TEST);
    glBlendFunc(GL_ONE, GL_ONE);
    clearWhole(GL_COLOR_BUFFER_BIT);
}

void GBuffer::bindTexturesForReading(ShaderProgram& program)
{
    // Stops before Total, since the light pass draws into that texture and sampling it meanwhile
    // would be a feedback loop.
    for (int i = Position; i <= Normal; ++i)
        textures[i]->bind(program);
}

void GBuffer::setReadUniform(int index, ShaderProgram& program)
{
    if (index >= 0 && index <= Total)
        textures[index]->bind(program);
    else if (index == Depth)
        depthTexture->bind(program);
    else
        std::cout << "GBuffer::setReadUniform: invalid texture.\n";
}

void GBuffer::unbindTextures()
{
    for (auto& texture : textures) {
        glActiveTexture(GL_TEXTURE0 + texture->unit);
        glBindTexture(texture->target, 0);
    }
}
