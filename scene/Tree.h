#pragma once
// A tree that sways in the wind: the node hierarchy of "Tree1.dae" (branches, leaf clusters and
// the pivots between them), drawn under the tree's own model matrix with "TreeShader". Every
// tree shares one hierarchy, loaded by the first; the scene builds one tree.
#include "scene/SceneObject.h"
#include "scene/TreeNode.h"

#include <memory>
#include <string>

// The hierarchy all trees share; null until the first tree loads it and again after the last
// tree is gone.
extern std::unique_ptr<TreeNode>& treeModel;

// Ends a frame that was updated but not drawn (the recorder's seek to its first frame): clears
// the mark a draw would have cleared, so that the next update swings the trees to its time and
// the first frame drawn after a seek equals that frame of a run drawn from the start.
void treesFrameNotDrawn();

class Tree : public SceneObject {
public:
    // Loads the shared hierarchy with this program when no tree has done so. The first tree
    // is named "tree", a second one alive beside it "tree2", and so on.
    Tree(ShaderProgram* program, float ambient, float diffuse, float specular, float hardness);
    // The last tree alive deletes the shared hierarchy.
    ~Tree() override;

    // Builds the model matrix when dirty, then swings the pivots once per frame: only while the
    // root is not yet marked animated, a mark that every draw clears.
    void update(float dt) override;
    // Trees are never culled.
    void cull(const Camera& camera) override;
    // The program is current; draws the hierarchy with face culling off (both sides of every
    // bark and leaf triangle) and turns culling back on.
    void draw(const Camera* camera, bool matrixMode, bool reflectionMode, bool shadowMode) override;
};

// The hierarchy of a tree file: the first child of the scene root and everything below it.
// Null (after a line on the console) when the file cannot be read or has no such child.
std::unique_ptr<TreeNode> loadTreeHierarchy(const std::string& path, ShaderProgram* program);

// What the wind keys do: windinfluence += step, and the new value on the console.
void changeWindInfluence(float step);
