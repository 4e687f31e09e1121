/*
 * Lights the G-buffer's pixels through a sphere of radius 7 centred on the light. update has to
 * follow a move of the light before draw does: draw sends the light's own position to the shader,
 * while the sphere is placed by the volume's matrix.
 */
#include "scene/PointLight.h"

#include "base/math/Camera.h"
#include "base/Globals.h"
#include "base/StateArchive.h"
#include "gl/GBuffer.h"
#include "gl/ModelRegistry.h"
#include "gl/ShaderProgram.h"

namespace {
// The sphere model has radius 1; the volume reaches this far.
constexpr float kVolumeScale = 7.0f;
}

bool pointLightAttenuationOff = false;

vec3 pointLightAttenuation()
{
    // With the falloff on, 1 + 0.4 d + d * d has grown to 52.8 at the volume's edge, d = 7.
    return pointLightAttenuationOff ? vec3(1.0f, 0.0f, 0.0f) : vec3(1.0f, 0.4f, 1.0f);
}

PointLight::PointLight(const vec3& lightPosition, ShaderProgram* program, float r, float g, float b)
    : Light(program, vec3(r, g, b), lightPosition, false),
      volume("", "PointLight", program, nullptr, 0.0f, 0.0f, 0.0f, 0.0f, modelRegistry.get("sphere"), false, false)
{
}

void PointLight::update(float dt)
{
    volume.position = position;
    volume.scale = vec3(kVolumeScale);
    // Assigning position does not mark the volume dirty, and without the mark its matrix would
    // stay at the old place.
    volume.dirty = true;
    volume.update(dt);
}

void PointLight::draw(const Camera* camera, GBuffer* gBuffer, const Camera*)
{
    gBuffer->bindTexturesForReading(*shader);
    shader->setUniform("attenuationFactors", pointLightAttenuation());
    shader->setUniform("lightColor", color);
    shader->setUniform("lightPosition", position);
    shader->setUniform("cameraPosition", camera->eye);
    shader->setUniform("screenWidth", screenWidth);
    shader->setUniform("screenHeight", screenHeight);
    volume.draw(camera, false, false, false);
    gBuffer->unbindTextures();
}

void PointLight::keepState(StateArchive& archive)
{
    Light::keepState(archive);
    volume.keepState(archive);
}
