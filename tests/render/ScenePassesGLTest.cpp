// The pass rules of the geometry, shadow, light and transparent passes, with objects that
// record what was asked of them.
#include "base/math/Camera.h"
#include "base/Globals.h"
#include "gl/ShaderProgram.h"
#include "scene/Light.h"
#include "scene/ObjectRegistry.h"
#include "scene/SceneObject.h"
#include "tests/support/Capture.h"
#include "tests/support/DemoState.h"
#include "tests/support/MatrixTextureSet.h"

#include <epoxy/gl.h>
#include <gtest/gtest.h>

#include <memory>
#include <set>

namespace {

// Programs that fail to build (no files) still carry the names the pass rules look at.
std::unique_ptr<ShaderProgram> namedProgram(const std::string& name)
{
    Capture quiet;
    return std::make_unique<ShaderProgram>("no/such/" + name, name, false, false, false, false);
}

class Probe : public SceneObject {
public:
    Probe(const std::string& objectName, ShaderProgram* program, std::set<std::string>* drawnNames)
        : SceneObject(objectName, "Object", program, nullptr, 0, 0, 0, 0, nullptr, false, false), drawn(drawnNames)
    {
    }
    void draw(const Camera*, bool, bool, bool) override { drawn->insert(name); }

private:
    std::set<std::string>* drawn;
};

class PassRules : public ::testing::Test {
protected:
    void SetUp() override
    {
        registerMatrixTextures();
        resetDemoState();
        object = namedProgram("ObjectShader");
        water = namedProgram("WaterShader");
        board = namedProgram("BillBoardShader");
        for (auto [name, program] : {std::pair{"Statue", object.get()}, {"Lake", water.get()},
                                     {"BirdParticle_Flock", object.get()}, {"BillBoardFire", board.get()},
                                     {"Asleep", object.get()}})
            objectRegistry.add(new Probe(name, program, &drawn));
        objectRegistry.getObject("Asleep")->active = false;  // visible, but not active
        camera.update();
    }
    void TearDown() override
    {
        resetDemoState();
        glUseProgram(0);
    }

    std::set<std::string> pass(bool reflectionMode, bool shadowMode)
    {
        drawn.clear();
        objectRegistry.drawAll(camera, false, reflectionMode, nullptr, shadowMode);
        return drawn;
    }

    std::unique_ptr<ShaderProgram> object, water, board;
    std::set<std::string> drawn;
    Camera camera{60.0f, 1.0f, 1.0f, 100.0f, Camera::Ordinary, nullptr};
};

} // namespace

TEST_F(PassRules, EachViewDrawsWhatBelongsToIt)
{
    EXPECT_EQ(pass(false, false), (std::set<std::string>{"Statue", "Lake"})) << "main view";
    EXPECT_EQ(pass(true, false), (std::set<std::string>{"Statue"})) << "the water is not in its own reflection";
    EXPECT_EQ(pass(false, true), (std::set<std::string>{"Statue", "BirdParticle_Flock"}))
        << "the shadow view draws the flocks but not the water";
}

TEST_F(PassRules, ProgramsSwitchOnlyWhenTheyChange)
{
    objectRegistry.add(new Probe("Statue2", object.get(), &drawn));
    shaderSwitchCount = 0;
    pass(false, false);
    // ObjectShader for the statue, WaterShader for the lake, ObjectShader again for "Asleep"
    // (the program changes before the visibility test), none for "Statue2"; the flock and the
    // billboard are skipped before any switch.
    EXPECT_EQ(shaderSwitchCount, 3);
}
