/*
 * Converts a mesh into COLLADA text through Assimp and optionally writes it to disk. buildScene()
 * copies the mesh into a temporary Assimp scene, meshColladaText() exports that and overwrites its
 * time stamps, and writeMeshCollada() saves the result. An empty string is the failure signal
 * between the last two.
 */
#include "content/models/MeshCollada.h"

#include <assimp/Exporter.hpp>
#include <assimp/material.h>
#include <assimp/scene.h>

#include <filesystem>
#include <fstream>
#include <iostream>

namespace {

// The scene owns everything it points to and frees it when deleted.
aiScene* buildScene(const Mesh& source, const std::string& name)
{
    auto* scene = new aiScene();
    scene->mRootNode = new aiNode(name);
    scene->mRootNode->mNumMeshes = 1;
    // Nodes refer to meshes by their index in the scene; the arrays come from new[] because the
    // scene's destructor releases them with delete[].
    scene->mRootNode->mMeshes = new unsigned int[1]{0};

    scene->mNumMaterials = 1;
    scene->mMaterials = new aiMaterial*[1]{new aiMaterial()};
    const aiString materialName(name + "Material");
    scene->mMaterials[0]->AddProperty(&materialName, AI_MATKEY_NAME);

    auto* mesh = new aiMesh();
    scene->mNumMeshes = 1;
    scene->mMeshes = new aiMesh*[1]{mesh};
    mesh->mName = aiString(name);
    mesh->mMaterialIndex = 0;
    mesh->mPrimitiveTypes = aiPrimitiveType_TRIANGLE;
    mesh->mNumVertices = unsigned(source.vertexCount());
    mesh->mVertices = new aiVector3D[mesh->mNumVertices];
    mesh->mNormals = new aiVector3D[mesh->mNumVertices];
    mesh->mTextureCoords[0] = new aiVector3D[mesh->mNumVertices];
    mesh->mNumUVComponents[0] = 2;
    // One index reads all three source arrays, so normals and uvs must be as long as positions.
    for (size_t i = 0; i < source.vertexCount(); ++i) {
        const glm::vec3& p = source.positions[i];
        const glm::vec3& n = source.normals[i];
        mesh->mVertices[i] = aiVector3D(p.x, p.y, p.z);
        mesh->mNormals[i] = aiVector3D(n.x, n.y, n.z);
        mesh->mTextureCoords[0][i] = aiVector3D(source.uvs[i].x, source.uvs[i].y, 0.0f);
    }
    mesh->mNumFaces = unsigned(source.triangleCount());
    mesh->mFaces = new aiFace[mesh->mNumFaces];
    for (size_t f = 0; f < source.triangleCount(); ++f) {
        aiFace& face = mesh->mFaces[f];
        face.mNumIndices = 3;
        face.mIndices = new unsigned int[3]{source.indices[3 * f], source.indices[3 * f + 1], source.indices[3 * f + 2]};
    }
    return scene;
}

void replaceElementText(std::string& text, const std::string& element, const std::string& value)
{
    const std::string open = "<" + element + ">", close = "</" + element + ">";
    const size_t begin = text.find(open);
    // Only the first match is replaced, and the text stays unchanged if either tag is missing.
    const size_t end = begin == std::string::npos ? std::string::npos : text.find(close, begin);
    if (end != std::string::npos)
        text.replace(begin + open.size(), end - begin - open.size(), value);
}

} // namespace

std::string meshColladaText(const Mesh& mesh, const std::string& name)
{
    aiScene* scene = buildScene(mesh, name);
    Assimp::Exporter exporter;
    // The exporter owns the blob, so its bytes are copied into text before the exporter goes out
    // of scope.
    const aiExportDataBlob* blob = exporter.ExportToBlob(scene, "collada");
    delete scene;
    if (blob == nullptr) {
        std::cerr << "meshColladaText(): export of " << name << " failed: " << exporter.GetErrorString() << std::endl;
        return {};
    }
    std::string text(static_cast<const char*>(blob->data), blob->size);
    // Assimp fills both elements with the time of export, which would otherwise make the text
    // differ from run to run.
    replaceElementText(text, "created", MeshColladaTimestamp);
    replaceElementText(text, "modified", MeshColladaTimestamp);
    return text;
}

bool writeMeshCollada(const std::string& path, const Mesh& mesh, const std::string& name)
{
    const std::string text = meshColladaText(mesh, name);
    // Returning before the file is opened leaves an existing one untouched when the export fails.
    if (text.empty())
        return false;
    const std::filesystem::path file(path);
    if (file.has_parent_path()) {
        // With an error code the call doesn't throw; if the directory is still missing, opening
        // the file fails and is reported below.
        std::error_code error;
        std::filesystem::create_directories(file.parent_path(), error);
    }
    // Binary mode stops Windows from changing the line endings.
    std::ofstream out(path, std::ios::binary);
    out << text;
    // A failed open also sets the stream's error state, so this check catches it too.
    if (!out.good()) {
        std::cerr << "writeMeshCollada(): can't write " << path << std::endl;
        return false;
    }
    return true;
}
