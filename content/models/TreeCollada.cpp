/*
 * Turns a TreeModelNode hierarchy into COLLADA text and writes it to disk. The nodes are walked
 * parent first, giving each an aiNode and collecting the non-empty meshes in one list that the
 * nodes refer to by index. The finished aiScene owns all of it and is exported to memory, where
 * the time stamps are overwritten before the text is returned. An empty text means the export
 * failed, and the file writer then stops before it touches the disk.
 */
#include "content/models/TreeCollada.h"

#include "content/models/MeshCollada.h"

#include <assimp/Exporter.hpp>
#include <assimp/material.h>
#include <assimp/scene.h>

#include <filesystem>
#include <fstream>
#include <iostream>
#include <vector>

namespace {

constexpr unsigned int BarkMaterial = 0;
constexpr unsigned int LeafMaterial = 1;

// Normals and uvs are read at the same index as positions, so the mesh must hold one of each for
// every vertex. The caller takes over the returned mesh.
aiMesh* toAssimp(const Mesh& mesh, const std::string& name, unsigned int material)
{
    auto* out = new aiMesh;
    out->mName = name;
    out->mPrimitiveTypes = aiPrimitiveType_TRIANGLE;
    out->mMaterialIndex = material;
    out->mNumVertices = static_cast<unsigned int>(mesh.vertexCount());
    out->mVertices = new aiVector3D[out->mNumVertices];
    out->mNormals = new aiVector3D[out->mNumVertices];
    out->mTextureCoords[0] = new aiVector3D[out->mNumVertices];
    // Assimp keeps texture coordinates as 3D vectors; this marks the third component, set to 0
    // above, as unused.
    out->mNumUVComponents[0] = 2;
    for (size_t i = 0; i < mesh.vertexCount(); ++i) {
        out->mVertices[i] = aiVector3D(mesh.positions[i].x, mesh.positions[i].y, mesh.positions[i].z);
        out->mNormals[i] = aiVector3D(mesh.normals[i].x, mesh.normals[i].y, mesh.normals[i].z);
        out->mTextureCoords[0][i] = aiVector3D(mesh.uvs[i].x, mesh.uvs[i].y, 0.0f);
    }
    out->mNumFaces = static_cast<unsigned int>(mesh.triangleCount());
    out->mFaces = new aiFace[out->mNumFaces];
    for (unsigned int f = 0; f < out->mNumFaces; ++f) {
        out->mFaces[f].mNumIndices = 3;
        // Triangle 2, for example, takes indices 6, 7 and 8. The face frees this array with
        // delete[].
        out->mFaces[f].mIndices =
            new unsigned int[3]{mesh.indices[3 * f], mesh.indices[3 * f + 1], mesh.indices[3 * f + 2]};
    }
    return out;
}

// glm is column-major, Assimp row-major.
aiMatrix4x4 toAssimp(const glm::mat4& m)
{
    aiMatrix4x4 out;
    // The translation's x, for example, is m[3][0] in glm and lands in out[0][3].
    for (unsigned int row = 0; row < 4; ++row)
        for (unsigned int column = 0; column < 4; ++column)
            out[row][column] = m[int(column)][int(row)];
    return out;
}

aiNode* toAssimp(const TreeModelNode& node, std::vector<aiMesh*>& meshes)
{
    auto* out = new aiNode(node.name);
    out->mTransformation = toAssimp(node.transform);
    if (node.mesh.triangleCount() > 0) {
        out->mNumMeshes = 1;
        // The index is the list's size before the push, so these two lines must keep their order.
        // The trunk gets 0; its first pivot has no mesh and takes no index, so the limb below it
        // gets 1.
        out->mMeshes = new unsigned int[1]{static_cast<unsigned int>(meshes.size())};
        meshes.push_back(toAssimp(node.mesh, node.name + "_geometry", node.leaves ? LeafMaterial : BarkMaterial));
    }
    std::vector<aiNode*> children;
    for (const TreeModelNode& child : node.children)
        children.push_back(toAssimp(child, meshes));
    // addChildren copies the pointers and sets each child's parent, so the local vector may go
    // afterwards.
    if (!children.empty())
        out->addChildren(static_cast<unsigned int>(children.size()), children.data());
    return out;
}

aiMaterial* material(const char* name, float r, float g, float b)
{
    auto* out = new aiMaterial;
    const aiString materialName(name);
    out->AddProperty(&materialName, AI_MATKEY_NAME);
    const aiColor3D colour(r, g, b);
    out->AddProperty(&colour, 1, AI_MATKEY_COLOR_DIFFUSE);
    return out;
}

void replaceElementText(std::string& text, const std::string& element, const std::string& value)
{
    const std::string open = "<" + element + ">";
    const std::string close = "</" + element + ">";
    // The replacement lies after `at`, so `at` stays valid when the length changes, and searching
    // from at + 1 moves past the element just handled.
    for (size_t at = text.find(open); at != std::string::npos; at = text.find(open, at + 1)) {
        const size_t begin = at + open.size();
        const size_t end = text.find(close, begin);
        if (end == std::string::npos)
            return;
        text.replace(begin, end - begin, value);
    }
}

} // namespace

std::string treeColladaText(const TreeModelNode& root)
{
    // The trunk goes under a scene root of its own, so that the file's visual scene holds it
    // as its first node whatever the exporter makes of a root with a mesh.
    aiScene scene;
    std::vector<aiMesh*> meshes;
    scene.mRootNode = new aiNode("Tree");
    aiNode* trunk[1] = {toAssimp(root, meshes)};
    scene.mRootNode->addChildren(1, trunk);
    scene.mNumMeshes = static_cast<unsigned int>(meshes.size());
    scene.mMeshes = new aiMesh*[meshes.size()];
    std::copy(meshes.begin(), meshes.end(), scene.mMeshes);
    scene.mNumMaterials = 2;
    // The order must match BarkMaterial (0) and LeafMaterial (1), which the meshes already hold as
    // indices.
    scene.mMaterials = new aiMaterial*[2]{material("bark", 0.36f, 0.3f, 0.25f), material("leaves", 0.3f, 0.5f, 0.2f)};

    Assimp::Exporter exporter;
    const aiExportDataBlob* blob = exporter.ExportToBlob(&scene, "collada");
    if (!blob) {
        std::cerr << "treeColladaText(): export failed: " << exporter.GetErrorString() << std::endl;
        return {};
    }
    // The blob belongs to the exporter, so its bytes are copied out, by size, before the exporter
    // is destroyed.
    std::string text(static_cast<const char*>(blob->data), blob->size);
    replaceElementText(text, "created", MeshColladaTimestamp);
    replaceElementText(text, "modified", MeshColladaTimestamp);
    return text;
}

bool writeTreeCollada(const std::string& path, const TreeModelNode& root)
{
    const std::string text = treeColladaText(root);
    if (text.empty())
        return false;
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    // Binary mode keeps line ends as exported, so the bytes don't depend on the platform.
    std::ofstream out(path, std::ios::binary);
    out << text;
    // A failed open also sets the stream's fail state, so it is reported here too.
    if (!out) {
        std::cerr << "writeTreeCollada(): can't write " << path << std::endl;
        return false;
    }
    return true;
}
