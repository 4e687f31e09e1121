#pragma once
// An axis-aligned textured rectangle with its own vertex array: every terrain tile, the lake,
// and the wall and canvas of the picture room.
#include "gl/VAO.h"
#include "scene/SceneObject.h"

class Quad : public SceneObject {
public:
    // Extent x0..x1, y0..y1, z0..z1 (one of the three is flat); the texture space tx0..tx1,
    // tz0..tz1 in world x and z places a field-wide texture over the quad.
    Quad(float x0, float x1, float y0, float y1, float z0, float z1, float tx0, float tx1, float tz0, float tz1,
         ShaderProgram* program, float ambient, float diffuse, float specular, float hardness, bool withNormals,
         bool withTangents);

    // The program is current; sets what its program needs and draws the two triangles.
    void draw(const Camera* camera, bool matrixMode, bool reflectionMode, bool shadowMode) override;

    float x0, x1;
    float y0, y1;
    float z0, z1;
    VAO vertexArray;
};
