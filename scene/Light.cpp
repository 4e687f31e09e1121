/*
 * Holds the shadow and ambient-occlusion globals and the base light, whose snapshot carries its
 * changing values but not its shader.
 */
#include "scene/Light.h"

#include "base/StateArchive.h"

bool shadowMappingEnabled = false;
Texture* ambientOcclusionTexture = nullptr;

Light::Light(ShaderProgram* program, const vec3& lightColor, const vec3& lightPosition, bool isEnabled)
    : shader(program), color(lightColor), enabled(isEnabled), position(lightPosition)
{
}

void Light::keepState(StateArchive& archive)
{
    archive.io(color, intensity, enabled, position);
}
