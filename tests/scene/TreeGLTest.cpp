// Trees with a context: hierarchies built from in-memory scenes and from files, the pivots'
// swing, the once-per-frame animation, the shared hierarchy, the draw's texture rule and its
// face culling.
#include "base/math/Camera.h"
#include "gl/ShaderProgram.h"
#include "gl/Texture.h"
#include "gl/VAO.h"
#include "scene/Tree.h"
#include "tests/scene/TreeFixtures.h"
#include "tests/support/Capture.h"
#include "tests/support/OffscreenTarget.h"
#include "tests/support/ShippedAssets.h"
#include "tests/support/TempDir.h"

#include <GLFW/glfw3.h>
#include <assimp/Exporter.hpp>
#include <epoxy/gl.h>
#include <gtest/gtest.h>

#include <memory>

namespace {

using Kind = TreeNode::Kind;

// Three vertices spanning the given corners (the triangle may be flat or a line).
std::vector<glm::vec3> spanning(glm::vec3 low, glm::vec3 high)
{
    // With corners that differ along one axis the middle vertex coincides with an end: (0,0,0) to
    // (0,2,0) gives (0,2,0) twice. The bounds are still exactly the two corners, which is what the
    // wind axis tests depend on.
    return {low, glm::vec3(low.x, high.y, low.z), high};
}

const std::vector<glm::vec3> kTriangle{{0.0f, 0.0f, 0.0f}, {1.0f, 0.0f, 0.0f}, {0.0f, 1.0f, 0.0f}};

aiMatrix4x4 translation(float x, float y, float z)
{
    aiMatrix4x4 m;
    aiMatrix4x4::Translation(aiVector3D(x, y, z), m);
    return m;
}

void expectMatrixNear(const mat4& actual, const mat4& expected, const std::string& what)
{
    // The first index is the column, as in glm, so a failure prints column before row.
    for (int c = 0; c < 4; ++c)
        for (int r = 0; r < 4; ++r)
            EXPECT_NEAR(actual[c][r], expected[c][r], 1e-5f) << what << " [" << c << "][" << r << "]";
}

// Makes the unit active in order to query it and leaves it active, so a caller that needs another
// unit must select it again.
GLuint boundTexture(int unit)
{
    GLint name = 0;
    glActiveTexture(GL_TEXTURE0 + GLenum(unit));
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &name);
    return GLuint(name);
}

// Holds only if the whole hierarchy carries the given mark. A partly marked tree fails for true
// and for false alike, so the two checks are not opposites.
bool allAnimated(const TreeNode& node, bool value)
{
    if (node.animated != value)
        return false;
    for (const auto& child : node.children)
        if (!allAnimated(*child, value))
            return false;
    return true;
}

// Saves and restores the state that trees share: the wind strength, the GLFW clock and the global
// treeModel. Each test starts with no shared hierarchy, so it either sets its own before
// constructing a Tree or lets the first Tree load one.
class TreeGL : public ::testing::Test {
protected:
    void SetUp() override
    {
        program = registerTreeResources();
        ASSERT_TRUE(program->valid);
        savedWind = windinfluence;
        savedTime = glfwGetTime();
        treeModel.reset();
    }
    void TearDown() override
    {
        windinfluence = savedWind;
        // Sets the clock one second past the saved reading, replacing the 0.5 or 1.5 a test may
        // have set, so the next test starts later than this one did.
        glfwSetTime(savedTime + 1.0);
        treeModel.reset();
        glUseProgram(0);
    }

    // The hierarchy under the first child of the scene root, as a tree file gives it.
    std::unique_ptr<TreeNode> build(const std::vector<FixtureNode>& rootChildren)
    {
        // The scene is deleted on return, so the hierarchy must keep no pointer into it. Only the
        // first entry of rootChildren is built, and the list must not be empty.
        const std::unique_ptr<aiScene> scene = fixtureScene(rootChildren);
        return std::make_unique<TreeNode>(*scene, *scene->mRootNode->mChildren[0], program, nullptr);
    }

