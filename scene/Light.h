#pragma once
// A light of the deferred renderer: each draws one pass that reads the G-buffer and adds its
// share into the accumulation target. The scene keeps them in one list, the sun first.
#include "base/math/Math.h"

class Camera;
class GBuffer;
class StateArchive;
class ShaderProgram;
class Texture;

// Whether the sun casts shadows: the shadow view is rendered and sampled while it is on.
extern bool shadowMappingEnabled;
// The blurred ambient-occlusion result the sun samples while a G-buffer's switch is on;
// null until the ambient-occlusion pass exists.
extern Texture* ambientOcclusionTexture;

class Light {
public:
    Light(ShaderProgram* shader, const vec3& color, const vec3& position, bool enabled);

    virtual void update(float dt) = 0;
    // The caller has made the light's program current and set the additive pass state.
    // shadowCamera is the one the shadow map was drawn from; null while no map has been drawn.
    virtual void draw(const Camera* camera, GBuffer* gBuffer, const Camera* shadowCamera) = 0;
    // What the script and the birds change from frame to frame, for a snapshot (StateArchive).
    virtual void keepState(StateArchive& archive);

    ShaderProgram* shader;
    vec3 color;
    float intensity = 1.0f;
    bool enabled;
    // World position of a point light; the unit travel direction of the sun.
    vec3 position;

protected:
    // Lights live until the process ends and are never deleted through the base.
    ~Light() = default;
};
