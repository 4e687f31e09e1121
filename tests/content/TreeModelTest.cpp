// The generated tree as the engine will read it: Tree1.dae re-imported with the engine's
// flags keeps the node rules and the size the scene expects, the same bytes come out on
// every run, and the bark and leaf pictures are what the tree program needs.
#include "content/models/MeshCollada.h"
#include "content/models/TreeCollada.h"
#include "content/models/TreeModel.h"
#include "content/textures/TreeTextures.h"
#include "scene/TreeNode.h"
#include "tests/support/Files.h"
#include "tests/support/TempDir.h"

#include <assimp/Importer.hpp>
#include <assimp/postprocess.h>
#include <assimp/scene.h>
#include <glm/gtc/matrix_transform.hpp>
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <numeric>

namespace {

// Relative to the output folder. The byte comparison between runs walks this list, so an output
// missing from it is not compared.
const char* const kTreeFiles[] = {"models/Tree1.dae", "textures/tree/bark1.png", "textures/tree/bark1Normal.png",
                                  "textures/tree/leaf2.png"};

// Written once for all tests of this file.
const std::string& generatedTree()
{
    // Both statics are initialised on the first call only, the folder before the write that needs
    // it. The result is kept, so a failed write is reported again in each test that asks for the
    // tree.
    static TempDir dir;
    static const bool written = writeTree(dir.path());
    EXPECT_TRUE(written);
    return dir.path();
}

// Assimp indexes a matrix by row and then column, glm by column and then row, so the indices are
// swapped. The translation in m[0][3] ends up in out[3][0].
glm::mat4 toGlm(const aiMatrix4x4& m)
{
    glm::mat4 out(1.0f);
    for (unsigned int r = 0; r < 4; ++r)
        for (unsigned int c = 0; c < 4; ++c)
            out[int(c)][int(r)] = m[r][c];
    return out;
}

// Visits every node below the scene root's first child with its kind (the root counted as
// a branch) and its model-space matrix.
void walk(const aiNode& node, bool root, const glm::mat4& parent,
          const std::function<void(const aiNode&, TreeNode::Kind, const glm::mat4&)>& visit)
{
    // A node's matrix is relative to its parent, so the parent's goes on the left. The node is
    // visited before its children, and the children in file order; ImportsAsGenerated depends on
    // that sequence.
    const glm::mat4 world = parent * toGlm(node.mTransformation);
    visit(node, root ? TreeNode::Kind::Branch : treeNodeKind(node.mName.C_Str()), world);
    for (unsigned int i = 0; i < node.mNumChildren; ++i)
        walk(*node.mChildren[i], false, world, visit);
}

// Imports the shared file afresh for each test. The importer owns the scene, so the scene pointer
// and the nodes and meshes reached through it are valid only while the fixture lives.
class TreeFile : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Vertices are deliberately not joined: the request has no flag for it, and merging shared
        // corners would break the rule of three separate vertices per triangle checked below.
        // Tangents are computed from the normals and texture coordinates in the file.
        scene = importer.ReadFile(generatedTree() + "/models/Tree1.dae",
                                  aiProcess_CalcTangentSpace | aiProcess_Triangulate);
        ASSERT_NE(scene, nullptr) << importer.GetErrorString();
        ASSERT_EQ(scene->mRootNode->mNumChildren, 1u);
    }
    const aiNode& trunk() const { return *scene->mRootNode->mChildren[0]; }

    Assimp::Importer importer;
    const aiScene* scene = nullptr;
};

} // namespace