    ShaderProgram* program = nullptr;
    float savedWind = 0.3f;
    double savedTime = 0.0;
};

} // namespace

TEST_F(TreeGL, NodesTakeKindTexturesMeshAndAxisFromTheFile)
{
    // The nodes are written from the leaves up, because a FixtureNode holds its children by value
    // and copies them as they are at that moment.
    FixtureNode leaves{"Leaves_2", kTriangle, {}, {}};
    FixtureNode upright{"Branch_2", spanning({0.0f, 0.0f, 0.0f}, {0.0f, 2.0f, 0.0f}), {}, {leaves}};
    // A pivot's own mesh in the file is ignored.
    FixtureNode pivot{"BranchT1", kTriangle, translation(1.0f, 2.0f, 3.0f), {upright}};
    // The vertices span (0,-3,0) to (1,-1,1), but the upper corner starts at 0 and so stays at y =
    // 0. The span becomes (1,3,1) and the expected axis (-3,1,-1) divided by its length, the
    // square root of 11.
    FixtureNode below{"Branch_low", {{0.0f, -1.0f, 0.0f}, {1.0f, -3.0f, 0.0f}, {0.0f, -2.0f, 1.0f}}, {}, {}};
    FixtureNode top{"Branch_Top", {}, {}, {below}};
    FixtureNode side{"Branch_side", kTriangle, {}, {}};
    // The kind depends on the spelling of the name, case included: Branch_Top is expected to be a
    // pivot, Branch_side a branch, and this one, with a small b, a leaf.
    FixtureNode lower{"branch_lower", kTriangle, {}, {}};
    // The root is a branch whatever its name.
    const std::unique_ptr<TreeNode> root = build({{"Crown", kTriangle, {}, {pivot, top, side, lower}}});

    const float r11 = 1.0f / std::sqrt(11.0f);
    const TreeNode* p = root->children[0].get();
    const TreeNode* t = root->children[1].get();
    // Only a branch directly under a pivot gets a wind axis; for the other nodes it stays zero.
    // Pivots have neither mesh nor textures, and leaves have no normal map.
    const struct {
        const TreeNode* node;
        const TreeNode* parent;
        Kind kind;
        int vertices;  // -1: no mesh
        const char* diffuse;
        const char* normal;
        vec3 windAxis;
        const char* what;
    } cases[] = {
        {root.get(), nullptr, Kind::Branch, 3, "TreeBarkTexture", "TreeBarkNormalTexture", vec3(0.0f), "root"},
        {p, root.get(), Kind::Pivot, -1, nullptr, nullptr, vec3(0.0f), "BranchT1"},
        {p->children[0].get(), p, Kind::Branch, 3, "TreeBarkTexture", "TreeBarkNormalTexture", vec3(-1.0f, 0.0f, 0.0f),
         "Branch_2 under a pivot"},
        {p->children[0]->children[0].get(), p->children[0].get(), Kind::Leaf, 3, "TreeLeafTexture", nullptr,
         vec3(0.0f), "Leaves_2"},
        {t, root.get(), Kind::Pivot, -1, nullptr, nullptr, vec3(0.0f), "Branch_Top"},
        {t->children[0].get(), t, Kind::Branch, 3, "TreeBarkTexture", "TreeBarkNormalTexture",
         vec3(-3.0f * r11, r11, -r11), "Branch_low, all below y = 0"},
        {root->children[2].get(), root.get(), Kind::Branch, 3, "TreeBarkTexture", "TreeBarkNormalTexture", vec3(0.0f),
         "Branch_side under a branch"},
        {root->children[3].get(), root.get(), Kind::Leaf, 3, "TreeLeafTexture", nullptr, vec3(0.0f),
         "branch_lower"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(c.node->kind, c.kind);
        EXPECT_EQ(c.node->parent, c.parent);
        if (c.vertices < 0) {
            EXPECT_EQ(c.node->mesh, nullptr);
        } else {
            ASSERT_NE(c.node->mesh, nullptr);
            EXPECT_EQ(c.node->mesh->vertexCount, c.vertices);
            // There is no index buffer, since the vertices are unshared and already in drawing
            // order.
            EXPECT_EQ(c.node->mesh->indexVBO, 0u);
            EXPECT_EQ(c.node->mesh->attributeNames,
                      (std::vector<std::string>{"position", "normal", "uv", "tangent", "bitangent"}));
        }
        EXPECT_EQ(c.node->diffuseMap, c.diffuse ? textureRegistry.get(c.diffuse) : nullptr);
        EXPECT_EQ(c.node->normalMap, c.normal ? textureRegistry.get(c.normal) : nullptr);
        // The length of the difference also works for the zero axes, where comparing directions
        // would not.
        EXPECT_NEAR(glm::length(c.node->windAxis - c.windAxis), 0.0f, 1e-6f);
        EXPECT_FALSE(c.node->animated);
    }
    EXPECT_EQ(t->children[0]->boundsMax, vec3(1.0f, 0.0f, 1.0f)) << "the upper corner starts at 0";
    EXPECT_EQ(t->children[0]->boundsMin, vec3(0.0f, -3.0f, 0.0f));
    // The file's row-major transformation arrives column-major: the translation in column 3.
    EXPECT_EQ(p->restMatrix[3], vec4(1.0f, 2.0f, 3.0f, 1.0f));
    // Until the first animate() a pivot stands at its rest pose.
    EXPECT_EQ(p->localMatrix, p->restMatrix);
}

TEST_F(TreeGL, PivotsSwingInPhaseAboutTheAxesOfTheirBranches)
{
    // This branch lies along x and the one below stands along y, so the two pivots must turn about
    // different axes, (0,1,0) and (-1,0,0), by the same angle at the same time.
    FixtureNode outer{"Branch_b", spanning({0.0f, 0.0f, 0.0f}, {3.0f, 0.0f, 0.0f}), {}, {}};
    FixtureNode innerPivot{"BranchT_b", {}, translation(0.0f, 2.0f, 0.0f), {outer}};
    FixtureNode upright{"Branch_a", spanning({0.0f, 0.0f, 0.0f}, {0.0f, 2.0f, 0.0f}), {}, {innerPivot}};
    FixtureNode pivot{"BranchT_a", {}, translation(0.0f, 0.0f, 1.0f), {upright}};
    const std::unique_ptr<TreeNode> root = build({{"Branch_trunk", kTriangle, {}, {pivot}}});
    TreeNode& pivotA = *root->children[0];
    TreeNode& pivotB = *pivotA.children[0]->children[0];

    // The rows fit 8 degrees times the wind times sin(pi * t): 8 * 0.3 * sin(pi / 2) = 2.4 at 0.5
    // s, 0 at 1 s and -2.4 at 1.5 s. No wind gives no swing.
    const struct {
        float wind, t, degrees;
    } cases[] = {{0.3f, 0.5f, 2.4f}, {0.3f, 1.0f, 0.0f}, {0.3f, 1.5f, -2.4f}, {0.0f, 0.5f, 0.0f}, {1.0f, 0.5f, 8.0f}};
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << "wind " << c.wind << " at " << c.t << " s");
        windinfluence = c.wind;
        // The marks from the previous row are still set, yet animate() must compute a new pose;
        // the limit of once per frame shows only through Tree::update(). The pose starts from the
        // rest matrix each time, so angles do not add up from row to row.
        root->animate(c.t);
        EXPECT_TRUE(allAnimated(*root, true));
        expectMatrixNear(pivotA.localMatrix, rotate(pivotA.restMatrix, c.degrees, vec3(-1.0f, 0.0f, 0.0f)), "A");
        expectMatrixNear(pivotB.localMatrix, rotate(pivotB.restMatrix, c.degrees, vec3(0.0f, 1.0f, 0.0f)), "B");
        if (c.degrees == 0.0f)
            expectMatrixNear(pivotA.localMatrix, pivotA.restMatrix, "at rest");
    }
}

