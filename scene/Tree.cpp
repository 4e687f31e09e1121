#include "scene/Tree.h"

#include "base/math/Camera.h"
#include "base/SceneClock.h"
#include "gl/MatrixTextures.h"
#include "gl/ShaderProgram.h"
#include "gl/Texture.h"

#include <assimp/Importer.hpp>
#include <assimp/postprocess.h>
#include <assimp/scene.h>
#include <epoxy/gl.h>

#include <iostream>

// The holder itself is never destroyed: the trees live in the object registry, a global of
// another file that may be destroyed after this one, and the last tree empties the holder.
std::unique_ptr<TreeNode>& treeModel = *new std::unique_ptr<TreeNode>();

namespace {

const std::string kTreeFile = "resources/models/Tree1.dae";
constexpr float kTreeMatrixScale = 0.7f;

// Trees alive now: the hierarchy must outlive every tree that draws it.
int liveTrees = 0;

std::string nameForNextTree()
{
    return liveTrees == 0 ? "tree" : "tree" + std::to_string(liveTrees + 1);
}

} // namespace

std::unique_ptr<TreeNode> loadTreeHierarchy(const std::string& path, ShaderProgram* program)
{
    Assimp::Importer importer;
    // As for every model: tangents for the bark's normal map, triangles, vertices not joined.
    const aiScene* scene = importer.ReadFile(path, aiProcess_CalcTangentSpace | aiProcess_Triangulate);
    if (!scene || !scene->mRootNode || scene->mRootNode->mNumChildren == 0) {
        std::cout << "Could not load tree " << path << "\n";
        return nullptr;
    }
    // The vertex arrays keep copies; the importer releases the scene when it goes.
    return std::make_unique<TreeNode>(*scene, *scene->mRootNode->mChildren[0], program, nullptr);
}

void changeWindInfluence(float step)
{
    windinfluence += step;
    std::cout << "New windinfluence: " << windinfluence << "\n";
}

Tree::Tree(ShaderProgram* program, float ambient, float diffuse, float specular, float hardness)
    : SceneObject(nameForNextTree(), "tree", program, nullptr, ambient, diffuse, specular, hardness, nullptr, true,
                  true)
{
    ++liveTrees;
    if (!treeModel)
        treeModel = loadTreeHierarchy(kTreeFile, program);
}

void treesFrameNotDrawn()
{
    if (treeModel)
        treeModel->clearAnimated();
}

Tree::~Tree()
{
    if (--liveTrees == 0)
        treeModel.reset();
}

void Tree::update(float dt)
{
    SceneObject::update(dt);
    if (treeModel && !treeModel->animated)
        treeModel->animate(static_cast<float>(sceneTime()));
}

void Tree::cull(const Camera&)
{
}

void Tree::draw(const Camera* camera, bool matrixMode, bool, bool shadowMode)
{
    if (materialUniforms) {
        setMaterialUniforms();
    }
    if (textureUniforms)
        for (size_t i = 0; i < textures.size(); ++i)
            if (textureEnabled[i])
                textures[i]->bind(*shader);
    if (matrixUniforms)
        bindMatrixTextures(*shader, matrixGlowIndex, matrixTextureIndex);

    shader->setUniform("vpMatrix", camera->viewProjection);
    shader->setUniform("matrixMode", matrixMode);
    shader->setUniform("matrixScale", kTreeMatrixScale);
    shader->setUniform("shadowMode", shadowMode);

    glDisable(GL_CULL_FACE);
    if (treeModel)
        treeModel->draw(*shader, modelMatrix);
    glEnable(GL_CULL_FACE);
}
