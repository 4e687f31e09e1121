#pragma once
// The sky around the viewer: a cube-mapped box centred on the camera's rotation-only view,
// drawn first in every non-shadow view with depth testing off, so everything else covers it.
// In the "matrix" look it carries the glyph frames, picked at random intervals.
#include "base/math/Math.h"
#include "gl/VAO.h"

#include <cstdint>
#include <string>

class Camera;
class ShaderProgram;
class StateArchive;

class Skybox {
public:
    // directory ends in a slash and holds xpos.tga ... zneg.tga.
    Skybox(const std::string& directory, ShaderProgram* program);
    ~Skybox();
    Skybox(const Skybox&) = delete;
    Skybox& operator=(const Skybox&) = delete;

    // Follows the eye height and redraws the matrix-look frames now and then.
    void update(const Camera& camera);
    void draw(const Camera& camera);
    // The placement and the matrix-look frames, for a snapshot of the film (StateArchive).
    void keepState(StateArchive& archive);

    mat4 modelMatrix{1.0f};
    VAO vao;
    ShaderProgram* shader;
    uint32_t cubeMap = 0;
    int32_t matrixTextureIndex = 0;
    int32_t matrixGlowIndex = 0;
    float nextMatrixSwitch = 0.0f;
    float nextGlowSwitch = 0.0f;
};
