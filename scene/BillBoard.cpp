/*
 * Animates and draws a textured point that the shader expands into a billboard. update advances a
 * fractional frame counter, bindFrameTexture truncates it to pick a texture, and draw sets the
 * uniforms and issues the points, switching blending on and off around them. The caller has to
 * make the shader current and choose the depth state, since neither is set here.
 */
#include "scene/BillBoard.h"

#include "base/math/Camera.h"
#include "base/Globals.h"
#include "base/Rand.h"
#include "base/StateArchive.h"
#include "gl/Model.h"
#include "gl/ModelRegistry.h"
#include "gl/ShaderProgram.h"
#include "gl/Texture.h"

#include <epoxy/gl.h>

#include <cassert>

namespace {
constexpr float kFramesPerSecond = 100.0f;
// The largest value of the shared random source: the start frame can equal frameCount, which
// the first update turns into 0 before anything is drawn.
constexpr float kRandMax = 32767.0f;
}

BillBoard::BillBoard(const std::string& objectName, const std::string& objectType, const vec3& at, float width,
                     float height, ShaderProgram* program, uint32_t frames, float discardBelow, bool sunLit,
                     float ambient, float diffuse, float specular, float hardness, const vec4& tint)
    : SceneObject(objectName, objectType, program, nullptr, ambient, diffuse, specular, hardness,
                  modelRegistry.get("billboard"), false, false),
      color(tint), frameCount(frames), alphaDiscardFactor(discardBelow), useLightIntensity(sunLit)
{
    // With 32 frames, a random value of 8192 starts the animation at about frame 8. The random
    // source is shared, so the order in which animated billboards are built affects their start
    // frames.
    if (frameCount > 1)
        currentFrame = (static_cast<float>(demoRand()) / kRandMax) * static_cast<float>(frameCount);
    position = at;
    scale = vec3(width, height, 1.0f);
    dirty = true;
}

void BillBoard::update(float dt)
{
    SceneObject::update(dt);
    if (frameCount > 1) {
        // The counter keeps its fraction, so short steps add up: 0.004 s adds 0.4 of a frame, and
        // the picture changes once a whole frame has passed.
        currentFrame += dt * kFramesPerSecond;
        // The overshoot is dropped: the animation restarts at frame 0.
        if (currentFrame >= static_cast<float>(frameCount) || currentFrame < 0.0f)
            currentFrame = 0.0f;
    }
}

void BillBoard::bindFrameTexture()
{
    // Truncation holds each picture for its whole interval: 7.9 still shows texture 7. An animated
    // billboard needs at least frameCount textures, as the counter can reach any frame below
    // frameCount.
    const size_t frame = frameCount > 1 ? static_cast<size_t>(currentFrame) : 0;
    assert(frame < textures.size() && "BillBoard::bindFrameTexture(): no texture for the current frame");
    const Texture& texture = *textures[frame];
    glActiveTexture(GL_TEXTURE0 + static_cast<GLenum>(texture.unit));
    glBindTexture(texture.target, texture.id);
}

void BillBoard::draw(const Camera* camera, bool, bool, bool)
{
    // A billboard without textures has no picture to show.
    if (!inFrustum || !visible || textures.empty())
        return;

    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glEnable(GL_BLEND);

    shader->setUniform("modelMatrix", modelMatrix);
    shader->setUniform("viewProjectionMatrix", camera->viewProjection);
    shader->setUniform("gCameraPos", camera->eye);
    shader->setUniform("scale", vec2(scale.x, scale.y));
    shader->setUniform("lightColor", color);
    shader->setUniform("alphaDiscardFactor", alphaDiscardFactor);
    shader->setUniform("useLightIntensity", useLightIntensity);
    shader->setUniform("waterHeight", waterHeight);

    bindFrameTexture();

    // When the caller keeps the vertex array bound, unbinding it after the draw would take it away
    // from the next one.
    if (!vertexArrayBound)
        glBindVertexArray(model->vao.vao);
    if (model->vao.indexVBO != 0)
        glDrawElements(GL_POINTS, model->vao.indexCount, GL_UNSIGNED_INT, nullptr);
    else
        glDrawArrays(GL_POINTS, 0, model->vao.vertexCount);
    if (!vertexArrayBound)
        glBindVertexArray(0);

    glDisable(GL_BLEND);
}

void BillBoard::keepState(StateArchive& archive)
{
    SceneObject::keepState(archive);
    archive.io(color, currentFrame);
}
