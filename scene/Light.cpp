/*
 * Defines two globals of the lighting and the constructor that fills a light's common fields.
 */
#include "scene/Light.h"

bool shadowMappingEnabled = false;
Texture* ambientOcclusionTexture = nullptr;

Light::Light(ShaderProgram* program, const vec3& lightColor, const vec3& lightPosition, bool isEnabled)
    : shader(program), color(lightColor), enabled(isEnabled), position(lightPosition)
{
}
