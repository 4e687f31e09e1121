#pragma once
// The sun's light pass (and a point light's) over a G-buffer whose geometry is drawn, as the
// frame runs it for one view, with the state the frame restores after the view (blending off,
// depth on, window bound).
#include "app/math/Camera.h"
#include "gl/GBuffer.h"
#include "gl/Model.h"
#include "gl/ShaderProgram.h"
#include "render/ShadowMap.h"
#include "scene/DirectionalLight.h"
#include "scene/Light.h"
#include "scene/PointLight.h"

#include <epoxy/gl.h>

// The state the frame restores after a view's light passes.
inline void endLightPass()
{
    glUseProgram(0);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glDepthMask(GL_TRUE);
    glEnable(GL_DEPTH_TEST);
    glDisable(GL_BLEND);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
}

// The sun, then the point light when there is one, with the state the light pass sets for it.
inline void lightWithSun(GBuffer& gBuffer, DirectionalLight& sun, const Camera& camera,
                         const Camera* sunCamera = nullptr, ShadowMap* shadowMap = nullptr,
                         PointLight* pointLight = nullptr)
{
    glEnable(GL_BLEND);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    gBuffer.bindForLightPass();
    sun.shader->use();
    if (shadowMappingEnabled && shadowMap)
        shadowMap->bind(*sun.shader);
    sun.draw(&camera, &gBuffer, shadowMap ? sunCamera : nullptr);
    if (pointLight) {
        pointLight->shader->use();
        glCullFace(GL_FRONT);
        glBindVertexArray(pointLight->volume.model->vao.vao);
        pointLight->draw(&camera, &gBuffer, nullptr);
        glBindVertexArray(0);
        glCullFace(GL_BACK);
    }
    endLightPass();
}