TEST_F(TreeFile, EveryNodeKeepsTheRulesOfItsKind)
{
    using Kind = TreeNode::Kind;
    EXPECT_EQ(std::string(trunk().mName.C_Str()), "Branch_trunk");
    EXPECT_EQ(treeNodeKind(trunk().mName.C_Str()), Kind::Branch) << "the trunk is a branch by name too";
    int pivots = 0, branches = 0, leaves = 0;
    size_t triangles = 0;
    walk(trunk(), true, glm::mat4(1.0f), [&](const aiNode& node, Kind kind, const glm::mat4&) {
        SCOPED_TRACE(node.mName.C_Str());
        // A pivot is a bare transform: no mesh of its own, and the branch it swings as its first
        // child. It leaves early because the mesh checks below apply only to branches and leaves.
        if (kind == Kind::Pivot) {
            ++pivots;
            EXPECT_EQ(node.mNumMeshes, 0u);
            ASSERT_GE(node.mNumChildren, 1u);
            EXPECT_EQ(treeNodeKind(node.mChildren[0]->mName.C_Str()), Kind::Branch) << "a pivot's first child";
            return;
        }
        (kind == Kind::Leaf ? leaves : branches) += 1;
        // A failed ASSERT returns from this lambda alone. The walk carries on with the node's
        // children and siblings, so one run can report several broken nodes.
        ASSERT_EQ(node.mNumMeshes, 1u);
        const aiMesh& mesh = *scene->mMeshes[node.mMeshes[0]];
        ASSERT_GT(mesh.mNumFaces, 0u);
        EXPECT_TRUE(mesh.HasNormals() && mesh.HasTextureCoords(0) && mesh.HasTangentsAndBitangents());
        // Drawn without indices: three consecutive vertices per triangle.
        ASSERT_EQ(mesh.mNumVertices, 3 * mesh.mNumFaces);
        // The indices must simply count up, so that drawing the vertex array in order gives the
        // same triangles: face 2 uses vertices 6, 7 and 8.
        for (unsigned int f = 0; f < mesh.mNumFaces; ++f)
            ASSERT_TRUE(mesh.mFaces[f].mNumIndices == 3 && mesh.mFaces[f].mIndices[0] == 3 * f &&
                        mesh.mFaces[f].mIndices[1] == 3 * f + 1 && mesh.mFaces[f].mIndices[2] == 3 * f + 2);
        triangles += mesh.mNumFaces;
        for (unsigned int i = 0; i < node.mNumChildren; ++i) {
            const Kind child = treeNodeKind(node.mChildren[i]->mName.C_Str());
            // A branch right under a branch would draw with whatever textures were bound last.
            EXPECT_NE(child, Kind::Branch) << "under " << node.mName.C_Str();
        }
        if (kind == Kind::Leaf) {
            EXPECT_EQ(node.mNumChildren, 0u);
        }
    });
    EXPECT_GE(pivots, 40) << "every limb and bough swings";
    // Each pivot brings one branch and the trunk has no pivot, so 40 pivots would mean 41
    // branches.
    EXPECT_EQ(branches, pivots + 1);
    EXPECT_GE(leaves, pivots - 2);
    EXPECT_GT(triangles, 15000u);
    EXPECT_LT(triangles, 60000u) << "cheap enough for a software rasteriser";
}

TEST_F(TreeFile, EveryPivotSwingsAcrossItsBranch)
{
    walk(trunk(), true, glm::mat4(1.0f), [&](const aiNode& node, TreeNode::Kind kind, const glm::mat4&) {
        if (kind != TreeNode::Kind::Pivot)
            return;
        // The pivot has no geometry, so the bounds come from the branch below it, in that branch's
        // own space. This relies on the first child having a mesh.
        const aiMesh& mesh = *scene->mMeshes[node.mChildren[0]->mMeshes[0]];
        // high starts at zero, not at a very low value, so the box handed to windAxisFromBounds
        // never ends below the origin on an axis, even if the vertices do.
        vec3 low(3.4028235e38f), high(0.0f);
        vec3 tip(0.0f);
        for (unsigned int v = 0; v < mesh.mNumVertices; ++v) {
            const vec3 p(mesh.mVertices[v].x, mesh.mVertices[v].y, mesh.mVertices[v].z);
            low = glm::min(low, p);
            high = glm::max(high, p);
            if (p.x > tip.x)
                tip = p;
        }
        const vec3 axis = windAxisFromBounds(low, high);
        EXPECT_NEAR(glm::length(axis), 1.0f, 1e-5f) << node.mName.C_Str();
        // Each bough grows along its pivot's +x, so the swing moves it rather than twisting it.
        EXPECT_GT(high.x, 0.5f) << node.mName.C_Str();
        // The axis has unit length and the bough runs along x, so a clear y part means the turn
        // carries the tip sideways. An axis along x would only roll the bough about itself.
        EXPECT_GT(std::abs(axis.y), 0.3f) << node.mName.C_Str();
    });
}

