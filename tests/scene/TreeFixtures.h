#pragma once
// Tree hierarchies for tests: in-memory scenes shaped as the importer delivers a tree file
// (unshared vertices, three per triangle, with normals, texture coordinates and a tangent
// frame), and the tree's program and textures registered from the shipped resources.
#include "app/Manifest.h"
#include "gl/ShaderRegistry.h"
#include "gl/TextureRegistry.h"
#include "tests/support/MatrixTextureSet.h"

#include <assimp/scene.h>
#include <glm/vec3.hpp>

#include <memory>
#include <string>
#include <vector>

struct FixtureNode {
    std::string name;
    std::vector<glm::vec3> triangles;  // three vertices per triangle; empty for no mesh
    aiMatrix4x4 transform;             // identity unless set
    std::vector<FixtureNode> children;
};

inline aiMesh* fixtureMesh(const std::vector<glm::vec3>& vertices)
{
    auto* mesh = new aiMesh;
    mesh->mPrimitiveTypes = aiPrimitiveType_TRIANGLE;
    mesh->mNumVertices = static_cast<unsigned int>(vertices.size());
    mesh->mVertices = new aiVector3D[vertices.size()];
    mesh->mNormals = new aiVector3D[vertices.size()];
    mesh->mTextureCoords[0] = new aiVector3D[vertices.size()];
    mesh->mNumUVComponents[0] = 2;
    mesh->mTangents = new aiVector3D[vertices.size()];
    mesh->mBitangents = new aiVector3D[vertices.size()];
    for (size_t i = 0; i < vertices.size(); ++i) {
        const glm::vec3& p = vertices[i];
        mesh->mVertices[i] = aiVector3D(p.x, p.y, p.z);
        mesh->mNormals[i] = aiVector3D(0.0f, 0.0f, 1.0f);
        mesh->mTextureCoords[0][i] = aiVector3D(p.x, p.y, 0.0f);
        mesh->mTangents[i] = aiVector3D(1.0f, 0.0f, 0.0f);
        mesh->mBitangents[i] = aiVector3D(0.0f, 1.0f, 0.0f);
    }
    mesh->mNumFaces = static_cast<unsigned int>(vertices.size() / 3);
    mesh->mFaces = new aiFace[mesh->mNumFaces];
    for (unsigned int f = 0; f < mesh->mNumFaces; ++f) {
        mesh->mFaces[f].mNumIndices = 3;
        mesh->mFaces[f].mIndices = new unsigned int[3]{3 * f, 3 * f + 1, 3 * f + 2};
    }
    return mesh;
}

inline aiNode* fixtureNode(const FixtureNode& node, std::vector<aiMesh*>& meshes)
{
    auto* out = new aiNode(node.name);
    out->mTransformation = node.transform;
    if (!node.triangles.empty()) {
        out->mNumMeshes = 1;
        out->mMeshes = new unsigned int[1]{static_cast<unsigned int>(meshes.size())};
        meshes.push_back(fixtureMesh(node.triangles));
    }
    std::vector<aiNode*> children;
    for (const FixtureNode& child : node.children)
        children.push_back(fixtureNode(child, meshes));
    if (!children.empty())
        out->addChildren(static_cast<unsigned int>(children.size()), children.data());
    return out;
}

// A scene whose root holds the given nodes, in order.
inline std::unique_ptr<aiScene> fixtureScene(const std::vector<FixtureNode>& rootChildren)
{
    auto scene = std::make_unique<aiScene>();
    std::vector<aiMesh*> meshes;
    scene->mRootNode = new aiNode("Root");
    std::vector<aiNode*> children;
    for (const FixtureNode& child : rootChildren)
        children.push_back(fixtureNode(child, meshes));
    scene->mRootNode->addChildren(static_cast<unsigned int>(children.size()), children.data());
    scene->mNumMeshes = static_cast<unsigned int>(meshes.size());
    scene->mMeshes = new aiMesh*[meshes.size()];
    for (size_t i = 0; i < meshes.size(); ++i)
        scene->mMeshes[i] = meshes[i];
    scene->mNumMaterials = 1;
    scene->mMaterials = new aiMaterial*[1]{new aiMaterial};
    return scene;
}

// The tree's textures and program from the shipped resources (the tests run in the build
// folder), and the matrix-look stand-ins every scene object needs.
inline ShaderProgram* registerTreeResources()
{
    registerMatrixTextures();
    for (const TextureRow& r : textureManifest())
        if (r.name.rfind("Tree", 0) == 0 && !textureRegistry.textures.count(r.name))
            textureRegistry.add(r.path, r.name, r.type, r.target, r.unit, r.wrap, r.magFilter, r.minFilter, r.mipmaps,
                                r.srgb);
    for (const ShaderRow& r : shaderManifest())
        if (r.name == "TreeShader" && !shaderRegistry.programs.count(r.name))
            shaderRegistry.add(r.basePath, r.name, r.hasGeometry, r.hasTessControl, r.hasTessEvaluation,
                               r.transformFeedback);
    return shaderRegistry.get("TreeShader");
}
