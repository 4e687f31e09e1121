#pragma once
// Static geometry uploaded once for one shader program: a mesh file imported with Assimp,
// or the single point that billboards expand. Also keeps a box around its vertices.
#include "gl/VAO.h"

#include <string>

class ShaderProgram;

class Model {
public:
    // Imports the file, or builds the point model when pointModel is set.
    Model(const std::string& path, ShaderProgram* program, bool pointModel);
    virtual ~Model() = default;

    VAO vao;
    // Maxima start at 0, not at the lowest float: every box reaches at least to 0 upwards.
    float minX = 3.4028235e38f, maxX = 0.0f;
    float minY = 3.4028235e38f, maxY = 0.0f;
    float minZ = 3.4028235e38f, maxZ = 0.0f;
    ShaderProgram* shader;

private:
    void import(const std::string& path);
    void widenBox(float x, float y, float z);
};