TEST_F(TreeGL, UpdateAnimatesTheSharedHierarchyOncePerFrame)
{
    FixtureNode branch{"Branch_a", spanning({0.0f, 0.0f, 0.0f}, {0.0f, 2.0f, 0.0f}), {}, {}};
    // Setting the shared hierarchy before the Tree is constructed makes the tree use this one
    // instead of loading the file.
    treeModel = build({{"Branch_trunk", kTriangle, {}, {{"BranchT_a", {}, {}, {branch}}}}});
    TreeNode& pivot = *treeModel->children[0];
    Tree tree(program, 0.3f, 0.7f, 0.6f, 10.0f);
    Camera camera(60.0f, 1.0f, 0.1f, 100.0f, Camera::Ordinary, nullptr);
    aim(camera, vec3(0.0f, 0.0f, 10.0f), vec3(0.0f));
    OffscreenTarget target(32, 32);
    target.bindAndClear(0.0f, 0.0f, 0.0f, 0.0f);
    const vec3 axis(-1.0f, 0.0f, 0.0f);

    // The swing follows this clock, not the 0.016 passed to update(). At 0.5 and 1.5 s it is at a
    // peak, so the moment that passes before update() reads the clock hardly matters: 1 ms changes
    // the 2.4 degrees by about 0.00001.
    glfwSetTime(0.5);
    tree.update(0.016f);
    expectMatrixNear(pivot.localMatrix, rotate(pivot.restMatrix, 2.4f, axis), "first update");
    glfwSetTime(1.5);
    tree.update(0.016f);
    // At 1.5 s a fresh pose would be -2.4 degrees. The marks set by the first update() are still
    // there, so the pose remains at 2.4.
    expectMatrixNear(pivot.localMatrix, rotate(pivot.restMatrix, 2.4f, axis), "no draw in between: not again");

    program->use();
    tree.draw(&camera, false, false, false);
    EXPECT_TRUE(allAnimated(*treeModel, false)) << "the draw clears every mark";
    glfwSetTime(1.5);
    tree.update(0.016f);
    expectMatrixNear(pivot.localMatrix, rotate(pivot.restMatrix, -2.4f, axis), "after a draw: the next frame");

    // Frames updated and not drawn (the recorder's seek) swing it to their time just the same.
    treesFrameNotDrawn();
    EXPECT_TRUE(allAnimated(*treeModel, false)) << "an undrawn frame clears every mark too";
    glfwSetTime(0.5);
    tree.update(0.016f);
    expectMatrixNear(pivot.localMatrix, rotate(pivot.restMatrix, 2.4f, axis), "the frame after an undrawn one");
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
}

