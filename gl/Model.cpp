/*
 * Fills a vertex array either with a single point at the origin or with the vertices of all meshes
 * in a file. The import gathers the meshes into common arrays, widens the bounding box along the
 * way and uploads once at the end. The shader must be non-null, as its program is passed with
 * every buffer.
 */
#include "gl/Model.h"

#include "gl/ShaderProgram.h"

#include <GLFW/glfw3.h>
#include <assimp/Importer.hpp>
#include <assimp/postprocess.h>
#include <assimp/scene.h>
#include <epoxy/gl.h>

#include <iostream>
#include <vector>

namespace {

// The timer when the window library runs, otherwise 0.
double timerNow()
{
    return glfwGetCurrentContext() != nullptr ? glfwGetTime() : 0.0;
}

} // namespace

Model::Model(const std::string& path, ShaderProgram* program, bool pointModel) : shader(program)
{
    if (pointModel)
        vao.addVBO(shader->program, "position", std::vector<vec3>{vec3(0.0f)}, GL_STATIC_DRAW);
    else
        import(path);
}

void Model::widenBox(float x, float y, float z)
{
    // The max and min tests are independent, as one point may move both; against a box spanning 0
    // to 1 in x, x = 2 raises maxX and leaves minX.
    if (x > maxX) maxX = x;
    if (x < minX) minX = x;
    if (y > maxY) maxY = y;
    if (y < minY) minY = y;
    if (z > maxZ) maxZ = z;
    if (z < minZ) minZ = z;
}

void Model::import(const std::string& path)
{
    const double start = timerNow();
    Assimp::Importer importer;
    // Vertices are not joined: the meshes are drawn as consecutive triangles, in file order.
    const aiScene* scene = importer.ReadFile(path, aiProcess_CalcTangentSpace | aiProcess_Triangulate);
    // A failed or empty import returns here, leaving the box unchanged and no buffers added.
    if (!scene || !scene->mMeshes || scene->mNumMeshes == 0)
        return;

    // The importer owns the scene and frees it on return, so the data is copied out.
    std::vector<vec3> positions;
    std::vector<vec3> normals;
    std::vector<vec2> uvs;
    size_t vertexCount = 0;
    for (unsigned int m = 0; m < scene->mNumMeshes; ++m) {
        const aiMesh* mesh = scene->mMeshes[m];
        for (unsigned int v = 0; v < mesh->mNumVertices; ++v) {
            const aiVector3D& p = mesh->mVertices[v];
            // Coordinates are taken as the mesh stores them, without node transforms, and the box
            // uses the same space.
            positions.emplace_back(p.x, p.y, p.z);
            widenBox(p.x, p.y, p.z);
            if (mesh->HasNormals())
                normals.emplace_back(mesh->mNormals[v].x, mesh->mNormals[v].y, mesh->mNormals[v].z);
            if (mesh->HasTextureCoords(0))
                uvs.emplace_back(mesh->mTextureCoords[0][v].x, mesh->mTextureCoords[0][v].y);
            ++vertexCount;
        }
    }
    const double end = timerNow();
    std::cout << "Loading: " << path << " needed time: " << (end - start) << " mesh count: " << scene->mNumMeshes
              << " vertex count: " << vertexCount << "\n";

    vao.addVBO(shader->program, "position", positions, GL_STATIC_DRAW);
    vao.addVBO(shader->program, "normal", normals, GL_STATIC_DRAW);
    vao.addVBO(shader->program, "uv", uvs, GL_STATIC_DRAW);
}
