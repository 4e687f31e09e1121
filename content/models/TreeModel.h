#pragma once
// The single broad tree on the island, as the node hierarchy the engine swings in the wind:
// the trunk at the root; below it pivots (names with "Branch" and a capital T) at the foot of
// every limb and bough, each with its branch (a name with "Branch" and no capital T) as its
// first child; and under the branches the clusters of leaves (names without "Branch"). Bark
// meshes carry their twigs; leaf meshes are cards showing the clusters of the leaf atlas.
//
// Model space has z up and the ground at z = 0. The scene turns it upright and scales it by
// (1.4, 1.4, 2.0), so the model is built squashed in z by 1.4 / 2.0: in the world it stands
// about 14 units tall with a crown about 16 units across, every part in its true shape.
#include "content/models/Mesh.h"

#include <glm/mat4x4.hpp>

#include <string>
#include <vector>

struct TreeModelNode {
    std::string name;
    glm::mat4 transform{1.0f};  // relative to the parent
    Mesh mesh;                  // empty for pivots
    bool leaves = false;        // the mesh shows the leaf atlas, not bark
    std::vector<TreeModelNode> children;
};

// The trunk, with everything below it.
TreeModelNode makeTreeModel();

// Triangles in the node and every node below it.
size_t treeTriangleCount(const TreeModelNode& node);

// Writes models/Tree1.dae and textures/tree/bark1.png, bark1Normal.png and leaf2.png under
// the resource folder; false (after a line on the error stream) when a file could not be
// written.
bool writeTree(const std::string& resourceDir);