TEST_F(TreeGL, ASecondTreeDrawsTheFirstTreesHierarchyWithItsOwnPlacement)
{
    // Captures what loading prints, so that a failed load can show it in the message below.
    Capture capture;
    auto first = std::make_unique<Tree>(program, 0.3f, 0.7f, 0.6f, 10.0f);
    ASSERT_NE(treeModel, nullptr) << "the first tree loads " << capture.stdout_();
    const TreeNode* shared = treeModel.get();
    auto second = std::make_unique<Tree>(program, 0.3f, 0.7f, 0.6f, 10.0f);
    EXPECT_EQ(treeModel.get(), shared) << "not loaded again";
    EXPECT_EQ(first->name, "tree");
    EXPECT_EQ(second->name, "tree2");
    EXPECT_EQ(first->type, "tree");
    EXPECT_EQ(first->model, nullptr);
    EXPECT_EQ(first->boundingBox, nullptr);
    EXPECT_TRUE(first->textureUniforms && first->materialUniforms);

    first->position = vec3(32.9469f, 2.6341f, 43.0515f);
    // The third angle turns about x, so -90 takes the model's z axis to y.
    first->rotation = vec3(0.0f, 0.0f, -90.0f);
    first->scale = vec3(1.4f, 1.4f, 2.0f);
    second->position = vec3(-10.0f, 0.0f, 5.0f);
    // Both updates must come before the draws, since update() builds the model matrix that each
    // tree places the shared hierarchy with.
    first->update(0.0f);
    second->update(0.0f);
    Camera camera(60.0f, 1.0f, 0.1f, 200.0f, Camera::Ordinary, nullptr);
    aim(camera, vec3(0.0f, 10.0f, 80.0f), vec3(10.0f, 5.0f, 20.0f));
    OffscreenTarget target(32, 32);
    target.bindAndClear(0.0f, 0.0f, 0.0f, 0.0f);
    program->use();
    // Each draw overwrites the world matrices of the shared nodes, so they have to be checked
    // before the other tree draws.
    for (Tree* tree : {second.get(), first.get()}) {
        tree->draw(&camera, false, false, false);
        expectMatrixNear(shared->worldMatrix, tree->modelMatrix * shared->localMatrix, tree->name);
        const TreeNode& limb = *shared->children[0]->children[0];
        // A node's world matrix is the tree's model matrix followed by the local matrices from the
        // root down to the node.
        expectMatrixNear(limb.worldMatrix, tree->modelMatrix * shared->localMatrix * shared->children[0]->localMatrix *
                                               limb.localMatrix,
                         tree->name + " limb");
    }
    glBindFramebuffer(GL_FRAMEBUFFER, 0);

    // The tree that did not load the hierarchy goes first. The hierarchy has to outlive it and
    // disappear only with the last tree.
    second.reset();
    EXPECT_EQ(treeModel.get(), shared) << "kept while a tree still draws it";
    first.reset();
    EXPECT_EQ(treeModel, nullptr) << "the last tree deletes it";
}

