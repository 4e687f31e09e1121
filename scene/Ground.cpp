/*
 * Hands the terrain program its camera, field, height and lighting values in one call, which
 * Grass::drawGround makes before it draws the visible tiles.
 */
#include "scene/Ground.h"

#include "base/math/Camera.h"
#include "base/Globals.h"
#include "gl/ShaderProgram.h"

namespace {
// Glyph cells per tile side in the matrix look, over the 16 cells of the glyph texture.
constexpr float kGroundMatrixScale = 1.2f;
}

void setGroundUniforms(ShaderProgram& program, const Camera& camera, const vec4& bounds, bool inMatrixMode,
                       bool shadowMode)
{
    program.setUniform("modelViewProjectionMatrix", camera.viewProjection);
    program.setUniform("matrixMode", inMatrixMode);
    program.setUniform("matrixScale", kGroundMatrixScale);
    program.setUniform("bounds", bounds);
    // Outside the title cards the blade pass sends these same two values to its own program, so
    // terrain and blades agree on height and waterline.
    program.setUniform("heightScale", heightScale);
    program.setUniform("waterHeight", waterHeight);
    program.setUniform("camPos", camera.eye);
    program.setUniform("ambientCoefficient", kGroundAmbient);
    program.setUniform("diffuseCoefficient", kGroundDiffuse);
    program.setUniform("specularCoefficient", kGroundSpecular);
    program.setUniform("specularHardness", kGroundHardness);
    program.setUniform("shadowMode", shadowMode);
}