TEST_F(TreeFile, StandsAboutThirteenUnitsTallAndBroadWherePlaced)
{
    // The scene's placement: scale (1.4, 1.4, 2.0) and -90 degrees about x.
    const glm::mat4 placement = glm::scale(glm::rotate(glm::mat4(1.0f), glm::radians(-90.0f), glm::vec3(1, 0, 0)),
                                           glm::vec3(1.4f, 1.4f, 2.0f));
    glm::vec3 low(1e30f), high(-1e30f);
    walk(trunk(), true, glm::mat4(1.0f), [&](const aiNode& node, TreeNode::Kind, const glm::mat4& model) {
        for (unsigned int m = 0; m < node.mNumMeshes; ++m) {
            const aiMesh& mesh = *scene->mMeshes[node.mMeshes[m]];
            for (unsigned int v = 0; v < mesh.mNumVertices; ++v) {
                // The scale applies first, then the turn, which sends model z to world y and model
                // y to world -z. Height is therefore stretched by 2.0, not 1.4: a model point at z
                // = 6.5 stands 13 units up.
                const glm::vec3 p(placement * model *
                                  glm::vec4(mesh.mVertices[v].x, mesh.mVertices[v].y, mesh.mVertices[v].z, 1.0f));
                low = glm::min(low, p);
                high = glm::max(high, p);
            }
        }
    });
    EXPECT_GT(high.y, 11.0f);
    EXPECT_LT(high.y, 16.0f);
    EXPECT_LT(low.y, 0.0f) << "the roots reach into the ground";
    EXPECT_GT(low.y, -0.8f);
    EXPECT_GT(high.x - low.x, 11.0f) << "a broad crown";
    EXPECT_GT(high.z - low.z, 11.0f) << "a broad crown";
    EXPECT_LT(high.x - low.x, 18.0f);
}

TEST_F(TreeFile, ImportsAsGenerated)
{
    const TreeModelNode generated = makeTreeModel();
    std::vector<std::pair<std::string, size_t>> expected, imported;
    // Lists the generated tree parent first, in the same order as walk(), so that the two lists
    // can be compared entry by entry. It is a std::function because the lambda has to call itself.
    std::function<void(const TreeModelNode&)> list = [&](const TreeModelNode& node) {
        expected.emplace_back(node.name, node.mesh.triangleCount());
        for (const TreeModelNode& child : node.children)
            list(child);
    };
    list(generated);
    walk(trunk(), true, glm::mat4(1.0f), [&](const aiNode& node, TreeNode::Kind, const glm::mat4&) {
        // Pivots have no mesh and count as 0 triangles. Comparing names and counts together also
        // catches nodes that were reordered, renamed or dropped on import.
        imported.emplace_back(node.mName.C_Str(), node.mNumMeshes ? scene->mMeshes[node.mMeshes[0]]->mNumFaces : 0u);
    });
    EXPECT_EQ(imported, expected);
    EXPECT_EQ(treeTriangleCount(generated), std::accumulate(expected.begin(), expected.end(), size_t(0),
                                                             [](size_t n, const auto& e) { return n + e.second; }));
}

TEST(TreeContent, WritesTheSameBytesOnEveryRun)
{
    TempDir again;
    ASSERT_TRUE(writeTree(again.path()));
    for (const char* file : kTreeFiles) {
        const std::string bytes = readBytes(again.path() + "/" + file);
        // Two empty reads would compare equal, so the size is checked first to keep missing files
        // from passing.
        EXPECT_GT(bytes.size(), 1000u) << file;
        EXPECT_EQ(bytes, readBytes(generatedTree() + "/" + file)) << file;
    }
    const std::string dae = readBytes(again.path() + "/models/Tree1.dae");
    // The file must carry this fixed constant as its dates; the time of the run would make the
    // bytes differ from one run to the next.
    const std::string date = MeshColladaTimestamp;
    EXPECT_NE(dae.find("<created>" + date + "</created>"), std::string::npos);
    EXPECT_NE(dae.find("<modified>" + date + "</modified>"), std::string::npos);
}

