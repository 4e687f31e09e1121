/*
 * Checks how a scene object turns position, rotation and scale into its model matrix, redraws its
 * matrix-look frames, enables one texture of a numbered family and takes its visibility from its
 * bounding box. The objects have neither program nor model, so the tests set public fields, call
 * update(), selectTexture() or cull(), and read the fields back. The fixture registers the matrix
 * texture names before each test, because constructing an object needs them.
 */
#include "base/math/Camera.h"
#include "base/Rand.h"
#include "gl/Texture.h"
#include "tests/scene/TestObjects.h"

#include <glm/gtc/matrix_transform.hpp>
#include <gtest/gtest.h>

#include <memory>
#include <set>

namespace {

class SceneObjectTest : public ::testing::Test {
protected:
    void SetUp() override { registerMatrixTextureNames(); }
};

void expectNear(const mat4& actual, const mat4& expected)
{
    for (int i = 0; i < 16; ++i)
        EXPECT_NEAR(element(actual, i), element(expected, i), 1e-5f) << "element " << i;
}

void expectNear(const vec3& actual, const vec3& expected)
{
    for (int i = 0; i < 3; ++i)
        EXPECT_NEAR(actual[i], expected[i], 1e-6f) << "component " << i;
}

} // namespace

TEST_F(SceneObjectTest, FirstRotationAngleTurnsAboutZAndTheThirdAboutX)
{
    struct Case {
        vec3 rotation;
        vec3 axis;
        vec3 turnedTo;
    };
    // Two axes per angle pin both the axis of the turn and its sense. With 90 in the first slot x
    // goes to y while z stays, which is a counterclockwise turn about z; -90 would take x to -y
    // and fail.
    const Case cases[] = {
        {{90, 0, 0}, {1, 0, 0}, {0, 1, 0}},   // about z
        {{90, 0, 0}, {0, 0, 1}, {0, 0, 1}},
        {{0, 90, 0}, {0, 0, 1}, {1, 0, 0}},   // about y
        {{0, 90, 0}, {1, 0, 0}, {0, 0, -1}},
        {{0, 0, 90}, {0, 1, 0}, {0, 0, 1}},   // about x
        {{0, 0, 90}, {1, 0, 0}, {1, 0, 0}},
    };
    for (const Case& c : cases) {
        CountedObject object("Turned", "Object");
        object.rotation = c.rotation;
        object.update(0.0f);
        SCOPED_TRACE(testing::Message() << "rotation " << c.rotation.x << "," << c.rotation.y << "," << c.rotation.z);
        // A w of 0 makes this a direction, so translation could not affect the result.
        expectNear(vec3(object.modelMatrix * vec4(c.axis, 0.0f)), c.turnedTo);
    }
}

TEST_F(SceneObjectTest, ModelMatrixTranslatesTurnsAboutYThenXThenZAndScalesLast)
{
    // Three different angles and three different scales make a swapped order or a swapped
    // component show up in the matrix.
    CountedObject object("Placed", "Object");
    object.position = vec3(1, -2, 3);
    object.rotation = vec3(10, 20, 30);
    object.scale = vec3(2, 3, 4);
    object.update(0.0f);

    const mat4 identity(1.0f);
    // The rightmost factor acts first on a point: scale, then 10 degrees about z, 30 about x, 20
    // about y, and the translation at the end.
    const mat4 expected = glm::translate(identity, vec3(1, -2, 3)) *
                          glm::rotate(identity, glm::radians(20.0f), vec3(0, 1, 0)) *
                          glm::rotate(identity, glm::radians(30.0f), vec3(1, 0, 0)) *
                          glm::rotate(identity, glm::radians(10.0f), vec3(0, 0, 1)) *
                          glm::scale(identity, vec3(2, 3, 4));
    expectNear(object.modelMatrix, expected);
}

TEST_F(SceneObjectTest, ModelMatrixIsRebuiltOnlyWhenDirty)
{
    CountedObject object("Moved", "Object");
    EXPECT_TRUE(object.dirty);
    // A new object starts dirty with an identity matrix, so the first update() builds the real
    // one.
    EXPECT_EQ(object.modelMatrix, mat4(1.0f));
    object.position = vec3(5, 0, 0);
    object.update(0.0f);
    EXPECT_FALSE(object.dirty);
    EXPECT_EQ(object.modelMatrix[3], vec4(5, 0, 0, 1));

    object.position = vec3(7, 0, 0);
    object.update(0.0f);
    EXPECT_EQ(object.modelMatrix[3], vec4(5, 0, 0, 1));  // moved without marking it dirty

    object.dirty = true;
    object.update(0.0f);
    EXPECT_EQ(object.modelMatrix[3], vec4(7, 0, 0, 1));
    EXPECT_FALSE(object.dirty);
}

