/*
 * Owns the target for the sun's view and fills it once per call of renderShadowView. That function
 * makes the map when it is first needed, lets the caller's function draw into it, and then gives
 * the window its framebuffer and viewport back. The depths stay in the texture until the light
 * pass reads them through bind.
 */
#include "gl/FBO.h"
#include "render/ShadowMap.h"

#include "base/Globals.h"
#include "scene/Light.h"

#include <epoxy/gl.h>

#include <iostream>

namespace {

} // namespace

ShadowMap::ShadowMap() : fbo(kSize, kSize)
{
    colorTexture = std::make_unique<Texture>(kSize, kSize, 8, "color", "color", GL_RGBA16F, GL_RGB, GL_CLAMP_TO_EDGE,
                                             GL_NEAREST, GL_NEAREST, false);
    depthTexture = std::make_unique<Texture>(kSize, kSize, 9, "shadow", "shadow", GL_DEPTH_COMPONENT24,
                                             GL_DEPTH_COMPONENT, GL_CLAMP_TO_EDGE, GL_NEAREST, GL_NEAREST, false);
    fbo.addDrawBuffer(GL_COLOR_ATTACHMENT0);
    glBindFramebuffer(GL_FRAMEBUFFER, fbo.framebuffer);
    glDrawBuffers(static_cast<GLsizei>(fbo.drawBuffers.size()), fbo.drawBuffers.data());
    glViewport(0, 0, kSize, kSize);
    attachTexture(GL_COLOR_ATTACHMENT0, *colorTexture);
    attachTexture(GL_DEPTH_ATTACHMENT, *depthTexture);
    // Completeness depends on the attachments, so the check comes after both textures are
    // attached.
    if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE)
        std::cout << "Shadow map framebuffer not valid.\n";
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
}

void ShadowMap::bind(ShaderProgram& program)
{
    depthTexture->bind(program);
}

void renderShadowView(std::unique_ptr<ShadowMap>& shadowMap, const std::function<void()>& drawShadowScene)
{
    // An early return leaves the pointer as it was: still empty, or holding a map with the depths
    // of its last shadow view.
    if (!shadowMappingEnabled || matrixMode)
        return;
    if (!shadowMap)
        shadowMap = std::make_unique<ShadowMap>();
    // The constructor ends with framebuffer 0 bound, so this binding is needed after creation too.
    glBindFramebuffer(GL_FRAMEBUFFER, shadowMap->fbo.framebuffer);
    glViewport(0, 0, shadowMap->fbo.width, shadowMap->fbo.height);
    glDrawBuffer(GL_COLOR_ATTACHMENT0);
    // The depth part of this clear works only with depth writes on, as endLightPasses leaves them.
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    // Nothing before this view in the frame switches the depth test on, and on the very first
    // frame it is still off.
    glEnable(GL_DEPTH_TEST);
    drawShadowScene();
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
    glViewport(0, 0, static_cast<GLsizei>(screenWidth), static_cast<GLsizei>(screenHeight));
}
