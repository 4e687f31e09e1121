#include "render/LightPasses.h"

#include "gl/GBuffer.h"
#include "gl/ModelRegistry.h"
#include "gl/ShaderProgram.h"
#include "render/ShadowMap.h"
#include "scene/Light.h"

#include <epoxy/gl.h>

void beginLightPasses(GBuffer& gBuffer)
{
    glEnable(GL_BLEND);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
    gBuffer.bindForLightPass();
}

void drawSunLight(Light& sun, const Camera* camera, GBuffer* gBuffer, ShadowMap* shadowMap, const Camera* shadowCamera)
{
    sun.shader->use();
    // The map is bound after use(), because ShadowMap::bind expects the program to be current.
    if (shadowMappingEnabled && shadowMap)
        shadowMap->bind(*sun.shader);
    if (sun.enabled)
        sun.draw(camera, gBuffer, shadowCamera);
}

void drawPointLights(const std::vector<Light*>& lights, const Camera* camera, GBuffer* gBuffer,
                     const Camera* shadowCamera)
{
    for (size_t i = 1; i < lights.size(); ++i) {
        if (!lights[i]->enabled)
            continue;
        if (i == 1) {
            glUseProgram(0);
            lights[1]->shader->use();
            glEnable(GL_CULL_FACE);
            glCullFace(GL_FRONT);
            // Of a volume's far side, only the pixels whose surface lies in front of it can be
            // inside the light's reach; the rest (the sky above all, which has no depth) are
            // left out before they are shaded. Clamped, so that a far side beyond the far plane
            // still covers its pixels.
            glEnable(GL_DEPTH_TEST);
            glDepthFunc(GL_GREATER);
            glEnable(GL_DEPTH_CLAMP);
            glBindVertexArray(modelRegistry.get("sphere")->vao.vao);
        }
        lights[i]->draw(camera, gBuffer, shadowCamera);
    }
    // Also after a lone sun, which is then the last light.
    if (!lights.empty() && lights.back()->enabled) {
        if (lights.size() > 1) {
            glDisable(GL_DEPTH_CLAMP);
            glDepthFunc(GL_LESS);
            glDisable(GL_DEPTH_TEST);
        }
        glCullFace(GL_BACK);
        glUseProgram(0);
        glBindVertexArray(0);
    }
}

void endLightPasses()
{
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    // Scene::drawTrans leaves depth writes off, and glClear skips the depth buffer while they are
    // off.
    glDepthMask(GL_TRUE);
    glEnable(GL_DEPTH_TEST);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
}
