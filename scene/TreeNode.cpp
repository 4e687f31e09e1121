/*
 * Turns an imported node hierarchy into a swaying tree and draws it. Construction goes depth
 * first: a node takes its kind from its name, then its textures, rest matrix, mesh and wind axis,
 * and then builds its children. Afterwards animate rewrites the pivots' local matrices for a given
 * time, and draw multiplies the local matrices down the hierarchy, so a pivot's swing carries
 * everything below it. Call animate before draw: the world matrices change only in draw, which
 * also clears the animated marks.
 */
#include "scene/TreeNode.h"

#include "base/SceneClock.h"
#include "gl/ShaderProgram.h"
#include "gl/Texture.h"
#include "gl/TextureRegistry.h"
#include "gl/VAO.h"
#include "scene/SceneObject.h"

#include <assimp/scene.h>
#include <epoxy/gl.h>

#include <cmath>

// Read in two places: pivots pick up a change at the next animate, leaves at the next draw.
float windinfluence = 0.3f;

namespace {

const char* const kBarkTexture = "TreeBarkTexture";
const char* const kBarkNormalTexture = "TreeBarkNormalTexture";
const char* const kLeafTexture = "TreeLeafTexture";

// The importer's matrices are row-major; ours are column-major.
mat4 columnMajor(const aiMatrix4x4& m)
{
    mat4 out(1.0f);
    // The indices swap: a translation in m[0][3], m[1][3], m[2][3] lands in out[3], the fourth
    // column.
    for (unsigned int row = 0; row < 4; ++row)
        for (unsigned int column = 0; column < 4; ++column)
            out[int(column)][int(row)] = m[row][column];
    return out;
}

} // namespace

TreeNode::Kind treeNodeKind(const std::string& name)
{
    // Tested first, so a capital T in a name without "Branch" still gives a leaf.
    if (name.find("Branch") == std::string::npos)
        return TreeNode::Kind::Leaf;
    if (name.find('T') != std::string::npos)
        return TreeNode::Kind::Pivot;
    return TreeNode::Kind::Branch;
}

vec3 windAxisFromBounds(const vec3& boundsMin, const vec3& boundsMax)
{
    const vec3 d = boundsMax - boundsMin;
    // A node without vertices keeps its start corners, whose difference is negative.
    if (d.x < 0.0f || d.y < 0.0f || d.z < 0.0f)
        return vec3(0.0f);
    const float length = std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z);
    // A single vertex at the origin gets here; dividing by its zero length would give NaN. The
    // zero vector returned instead tells animate to leave the pivot at rest.
    if (length == 0.0f)
        return vec3(0.0f);
    // An extent of (3, 4, 0) has length 5 and gives (-0.8, 0.6, 0), at right angles to the extent.
    return vec3(-d.y / length, d.x / length, -d.z / length);
}

float pivotSwingDegrees(float t)
{
    // With windinfluence 0.3 the swing peaks at 2.4 degrees at t = 0.5, passes zero at t = 1 and
    // reaches -2.4 at t = 1.5.
    return 8.0f * windinfluence * static_cast<float>(std::sin(static_cast<double>(t) * 3.141592653589793));
}

TreeNode::TreeNode(const aiScene& scene, const aiNode& node, ShaderProgram* program, TreeNode* parentNode)
    : kind(parentNode ? treeNodeKind(node.mName.C_Str()) : Kind::Branch), parent(parentNode)
{
    if (kind == Kind::Leaf) {
        diffuseMap = textureRegistry.get(kLeafTexture);
    } else if (kind == Kind::Branch) {
        diffuseMap = textureRegistry.get(kBarkTexture);
        normalMap = textureRegistry.get(kBarkNormalTexture);
    }

    restMatrix = columnMajor(node.mTransformation);
    localMatrix = restMatrix;

    // A branch or leaf without a mesh in the file is kept as a node that draws nothing.
    if (kind != Kind::Pivot && node.mNumMeshes > 0 && node.mMeshes[0] < scene.mNumMeshes)
        buildMesh(*scene.mMeshes[node.mMeshes[0]], program);

    // Must follow buildMesh, which fills the bounds. The parent's constructor is still running
    // here, but its kind was set in its initialiser list.
    if (kind == Kind::Branch && parent && parent->kind == Kind::Pivot)
        windAxis = windAxisFromBounds(boundsMin, boundsMax);

    children.reserve(node.mNumChildren);
    for (unsigned int i = 0; i < node.mNumChildren; ++i)
        children.push_back(std::make_unique<TreeNode>(scene, *node.mChildren[i], program, this));
}

