#pragma once
// The terrain under the grass. Every 20 x 20 tile of the field is a flat Quad at height 0 (held
// by its GrassPatch) that "GroundShader" refines on the graphics card and lifts by the height
// map. Grass runs this pass in its draw, before the blades.
#include "base/math/Math.h"

class Camera;
class ShaderProgram;

// World height of a white height-map texel; the terrain and the blades' feet share it.
constexpr float heightScale = 20.0f;
// Tile boxes reach this high: the tallest terrain plus the tallest blades.
constexpr float kFieldBoxHeight = heightScale * 4.5f;

// The terrain's own material (the Grass object's material is the blades').
constexpr float kGroundAmbient = 0.5f;
constexpr float kGroundDiffuse = 1.0f;
constexpr float kGroundSpecular = 0.3f;
constexpr float kGroundHardness = 100.0f;

// Sets the uniforms of "GroundShader" in their designed order; the program is current and its
// textures are bound.
void setGroundUniforms(ShaderProgram& program, const Camera& camera, const vec4& bounds, bool matrixMode,
                       bool shadowMode);