TEST_F(TreeGL, DrawsBothSidesOfEveryTriangleAndTurnsCullingBackOn)
{
    // Wound clockwise as the camera sees it: culled if back faces were culled.
    treeModel = build({{"Branch_x", {{-5.0f, -5.0f, 0.0f}, {0.0f, 5.0f, 0.0f}, {5.0f, -5.0f, 0.0f}}, {}, {}}});
    Tree tree(program, 0.3f, 0.7f, 0.6f, 10.0f);
    tree.update(0.0f);
    Camera camera(60.0f, 1.0f, 0.1f, 100.0f, Camera::Ordinary, nullptr);
    aim(camera, vec3(0.0f, 0.0f, 10.0f), vec3(0.0f));

    // Trees are never culled, even by a camera looking away.
    Camera away(60.0f, 1.0f, 0.1f, 100.0f, Camera::Ordinary, nullptr);
    // The tree stands at the origin and this camera looks from z = 10 towards z = 20, so a test
    // against the frustum would reject it.
    aim(away, vec3(0.0f, 0.0f, 10.0f), vec3(0.0f, 0.0f, 20.0f));
    tree.cull(away);
    EXPECT_TRUE(tree.inFrustum);

    OffscreenTarget target(32, 32);
    target.bindAndClear(0.0f, 0.0f, 0.0f, 0.0f);
    // Culling is switched on here so that the draw has something to override, and so that the
    // check after it can tell whether culling was turned on again.
    glEnable(GL_CULL_FACE);
    glCullFace(GL_BACK);
    program->use();
    tree.draw(&camera, false, false, false);
    const Image image = target.read();
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    // The target was cleared to alpha 0, so 255 at the centre pixel can only come from the
    // triangle, which covers the origin the camera looks at.
    EXPECT_EQ(image.at(16, 16)[3], 255) << "the back face was drawn";
    EXPECT_TRUE(glIsEnabled(GL_CULL_FACE));
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
}