// Defined here because the header only forward-declares VAO, and deleting the mesh needs the
// complete type.
TreeNode::~TreeNode() = default;

void TreeNode::buildMesh(const aiMesh& source, ShaderProgram* program)
{
    std::vector<vec3> positions;
    std::vector<vec3> normals;
    std::vector<vec2> uvs;
    std::vector<vec3> tangents;
    std::vector<vec3> bitangents;
    const bool hasTangents = source.HasTangentsAndBitangents();
    for (unsigned int v = 0; v < source.mNumVertices; ++v) {
        const vec3 p(source.mVertices[v].x, source.mVertices[v].y, source.mVertices[v].z);
        positions.push_back(p);
        for (int axis = 0; axis < 3; ++axis) {
            // Two separate tests, since one vertex can move both corners.
            if (p[axis] > boundsMax[axis])
                boundsMax[axis] = p[axis];
            if (p[axis] < boundsMin[axis])
                boundsMin[axis] = p[axis];
        }
        if (source.HasNormals())
            normals.emplace_back(source.mNormals[v].x, source.mNormals[v].y, source.mNormals[v].z);
        if (source.HasTextureCoords(0))
            uvs.emplace_back(source.mTextureCoords[0][v].x, source.mTextureCoords[0][v].y);
        if (hasTangents) {
            tangents.emplace_back(source.mTangents[v].x, source.mTangents[v].y, source.mTangents[v].z);
            bitangents.emplace_back(source.mBitangents[v].x, source.mBitangents[v].y, source.mBitangents[v].z);
        }
    }

    mesh = std::make_unique<VAO>();
    // A null program passes 0 as the program name.
    const uint32_t name = program ? program->program : 0;
    // No index buffer: the triangulated import gives three consecutive vertices per triangle.
    mesh->addVBO(name, "position", positions, GL_STATIC_DRAW);
    mesh->addVBO(name, "normal", normals, GL_STATIC_DRAW);
    mesh->addVBO(name, "uv", uvs, GL_STATIC_DRAW);
    mesh->addVBO(name, "tangent", tangents, GL_STATIC_DRAW);
    mesh->addVBO(name, "bitangent", bitangents, GL_STATIC_DRAW);
}

void TreeNode::animate(float t)
{
    animated = true;
    if (kind == Kind::Pivot && !children.empty()) {
        // The swing starts from restMatrix each time, so repeated calls do not add up.
        const vec3 axis = children.front()->windAxis;
        // A pivot whose first child is not a branch has no axis and stays at rest.
        localMatrix = axis == vec3(0.0f) ? restMatrix : rotate(restMatrix, pivotSwingDegrees(t), axis);
    }
    for (const std::unique_ptr<TreeNode>& child : children)
        child->animate(t);
}

void TreeNode::clearAnimated()
{
    animated = false;
    for (const std::unique_ptr<TreeNode>& child : children)
        child->clearAnimated();
}

void TreeNode::draw(ShaderProgram& program, const mat4& parentMatrix)
{
    animated = false;
    worldMatrix = parentMatrix * localMatrix;
    program.setUniform("modelMatrix", worldMatrix);

    if (kind != Kind::Pivot) {
        // Textures change only where the kind changes; a node below one of its own kind draws
        // with whatever is bound.
        if (!parent || parent->kind != kind) {
            if (diffuseMap)
                diffuseMap->bind(program);
            if (normalMap) {
                normalMap->bind(program);
            } else {
                // Empties unit 1, so that a leaf does not keep a texture bound there earlier.
                glActiveTexture(GL_TEXTURE1);
                glBindTexture(GL_TEXTURE_2D, 0);
            }
        }
        if (kind == Kind::Leaf) {
            program.setUniform("isLeaf", true);
            const float time = static_cast<float>(sceneTime());
            program.setUniform("time", time);
            // The vertex array's name serves as a number that differs between meshes; 0 stands for
            // no mesh.
            program.setUniform("instance", mesh ? mesh->vao : 0u);
            program.setUniform("windinfluence", windinfluence);
        } else {
            // Uniforms keep their value between draws, so a branch drawn after a leaf must reset
            // this.
            program.setUniform("isLeaf", false);
        }
        if (mesh)
            mesh->draw(GL_TRIANGLES);
    }

    for (const std::unique_ptr<TreeNode>& child : children)
        child->draw(program, worldMatrix);
}
