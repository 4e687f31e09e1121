#pragma once
// A point light that shades only the pixels its sphere volume covers. Point lights ride on
// the light billboards of the burning birds and the nest fires.
#include "scene/Light.h"
#include "scene/SceneObject.h"

class PointLight : public Light {
public:
    PointLight(const vec3& position, ShaderProgram* program, float r, float g, float b);
    virtual ~PointLight() = default;

    // Moves the volume onto the light.
    void update(float dt) override;
    // The caller has bound the sphere's vertex array and set front-face culling.
    void draw(const Camera* camera, GBuffer* gBuffer, const Camera* shadowCamera) override;
    void keepState(StateArchive& archive) override;

    SceneObject volume;
};

// Constant, linear and quadratic falloff; the K key switches the falloff off.
vec3 pointLightAttenuation();
extern bool pointLightAttenuationOff;