TEST_F(TreeGL, DrawSetsTheCameraTheMaterialAndTheLook)
{
    treeModel = build({{"Branch_x", kTriangle, {}, {}}});
    Tree tree(program, 0.3f, 0.7f, 0.6f, 10.0f);
    tree.update(0.0f);
    Camera camera(60.0f, 1.0f, 0.1f, 100.0f, Camera::Ordinary, nullptr);
    aim(camera, vec3(0.0f, 0.0f, 10.0f), vec3(0.0f));
    OffscreenTarget target(32, 32);
    target.bindAndClear(0.0f, 0.0f, 0.0f, 0.0f);
    program->use();
    tree.draw(&camera, true, false, true);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);

    // The ambient, diffuse, specular and hardness values are the four numbers given to the
    // constructor, in that order.
    const struct {
        const char* name;
        float value;
        bool integer;  // bools read back as integers
    } cases[] = {{"matrixScale", 0.7f, false},        {"matrixMode", 1.0f, true},
                 {"shadowMode", 1.0f, true},          {"ambientCoefficient", 0.3f, false},
                 {"diffuseCoefficient", 0.7f, false}, {"specularCoefficient", 0.6f, false},
                 {"specularHardness", 10.0f, false},  {"matrixGlowAmount", 5.0f, false},
                 {"isLeaf", 0.0f, true}};
    for (const auto& c : cases) {
        const GLint location = glGetUniformLocation(program->program, c.name);
        // The location is -1 when the linked program has no active uniform of that name, and then
        // there is nothing to read back.
        ASSERT_NE(location, -1) << c.name;
        float value = -1.0f;
        if (c.integer) {
            GLint i = -1;
            glGetUniformiv(program->program, location, &i);
            value = float(i);
        } else {
            glGetUniformfv(program->program, location, &value);
        }
        EXPECT_FLOAT_EQ(value, c.value) << c.name;
    }
    mat4 vp(0.0f);
    // GL writes the 16 floats column by column, which is how glm stores a mat4, so the address of
    // the first element is enough.
    glGetUniformfv(program->program, glGetUniformLocation(program->program, "vpMatrix"), &vp[0][0]);
    expectMatrixNear(vp, camera.viewProjection, "vpMatrix");
}