TEST_F(SceneObjectTest, MatrixFramesAreRedrawnAfterTheirSwitchTimeWithinTheirRanges)
{
    // Without a running window library the timer reads 0.
    CountedObject object("Glyphs", "Object");
    object.matrixTextureIndex = 2;
    object.matrixGlowIndex = 1;
    object.nextMatrixSwitch = 0.0f;  // not yet passed: the timer must be greater
    object.nextGlowSwitch = 5.0f;
    object.update(0.0f);
    EXPECT_EQ(object.matrixTextureIndex, 2);
    EXPECT_EQ(object.matrixGlowIndex, 1);
    EXPECT_EQ(object.nextMatrixSwitch, 0.0f);
    EXPECT_EQ(object.nextGlowSwitch, 5.0f);

    // The fixed seed makes the draws repeatable, and 2000 of them are enough for every index to
    // turn up in the sets below.
    seedDemoRand(7);
    std::set<int> frames, glows;
    for (int i = 0; i < 2000; ++i) {
        // A time of -1 lies before the timer's 0, so each pass redraws. Without this reset the new
        // switch time, 0 or later, would never be passed by a timer standing at 0.
        object.nextMatrixSwitch = -1.0f;
        object.nextGlowSwitch = -1.0f;
        object.update(0.0f);
        ASSERT_GE(object.matrixTextureIndex, 0);
        ASSERT_LE(object.matrixTextureIndex, 3);
        ASSERT_GE(object.matrixGlowIndex, 0);
        ASSERT_LE(object.matrixGlowIndex, 1);
        // The next switch is up to 0.3 s after the timer.
        ASSERT_GE(object.nextMatrixSwitch, 0.0f);
        ASSERT_LT(object.nextMatrixSwitch, 0.3f);
        ASSERT_GE(object.nextGlowSwitch, 0.0f);
        ASSERT_LT(object.nextGlowSwitch, 0.3f);
        frames.insert(object.matrixTextureIndex);
        glows.insert(object.matrixGlowIndex);
    }
    EXPECT_EQ(frames, (std::set<int>{0, 1, 2, 3}));
    EXPECT_EQ(glows, (std::set<int>{0, 1}));
}

TEST_F(SceneObjectTest, SelectTextureEnablesOneFrameAndLeavesOtherTexturesAlone)
{
    std::vector<std::unique_ptr<Texture>> textures;
    // The vector owns the textures through pointers, so the raw pointers handed to the objects
    // stay valid when it grows.
    auto named = [&](const std::string& name) {
        textures.push_back(std::make_unique<Texture>());
        textures.back()->name = name;
        return textures.back().get();
    };
    // Running with the ground texture on and off shows that its flag is kept as it was, not forced
    // to either value.
    for (bool groundEnabled : {true, false}) {
        CountedObject object("Intro", "Object");
        for (int i = 0; i <= 4; ++i)
            object.addTexture(named("IntroTexture" + std::to_string(i)));
        object.addTexture(named("GroundTexture"));
        EXPECT_EQ(object.textureEnabled, std::vector<bool>(6, true));
        object.textureEnabled[5] = groundEnabled;

        object.selectTexture("IntroTexture", 3);
        EXPECT_EQ(object.textureEnabled, (std::vector<bool>{false, false, false, true, false, groundEnabled}));
        // No texture is named IntroTexture9, so the whole family ends up disabled.
        object.selectTexture("IntroTexture", 9);
        EXPECT_EQ(object.textureEnabled, (std::vector<bool>{false, false, false, false, false, groundEnabled}));
    }
}

TEST_F(SceneObjectTest, CullFollowsTheBoxAndAnObjectWithoutABoxIsNeverCulled)
{
    Camera camera(60.0f, 1.0f, 1.0f, 100.0f, Camera::Ordinary, nullptr);
    camera.yaw = 0.0f;
    camera.target = vec3(0.0f);
    camera.update();  // looks along +z from (0, 0, -1)

    int boxDeletions = 0;
    // The object deletes the box, but this pointer stays usable until the inner block ends, which
    // lets the test move the box in place.
    auto* box = new CountedBox(&boxDeletions, -1, 1, -1, 1, -20, -10);  // behind the camera
    {
        CountedObject boxed("Boxed", "Object", nullptr, box);
        boxed.cull(camera);
        EXPECT_FALSE(boxed.inFrustum);
        box->minZ = 10.0f;  // now ahead
        box->maxZ = 20.0f;
        boxed.cull(camera);
        EXPECT_TRUE(boxed.inFrustum);

        CountedObject bare("Bare", "Object");
        camera.target = vec3(0, 0, -50);
        // Half a turn makes the camera look along -z from near z = -50, so the box at z 10 to 20
        // is behind it.
        camera.yaw = 3.1415927f;
        camera.dirty = true;
        camera.update();  // now the boxed one is behind
        boxed.cull(camera);
        bare.cull(camera);
        EXPECT_FALSE(boxed.inFrustum);
        EXPECT_TRUE(bare.inFrustum);
    }
    EXPECT_EQ(boxDeletions, 1);  // the object owns its box
}
