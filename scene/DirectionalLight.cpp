/*
 * Lights the whole view with one full-screen quad that reads the G-buffer, with the blurred
 * occlusion and the shadow map as optional inputs. draw expects its program to be current and the
 * shadow map already bound.
 */
#include "scene/DirectionalLight.h"

#include "base/math/Camera.h"
#include "gl/GBuffer.h"
#include "gl/ShaderProgram.h"
#include "gl/Texture.h"

#include <epoxy/gl.h>

mat4 shadowBiasMatrix()
{
    // The scale acts first: a coordinate from -1 to 1 is halved, then moved by 0.5, so -1 becomes
    // 0 and 1 stays 1, the range of texture lookups and stored depths.
    return ::scale(translate(mat4(1.0f), vec3(0.5f)), vec3(0.5f));
}

DirectionalLight::DirectionalLight(ShaderProgram* program, const vec3& direction)
    : Light(program, vec3(1.0f), direction, true), quad(*program)
{
}

void DirectionalLight::update(float)
{
}

void DirectionalLight::draw(const Camera* camera, GBuffer* gBuffer, const Camera* shadowCamera)
{
    gBuffer->bindTexturesForReading(*shader);
    // The sun has no place in the scene, so position is read as a direction.
    shader->setUniform("lightDirection", position);
    shader->setUniform("camPos", camera->eye);
    shader->setUniform("lightColor", color * intensity);

    const bool ssao = gBuffer->ssaoEnabled && ambientOcclusionTexture != nullptr;
    if (ssao) {
        glActiveTexture(GL_TEXTURE0 + ambientOcclusionTexture->unit);
        glBindTexture(ambientOcclusionTexture->target, ambientOcclusionTexture->id);
        ambientOcclusionTexture->bind(*shader);
    }
    shader->setUniform("isSSAOEnabled", ssao);
    // Without a shadow camera no shadow map has been drawn yet, and whatever the shadow sampler
    // would read is no depth: every pixel is lit.
    const bool shadows = shadowMappingEnabled && shadowCamera != nullptr;
    shader->setUniform("isShadowMappingEnabled", shadows);
    if (shadows) {
        // Has to be the camera the shadow map was drawn from, or the lookups land on the wrong
        // depths.
        shader->setUniform("shadowMatrix", shadowCamera->projection * shadowCamera->view);
        shader->setUniform("biasMatrix", shadowBiasMatrix());
    }

    glBindVertexArray(quad.vao);
    if (quad.indexVBO != 0)
        glDrawElements(GL_TRIANGLES, quad.indexCount, GL_UNSIGNED_INT, nullptr);
    else
        glDrawArrays(GL_TRIANGLES, 0, quad.vertexCount);
    glBindVertexArray(0);

    if (ssao) {
        glActiveTexture(GL_TEXTURE0 + ambientOcclusionTexture->unit);
        glBindTexture(ambientOcclusionTexture->target, 0);
    }
    gBuffer->unbindTextures();
}