TEST_F(TreeGL, TexturesChangeOnlyWhereTheKindChanges)
{
    FixtureNode leaves{"Leaves_a", kTriangle, {}, {}};
    FixtureNode moreLeaves{"Leaves_b", kTriangle, {}, {}};
    FixtureNode bark{"Branch_b", kTriangle, {}, {}};
    FixtureNode pivot{"BranchT_c", {}, {}, {{"Branch_c", kTriangle, {}, {}}}};
    const char* const barkTexture = "TreeBarkTexture";
    const char* const normalTexture = "TreeBarkNormalTexture";
    const char* const leafTexture = "TreeLeafTexture";
    // Only the bindings left after the draw are seen, so each row shows what the last node that
    // bound anything chose. In the third row the branch drawn after the leaf is expected to leave
    // the leaf texture bound: the kind is compared with the parent's, not with that of the node
    // drawn before.
    const struct {
        std::vector<FixtureNode> below;
        const char* unit0;
        const char* unit1;  // null: texture 0
        const char* what;
    } cases[] = {
        {{}, barkTexture, normalTexture, "the root binds bark and its normal map"},
        {{leaves}, leafTexture, nullptr, "a leaf under a branch binds leaves and clears unit 1"},
        {{leaves, bark}, leafTexture, nullptr, "a branch under a branch binds nothing"},
        {{leaves, pivot}, barkTexture, normalTexture, "a branch under a pivot binds bark again"},
        {{FixtureNode{"Leaves_a", kTriangle, {}, {moreLeaves}}}, leafTexture, nullptr, "leaves under leaves"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const std::unique_ptr<TreeNode> root = build({{"Branch_root", kTriangle, {}, c.below}});
        program->use();
        // Both units are emptied first so that bindings from the previous row cannot satisfy the
        // checks. For a leaf, unit 1 must then be 0 because the leaf cleared the normal map that
        // the root had bound there.
        for (int unit : {0, 1}) {
            glActiveTexture(GL_TEXTURE0 + GLenum(unit));
            glBindTexture(GL_TEXTURE_2D, 0);
        }
        root->draw(*program, mat4(1.0f));
        EXPECT_EQ(boundTexture(0), textureRegistry.get(c.unit0)->id);
        EXPECT_EQ(boundTexture(1), c.unit1 ? textureRegistry.get(c.unit1)->id : 0u);
    }

    // Each leaf gets its own number: the name of its vertex array.
    const std::unique_ptr<TreeNode> root = build({{"Branch_root", kTriangle, {}, {leaves}}});
    program->use();
    root->draw(*program, mat4(1.0f));
    GLuint instance = 0;
    // A uniform keeps the last value set, and the single leaf is the last node drawn, so this
    // reads that leaf's number.
    glGetUniformuiv(program->program, glGetUniformLocation(program->program, "instance"), &instance);
    EXPECT_EQ(instance, root->children[0]->mesh->vao);
    GLint isLeaf = 0;
    glGetUniformiv(program->program, glGetUniformLocation(program->program, "isLeaf"), &isLeaf);
    EXPECT_EQ(isLeaf, 1);
    // The queries and draws above change the active unit, so unit 0 is selected again for whatever
    // runs next.
    glActiveTexture(GL_TEXTURE0);
}

TEST_F(TreeGL, OnlyTheFirstChildOfTheSceneRootIsLoaded)
{
    FixtureNode branch{"Branch_a", spanning({0.0f, 0.0f, 0.0f}, {0.0f, 2.0f, 0.0f}), {}, {}};
    // The second root child gets six vertices, the triangle and its reverse, so a vertex count of
    // 3 proves that the first child was loaded.
    std::vector<glm::vec3> twoTriangles = kTriangle;
    twoTriangles.insert(twoTriangles.end(), kTriangle.rbegin(), kTriangle.rend());
    const std::unique_ptr<aiScene> scene = fixtureScene(
        {{"Branch_one", kTriangle, {}, {{"BranchT_a", {}, {}, {branch}}}}, {"Branch_two", twoTriangles, {}, {}}});
    TempDir dir;
    Assimp::Exporter exporter;
    // Writing the scene to a file and reading it back takes the loader through the real importer,
    // which the hierarchies built in memory do not touch.
    ASSERT_EQ(exporter.Export(scene.get(), "collada", dir.file("two.dae")), aiReturn_SUCCESS);

    // Capturing starts after the export, so the text compared below is the loader's own.
    Capture capture;
    const std::unique_ptr<TreeNode> root = loadTreeHierarchy(dir.file("two.dae"), program);
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(capture.stdout_(), "") << "every attribute, the tangent frame too, reaches the program";
    EXPECT_EQ(root->mesh->vertexCount, 3);
    ASSERT_EQ(root->children.size(), 1u);
    EXPECT_EQ(root->children[0]->kind, Kind::Pivot);
    // The upright branch must give the same axis after the trip through the file as it does when
    // built in memory.
    EXPECT_NEAR(glm::length(root->children[0]->children[0]->windAxis - vec3(-1.0f, 0.0f, 0.0f)), 0.0f, 1e-6f);
}

TEST_F(TreeGL, AFileThatCannotBeReadGivesNoTree)
{
    Capture capture;
    // A failed load returns null and prints one line naming the path; the comparison is exact, so
    // any further output would fail the test.
    EXPECT_EQ(loadTreeHierarchy("resources/models/NoSuchTree.dae", program), nullptr);
    EXPECT_EQ(capture.stdout_(), "Could not load tree resources/models/NoSuchTree.dae\n");
}
