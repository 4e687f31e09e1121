#pragma once
// The sun: a full-screen pass with Lambert, Blinn-Phong and ambient light, optionally shadowed
// and with ambient occlusion.
#include "gl/ScreenQuad.h"
#include "scene/Light.h"

class DirectionalLight : public Light {
public:
    DirectionalLight(ShaderProgram* program, const vec3& direction);
    virtual ~DirectionalLight() = default;

    void update(float dt) override;
    void draw(const Camera* camera, GBuffer* gBuffer, const Camera* shadowCamera) override;

    ScreenQuad quad;
};

// Maps clip space -1..1 to texture space 0..1.
mat4 shadowBiasMatrix();
