#pragma once
// One node of the tree's hierarchy as the model file gives it: a branch (bark), a cluster of
// leaves, or a pivot that swings the sub-tree below it in the wind. The first Tree builds the
// hierarchy once; every tree animates and draws the same nodes under its own model matrix.
#include "base/math/Math.h"

#include <memory>
#include <string>
#include <vector>

struct aiMesh;
struct aiNode;
struct aiScene;
class ShaderProgram;
class Texture;
class VAO;

// How strongly the wind moves the trees: scales the pivots' swing and the leaves' flutter.
// Changed at run time by the wind keys.
extern float windinfluence;

class TreeNode {
public:
    enum class Kind { Branch = 0, Leaf = 1, Pivot = 2 };

    // Builds the node from a node of the imported scene and, depth first, its children. A null
    // parent makes the root, which is a branch whatever its name. The three tree textures must
    // be registered (a missing one ends the program).
    TreeNode(const aiScene& scene, const aiNode& node, ShaderProgram* program, TreeNode* parent);
    ~TreeNode();
    TreeNode(const TreeNode&) = delete;
    TreeNode& operator=(const TreeNode&) = delete;

    // Swings every pivot of the sub-tree to its angle at t seconds and marks the nodes animated.
    void animate(float t);
    // Draws the sub-tree under parentMatrix and clears the animated marks; the caller has made
    // the program current.
    void draw(ShaderProgram& program, const mat4& parentMatrix);
    // Clears the sub-tree's animated marks as a draw does, for a frame that is not drawn.
    void clearAnimated();

    Kind kind;
    bool animated = false;
    std::unique_ptr<VAO> mesh;  // null for pivots
    TreeNode* parent;
    std::vector<std::unique_ptr<TreeNode>> children;
    mat4 restMatrix{1.0f};
    mat4 localMatrix{1.0f};
    mat4 worldMatrix{1.0f};
    Texture* diffuseMap = nullptr;
    Texture* normalMap = nullptr;
    // The upper corner starts at 0, not at the lowest float, so it never lies below the origin.
    vec3 boundsMin{3.4028235e38f};
    vec3 boundsMax{0.0f};
    vec3 windAxis{0.0f};

private:
    void buildMesh(const aiMesh& source, ShaderProgram* program);
};

// The kind a node's name gives (case-sensitive): without "Branch" a leaf; with "Branch" and a
// capital T anywhere a pivot; otherwise a branch.
TreeNode::Kind treeNodeKind(const std::string& name);

// The axis a pivot swings about, from the extent of its first branch's vertices: with d the
// normalised extent, (-d.y, d.x, -d.z). Zero for an empty or flat-to-a-point extent.
vec3 windAxisFromBounds(const vec3& boundsMin, const vec3& boundsMax);

// Every pivot's swing at t seconds, in degrees: 8 x windinfluence x sin(pi t), in phase for
// all pivots, with a period of 2 seconds.
float pivotSwingDegrees(float t);
