#pragma once
// A camera-facing textured rectangle: the horizon behind the lake, the glows that travel with
// the burning birds and the animated fires. One point of the "billboard" model, expanded into a
// quad by the geometry stage of "BillBoardShader" and blended over the lit image by the
// transparent pass. An animated billboard steps through its textures at 100 frames per second.
#include "scene/SceneObject.h"

#include <cstdint>
#include <string>

class BillBoard : public SceneObject {
public:
    // An animated billboard (frameCount > 1) starts at a random frame so that neighbouring
    // fires do not flicker in step; a still one draws no random number.
    BillBoard(const std::string& name, const std::string& type, const vec3& position, float width, float height,
              ShaderProgram* program, uint32_t frameCount, float alphaDiscardFactor, bool useLightIntensity,
              float ambientCoefficient, float diffuseCoefficient, float specularCoefficient, float specularHardness,
              const vec4& color);

    // The base update, then the animation step; past the last frame (or below 0) it restarts at 0.
    void update(float dt) override;
    // The caller has made "BillBoardShader" current; the three flags are not used.
    void draw(const Camera* camera, bool matrixMode, bool reflectionMode, bool shadowMode) override;

    // Binds the current frame's texture (texture 0 when still) on its unit; no sampler uniform,
    // since every billboard texture sits on unit 0, the sampler's default.
    void bindFrameTexture();
    void keepState(StateArchive& archive) override;

    vec4 color;
    uint32_t frameCount;
    float alphaDiscardFactor;
    float currentFrame = 0.0f;
    bool useLightIntensity;
};
