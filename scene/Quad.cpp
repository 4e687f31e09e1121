/*
 * Builds a rectangle's corners, texture coordinates and optional normals and tangents once, in the
 * constructor, and uploads them under the attribute names of the given program, which must
 * therefore exist by then. The corners carry the full extent, so the model matrix stays the
 * identity unless the placement fields are changed. draw replaces the base version because a quad
 * has no Model, and picks its uniforms by the program's name and the object's switches.
 */
#include "scene/Quad.h"

#include "base/math/Camera.h"
#include "base/Globals.h"
#include "gl/MatrixTextures.h"
#include "gl/ShaderProgram.h"
#include "gl/Texture.h"
#include "scene/BoundingBox.h"

#include <epoxy/gl.h>

#include <vector>

namespace {

// A field-wide coordinate; a texture space of zero size has none, and 0 stands in for it.
float fieldCoordinate(float value, float from, float to)
{
    // For example, x = 50 in a space from 0 to 200 gives 0.25. The picture room passes 0 for both
    // ends, which would otherwise divide by zero.
    return to != from ? (value - from) / (to - from) : 0.0f;
}

} // namespace

Quad::Quad(float qx0, float qx1, float qy0, float qy1, float qz0, float qz1, float tx0, float tx1, float tz0, float tz1,
           ShaderProgram* program, float ambient, float diffuse, float specular, float hardness, bool withNormals,
           bool withTangents)
    : SceneObject("", "Quad", program, new BoundingBox(qx0, qx1, qy0, qy1, qz0, qz1), ambient, diffuse, specular,
                  hardness, nullptr, true, true),
      x0(qx0), x1(qx1), y0(qy0), y1(qy1), z0(qz0), z1(qz1)
{
    std::vector<vec3> positions;
    // A quad flat in x walks along z first and then up y. The other branch ties y1 to z1, which
    // suits both a flat y and a flat z.
    if (x1 - x0 == 0.0f)
        positions = {{x0, y0, z0}, {x0, y0, z1}, {x0, y1, z1}, {x0, y1, z0}};
    else
        positions = {{x0, y0, z0}, {x1, y0, z0}, {x1, y1, z1}, {x0, y1, z1}};

    const vec2 corners[4] = {{x0, z0}, {x1, z0}, {x1, z1}, {x0, z1}};
    const vec2 local[4] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
    std::vector<vec4> uvs;
    // The field-wide coordinate goes into xy and the quad's own 0 to 1 coordinate into zw, so one
    // attribute serves both.
    for (int i = 0; i < 4; ++i)
        uvs.emplace_back(fieldCoordinate(corners[i].x, tx0, tx1), fieldCoordinate(corners[i].y, tz0, tz1), local[i].x,
                         local[i].y);

    const vec3 e1 = positions[1] - positions[0];
    const vec3 e2 = positions[2] - positions[0];
    const vec3 n = normalize(cross(e1, e2));

    if (withTangents) {
        const float ds1 = local[1].x - local[0].x, dt1 = local[1].y - local[0].y;
        const float ds2 = local[2].x - local[0].x, dt2 = local[2].y - local[0].y;
        // With these local corners the determinant is 1 * 1 - 1 * 0 = 1, so t runs along e1 and b
        // along e2 - e1, the edge from corner 1 to corner 2.
        const float r = 1.0f / (ds1 * dt2 - ds2 * dt1);
        const vec3 t = normalize((e1 * dt2 - e2 * dt1) * r);
        const vec3 b = normalize((e2 * ds1 - e1 * ds2) * r);
        vertexArray.addVBO(shader->program, "tangent", std::vector<vec3>{-t, -t, t, t}, GL_STATIC_DRAW);
        vertexArray.addVBO(shader->program, "bitangent", std::vector<vec3>{-b, b, b, -b}, GL_STATIC_DRAW);
    }
    vertexArray.addVBO(shader->program, "position", positions, GL_STATIC_DRAW);
    vertexArray.addVBO(shader->program, "uv", uvs, GL_STATIC_DRAW);
    if (withNormals)
        vertexArray.addVBO(shader->program, "normal", std::vector<vec3>(4, n), GL_STATIC_DRAW);
    // This order winds both triangles against n: a quad with x0 < x1 and z0 < z1 at one height has
    // its front face upwards, and one in the xy plane has it towards -z.
    vertexArray.setIndexVBO({0, 2, 1, 2, 0, 3});
}

// Neither inFrustum nor visible is tested here, so a caller that wants a hidden quad skipped must
// check them itself.
void Quad::draw(const Camera* camera, bool inMatrixMode, bool, bool shadowMode)
{
    const bool water = shader->name == "WaterShader";
    if (matrixUniforms)
        bindMatrixTextures(*shader, matrixGlowIndex, matrixTextureIndex);
    shader->setUniform("modelViewProjectionMatrix", camera->viewProjection * modelMatrix);
    if (water || shader->name == "WallShader")
        shader->setUniform("modelMatrix", modelMatrix);
    if (water) {
        shader->setUniform("shadowMode", shadowMode);
        shader->setUniform("lightColor", vec4(0.0f));
        shader->setUniform("waterColor", vec3(0.8f, 0.85f, 0.9f));
    }
    if (matrixUniforms) {
        shader->setUniform("matrixMode", inMatrixMode);
        const float matrixScale = 1.0f;
        shader->setUniform("matrixScale", matrixScale);
    }
    if (water) {
        shader->setUniform("screenWidth", screenWidth);
        shader->setUniform("screenHeight", screenHeight);
    }
    if (materialUniforms) {
        setMaterialUniforms();
    }
    for (size_t i = 0; i < textures.size(); ++i)
        if (textureEnabled[i]) {
            glActiveTexture(GL_TEXTURE0 + textures[i]->unit);
            glBindTexture(textures[i]->target, textures[i]->id);
            textures[i]->bind(*shader);
        }
    vertexArray.draw(GL_TRIANGLES);
}