TEST(TreeContent, BarkTilesAndItsNormalMapLeansAcrossTheFurrows)
{
    const Image bark = makeTreeBarkTexture();
    const Image normals = makeTreeBarkNormalTexture();
    ASSERT_EQ(bark.width, TreeBarkSize);
    ASSERT_EQ(normals.width, TreeBarkSize);
    // The wrap from the last column to the first is no harder an edge than any other step.
    const int n = TreeBarkSize;
    double inner = 0.0, seam = 0.0;
    for (int y = 0; y < n; ++y) {
        // Swapping the two indices handles both directions in one pass: the first term joins the
        // last column to the first, the second the last row to the first.
        seam += glm::length(rgbAt(bark, n - 1, y) - rgbAt(bark, 0, y)) +
                glm::length(rgbAt(bark, y, n - 1) - rgbAt(bark, y, 0));
        for (int x = 0; x + 1 < n; ++x)
            inner += glm::length(rgbAt(bark, x, y) - rgbAt(bark, x + 1, y)) +
                     glm::length(rgbAt(bark, y, x) - rgbAt(bark, y, x + 1));
    }
    // seam adds up 2n steps and inner 2n(n - 1), so dividing by n - 1 brings them to the same
    // number of steps. The seam may be at most twice as hard on average: if inner steps average 5,
    // seam steps must average below 10.
    EXPECT_LT(seam, 2.0 * inner / (n - 1));
    // Mostly facing out, leaning both ways about equally, and leaning somewhere.
    glm::dvec3 sum(0.0);
    int leaning = 0;
    for (int y = 0; y < n; ++y)
        for (int x = 0; x < n; ++x) {
            // Undoes the usual packing of a normal into bytes: 0 becomes -1, 255 becomes 1 and 128
            // lies just above 0.
            const glm::vec3 c = rgbAt(normals, x, y) / 255.0f * 2.0f - 1.0f;
            sum += glm::dvec3(c);
            leaning += std::abs(c.x) > 0.3f;
        }
    sum /= double(n) * n;
    // Averages near zero mean that leans to opposite sides cancel out. A perfectly flat map would
    // pass this as well, so the count of leaning texels is needed too; it must exceed a twentieth
    // of the picture.
    EXPECT_NEAR(sum.x, 0.0, 0.05);
    EXPECT_NEAR(sum.y, 0.0, 0.05);
    EXPECT_GT(sum.z, 0.75);
    EXPECT_GT(leaning, n * n / 20) << "the furrows show";
}

TEST(TreeContent, LeafClustersAreGreenCutOutsThatStayInTheirCells)
{
    const Image leaf = makeTreeLeafTexture();
    ASSERT_EQ(leaf.channels, 4);
    const int cell = TreeLeafSize / LeafAtlasCells;
    for (int k = 0; k < LeafAtlasCells * LeafAtlasCells; ++k) {
        SCOPED_TRACE(k);
        // Cells are numbered row by row: the remainder of k picks the column and the quotient the
        // row.
        const int x0 = (k % LeafAtlasCells) * cell, y0 = (k / LeafAtlasCells) * cell;
        int opaque = 0, green = 0, border = 0, clearGreen = 0, clear = 0;
        for (int y = y0; y < y0 + cell; ++y)
            for (int x = x0; x < x0 + cell; ++x) {
                const uint8_t* p = leaf.at(x, y);
                // True within three texels of one of the cell's four sides. Ink there could bleed
                // into the neighbouring cell when the atlas is filtered.
                const bool edge = x - x0 < 3 || y - y0 < 3 || x0 + cell - 1 - x < 3 || y0 + cell - 1 - y < 3;
                // Texels with alpha from 1 to 127 are soft edges and enter neither count, so
                // opaque and clear need not add up to the cell's area.
                if (p[3] >= 128) {
                    ++opaque;
                    green += p[1] > p[0] && p[1] > p[2];
                    border += edge;
                } else if (p[3] == 0) {
                    ++clear;
                    clearGreen += p[1] > p[0] && p[1] > p[2];
                }
            }
        const int area = cell * cell;
        EXPECT_GT(opaque, area / 4) << "a full cluster";
        EXPECT_LT(opaque, area * 3 / 4) << "with gaps between the leaves";
        EXPECT_GT(green, opaque * 8 / 10);
        // The twig enters at the bottom centre; nothing else touches the cell's edges.
        EXPECT_LT(border, 20);
        // Colour is checked even where alpha is 0, because filtering averages colour without
        // regard to alpha. With 5000 clear texels, more than 4995 have to be green.
        EXPECT_GT(clearGreen, clear * 999 / 1000) << "mipmaps blend the clear texels to green, not black";
    }
}
