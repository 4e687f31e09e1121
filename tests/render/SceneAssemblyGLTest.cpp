// The whole scene as the film builds it, from the shipped assets in the build folder.
#include "anim/Bird.h"
#include "anim/Spline.h"
#include "app/Manifest.h"
#include "base/math/Camera.h"
#include "base/Globals.h"
#include "content/models/Statue.h"
#include "gl/GBuffer.h"
#include "gl/Texture.h"
#include "gl/TextureRegistry.h"
#include "render/LightPasses.h"
#include "render/Scene.h"
#include "scene/DirectionalLight.h"
#include "scene/ObjectRegistry.h"
#include "scene/PointLight.h"
#include "tests/render/LitTestScene.h"
#include "tests/support/Capture.h"
#include "tests/support/DemoState.h"
#include "tests/support/FakeKeys.h"
#include "tests/support/ShippedAssets.h"

#include <GLFW/glfw3.h>

#include <epoxy/gl.h>
#include <glm/geometric.hpp>
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <memory>
#include <regex>
#include <sstream>

namespace {

// Counts how often a pass asks it to draw and draws nothing itself. Name and type are free to
// choose, while shader and model come from `like`, an object already in the scene, so a pass that
// looks at either finds real ones.
class Recorder : public SceneObject {
public:
    Recorder(const std::string& objectName, const std::string& objectType, SceneObject& like, int* draws)
        : SceneObject(objectName, objectType, like.shader, nullptr, 0, 0, 0, 0, like.model, false, false), count(draws)
    {
    }
    void draw(const Camera*, bool, bool, bool) override { ++*count; }

private:
    // Belongs to the test that made the recorder and must stay alive as long as a pass can still
    // draw it.
    int* count;
};

// A light that remembers which faces were culled when it was drawn.
class CullingProbe : public Light {
public:
    CullingProbe() : Light(nullptr, vec3(1.0f), vec3(0.0f), true) {}
    virtual ~CullingProbe() = default;
    void update(float) override {}
    void draw(const Camera*, GBuffer*, const Camera*) override { glGetIntegerv(GL_CULL_FACE_MODE, &cullFace); }
    // 0 is no OpenGL culling mode, so a probe that was not drawn cannot be mistaken for one drawn
    // with front or back faces culled.
    GLint cullFace = 0;
};

// The assets are loaded once for the suite, but each test gets a new 320 x 180 scene. The tests
// change global state such as matrixMode, shadowMappingEnabled and the registry's time without
// putting it back at their end, hence the reset on both sides of a test.
class SceneAssembly : public ::testing::Test {
protected:
    static void SetUpTestSuite() { loadShippedAssets(); }
    void SetUp() override
    {
        // Must come before the scene is built: the Scene constructor fills the global
        // objectRegistry, which the tests then read.
        resetDemoState();
        Capture quiet;
        scene = std::make_unique<Scene>(320, 180);
    }
    void TearDown() override
    {
        // The reverse of SetUp: the scene goes first, then the global state it was built on.
        scene.reset();
        resetDemoState();
    }
    std::unique_ptr<Scene> scene;
};

} // namespace

TEST_F(SceneAssembly, RegistryHoldsTheFilmInDrawingOrder)
{
    // Control and curve points are left out. The lake and the grass are recognised by type and get
    // placeholders, so their own names do not matter here.
    std::vector<std::string> names;
    for (const auto& o : objectRegistry.objects)
        if (o->type != "ControlPoint" && o->type != "CurvePoint")
            names.push_back(o->type == "Quad" ? "<lake>" : o->type == "Grass" ? "<grass>" : o->name);
    // The vectors are compared element by element, so the order counts as much as the names. These
    // 29 entries are followed by 29 lights, 3 statue fires and 4 nest fires, 65 in total.
    std::vector<std::string> expected = {
        "Spline_Bird_BirdsNestOut",     "Spline_Bird_BirdsGotFire0",     "Spline_Bird_BirdsGotFire1",
        "Spline_Bird_BirdsGotFire2",    "Spline_Bird_BirdsIntoLake",     "Spline_Bird_BirdsOutOfLake",
        "Spline_Bird_WhatIsTheMatrix",  "Spline_Bird_MatrixReloaded",    "Spline_Camera_Intro",
        "Spline_Camera_BirdsNestOut",   "Spline_Camera_BirdsGotFire",    "Spline_Camera_BirdsIntoLake",
        "Spline_Camera_BirdsOutOfLake", "Spline_Camera_WhatIsTheMatrix", "Spline_Camera_MatrixReloaded",
        "BirdsNest",                    "ThreeBitches",                  "tree",
        "<lake>",                       "<grass>",                         "BirdParticle_BirdsNestOut",
        "BirdParticle_BirdsGotFire0",   "BirdParticle_BirdsGotFire1",    "BirdParticle_BirdsGotFire2",
        "BirdParticle_BirdsIntoLake",   "BirdParticle_BirdsOutOfLake",   "BirdParticle_WhatIsTheMatrix",
        "BirdParticle_MatrixReloaded",  "BillBoardHorizon"};
    for (int i = 0; i < 29; ++i)
        expected.push_back("BillBoardLight" + std::to_string(i));
    for (int i = 0; i < 3; ++i)
        expected.push_back("BillBoardFireThreeBitches" + std::to_string(i));
    for (int i = 0; i < 4; ++i)
        expected.push_back("BillBoardFireBirdsNest" + std::to_string(i));
    EXPECT_EQ(names, expected);

    // With `true` the text matches longer names too: "BillBoardLight" finds BillBoardLight0 to
    // BillBoardLight28. They come back in registry order, not alphabetical order, which would put
    // BillBoardLight9 last instead of BillBoardLight28.
    const auto lights = objectRegistry.getObjectsByName("BillBoardLight", true);
    ASSERT_EQ(lights.size(), 29u);
    EXPECT_EQ(lights[28]->name, "BillBoardLight28");
    EXPECT_EQ(lights[25]->position, vec3(13.89f, 25.93f, -39.25f)) << "the blue ones stand on the nest's fires";
    // 1 horizon + 29 lights + 3 statue fires + 4 nest fires = 37.
    EXPECT_EQ(objectRegistry.getObjectsByType("BillBoard", true).size(), 37u);
}

TEST_F(SceneAssembly, LightsAreTheSunThenTwentyFiveOrangeAndFourBlue)
{
    ASSERT_EQ(scene->lights.size(), 30u);
    EXPECT_NE(dynamic_cast<DirectionalLight*>(scene->lights[0]), nullptr);
    // Index 0 is the sun, so the point lights run from 1 to 29: 1 to 25 are orange and 26 to 29
    // blue. They start switched off.
    for (size_t i = 1; i < 30; ++i) {
        ASSERT_NE(dynamic_cast<PointLight*>(scene->lights[i]), nullptr);
        EXPECT_EQ(scene->lights[i]->color, i <= 25 ? vec3(1.0f, 0.7f, 0.0f) : vec3(0.0f, 0.7f, 1.0f)) << i;
        EXPECT_FALSE(scene->lights[i]->enabled);
    }
}

TEST_F(SceneAssembly, TheSunCameraKeepsItsViewAndLightsFollowTheirBillboards)
{
    // A copy, not a reference, so that it still holds the old view after the update below.
    const mat4 sunView = scene->cameras[2]->view;
    // For a camera looking at the origin, the z of the view matrix's translation is minus its
    // distance from there, here -100.
    EXPECT_NEAR(scene->cameras[2]->view[3].z, lookAt(normalize(vec3(0.4f, -0.7f, -0.5f)) * -100.0f, vec3(0.0f),
                                                     vec3(0.0f, 1.0f, 0.0f))[3].z,
                1e-4f);
    Capture quiet;
    scene->updateScene(0.5f);
    EXPECT_EQ(scene->cameras[2]->view, sunView);
    // Point light 26 sits on light billboard 25, on the nest's first fire.
    EXPECT_EQ(scene->lights[26]->position, vec3(13.89f, 25.93f, -39.25f));
    const SceneObject* horizon = objectRegistry.getObject("BillBoardHorizon");
    EXPECT_FLOAT_EQ(horizon->position.y, 0.5f * 14.0f + waterHeight);
}

TEST_F(SceneAssembly, LightsRideTheBurningBirdsAndTheHorizonStandsAheadOfTheCamera)
{
    Capture quiet;
    objectRegistry.previousEpisode = 14;
    objectRegistry.totalTime = 130.0f;  // the burning birds dive toward the lake
    for (int frame = 0; frame < 4; ++frame)
        scene->updateScene(3.0f);

    // A cast to a reference throws if the object is of another class, so a wrong type ends the
    // test here instead of giving a null pointer.
    const auto& burning = dynamic_cast<Bird&>(*objectRegistry.getObject("BirdParticle_BirdsIntoLake"));
    const std::vector<vec4> birds = burning.readPositions();
    ASSERT_EQ(birds.size(), 25u);
    const std::vector<SceneObject*> boards = objectRegistry.getObjectsByName("BillBoardLight", true);
    ASSERT_EQ(boards.size(), 29u);
    int spread = 0;
    for (size_t i = 0; i < 25; ++i) {
        // Exact equality, without a tolerance: the billboard has to take the very position that
        // the flock reports after the same update.
        EXPECT_EQ(boards[i]->position, vec3(birds[i])) << "light billboard " << i;
        // Adds 1 for a bird more than one unit away from bird 0. Bird 0 itself adds nothing, so
        // the sum can reach 24 at most, and the check below asks for at least 11.
        spread += glm::length(vec3(birds[i]) - vec3(birds[0])) > 1.0f;
    }
    EXPECT_GT(spread, 10) << "the birds are strung out along their path, not all at its start";
    const vec3 nestFires[4] = {
        {13.89f, 25.93f, -39.25f}, {13.16f, 21.83f, -37.84f}, {18.47f, 19.38f, -39.72f}, {11.13f, 17.68f, -38.75f}};
    for (size_t i = 0; i < 4; ++i)
        EXPECT_EQ(boards[25 + i]->position, nestFires[i]) << "the blue lights stay on the nest";
    // The sun takes index 0 of the lights, so point light i belongs to billboard i - 1: light 1
    // rides on bird 0, and light 26 stands on billboard 25, the first nest fire.
    for (size_t i = 1; i < scene->lights.size(); ++i) {
        EXPECT_EQ(scene->lights[i]->position, boards[i - 1]->position) << "point light " << i;
        EXPECT_TRUE(scene->lights[i]->enabled);
    }

    // The horizon stands 400 / 1.1 ahead of the flying camera, level, its foot on the water.
    const Camera& camera = *scene->cameras[0];
    const vec3 horizon = objectRegistry.getObject("BillBoardHorizon")->position;
    // The height is dropped before normalizing, so a camera that looks down still gets a direction
    // of length 1 and the full distance of about 363.6 units, a little inside the far plane at
    // 400.
    const vec3 ahead = glm::normalize(vec3(camera.direction.x, 0.0f, camera.direction.z));
    EXPECT_NEAR(horizon.x, camera.eye.x + ahead.x * 400.0f / 1.1f, 1e-3f);
    EXPECT_NEAR(horizon.z, camera.eye.z + ahead.z * 400.0f / 1.1f, 1e-3f);
    EXPECT_FLOAT_EQ(horizon.y, 7.0f + waterHeight);
}

TEST_F(SceneAssembly, FiresAndBurningFlocksStayInTheStatuesDishesAsItTurns)
{
    SceneObject& statue = *objectRegistry.getObject("ThreeBitches");
    const std::array<glm::vec3, 3> dishes = statueFirePoints();
    // The angle around the statue's vertical axis in radians, from -pi to pi.
    const auto bearing = [&](const vec3& p) { return std::atan2(p.z - statue.position.z, p.x - statue.position.x); };
    Capture quiet;
    float turned = 0.0f;
    for (const float angle : {30.0f, 200.0f}) {
        // Takes the step, not the final angle: 30 degrees in the first round, then 170 more to
        // stand at 200.
        objectRegistry.rotateFireGroup(angle - turned);
        turned = angle;
        // Runs with no time passing, before modelMatrix is read below to carry the dishes from the
        // statue's own space into the world.
        statue.update(0.0f);
        for (int i = 0; i < 3; ++i) {
            const std::string where = "dish " + std::to_string(i) + " at " + std::to_string(angle) + " degrees";
            const vec3 dish = vec3(statue.modelMatrix * vec4(dishes[size_t(i)], 1.0f));
            const vec3 fire = objectRegistry.getObject("BillBoardFireThreeBitches" + std::to_string(i))->position;
            EXPECT_NEAR(fire.x, dish.x, 0.01f) << where;
            EXPECT_NEAR(fire.y, dish.y, 0.01f) << where;
            EXPECT_NEAR(fire.z, dish.z, 0.01f) << where;

            // The flock starts in the flame over its dish and lifts off straight out from it.
            const std::string splineName = "Spline_Bird_BirdsGotFire" + std::to_string(i);
            auto& spline = dynamic_cast<Spline&>(*objectRegistry.getObject(splineName));
            const vec3 start = spline.curve[0].position;
            EXPECT_NEAR(start.x, dish.x, 0.01f) << where;
            EXPECT_NEAR(start.z, dish.z, 0.01f) << where;
            EXPECT_GT(start.y, dish.y) << where;
            EXPECT_LT(start.y, dish.y + 1.5f) << where;
            // The first control point is repeated multiplicities[0] times, so this index is the
            // first point after the repeats. With a multiplicity of 3, entries 0 to 2 are the
            // start and entry 3 gives the direction of departure.
            const vec3 liftOff = spline.controlPoints[size_t(spline.multiplicities[0])].position;
            // The remainder brings the difference into -pi to pi. Bearings of 3.14 and -3.14
            // differ by 6.28 as numbers but point almost the same way, and come out here as about
            // -0.003.
            EXPECT_NEAR(std::remainder(bearing(liftOff) - bearing(dish), 6.2831853f), 0.0f, 0.005f) << where;

            // What the flock reads: the spline texture's first sample.
            const Texture& texture = *textureRegistry.get(spline.name + "SplineTexture");
            // glGetTexImage writes the whole level, so the buffer needs room for four floats for
            // each of the 256 samples. The first sample's x and z are then elements 0 and 2.
            std::vector<float> texels(256 * 4);
            glBindTexture(GL_TEXTURE_2D, texture.id);
            glGetTexImage(GL_TEXTURE_2D, 0, GL_RGBA, GL_FLOAT, texels.data());
            glBindTexture(GL_TEXTURE_2D, 0);
            EXPECT_NEAR(texels[0], dish.x, 0.05f) << where;
            EXPECT_NEAR(texels[2], dish.z, 0.05f) << where;
        }
    }
}

TEST_F(SceneAssembly, TransparentPassDrawsFlocksButNoBillboardsInTheMatrixLook)
{
    int flockDraws = 0, boardDraws = 0;
    SceneObject& horizon = *objectRegistry.getObject("BillBoardHorizon");
    SceneObject& flock = *objectRegistry.getObject("BirdParticle_BirdsNestOut");
    objectRegistry.add(new Recorder("BirdParticle_Probe", "BirdParticle", flock, &flockDraws));
    objectRegistry.add(new Recorder("BillBoardProbe", "BillBoard", horizon, &boardDraws));
    // Leaves just the two probes to be drawn among flocks and billboards, so the counters depend
    // on the pass rules and not on what the film shows at this moment.
    for (const auto& o : objectRegistry.objects)
        if (o->type == "BirdParticle" || o->type == "BillBoard")
            o->visible = o->active = o->name.find("Probe") != std::string::npos;

    Capture quiet;
    matrixMode = true;
    scene->drawTrans(false);
    EXPECT_EQ(flockDraws, 1);
    EXPECT_EQ(boardDraws, 0);
    matrixMode = false;
    scene->drawTrans(false);
    // The counters run on: 2 means one more flock draw in the normal look, while the billboard is
    // now drawn for the first time.
    EXPECT_EQ(flockDraws, 2);
    EXPECT_EQ(boardDraws, 1);
    endLightPasses();
}

TEST_F(SceneAssembly, PointLightsAreDrawnWithFrontFacesCulledAndTheStateIsRestored)
{
    GBuffer gBuffer(320, 180);
    CullingProbe probe;
    // The list holds plain pointers and the probe lives on the stack, so it has to be taken out
    // again before the test returns; TearDown destroys the scene after the probe is gone. At the
    // end of the list it is reached after the scene's own point lights.
    scene->lights.push_back(&probe);
    Capture quiet;
    scene->drawLight(false, &gBuffer, nullptr);
    GLint mode = 0;
    glGetIntegerv(GL_CULL_FACE_MODE, &mode);
    EXPECT_EQ(mode, GL_BACK) << "no point light on: culling stays at back faces";

    scene->lights[1]->enabled = true;
    scene->drawLight(false, &gBuffer, nullptr);
    EXPECT_EQ(probe.cullFace, GL_FRONT);
    glGetIntegerv(GL_CULL_FACE_MODE, &mode);
    EXPECT_EQ(mode, GL_BACK);
    // Starting at -1 keeps a query that writes nothing from passing as "nothing bound", which is
    // 0.
    GLint program = -1, array = -1;
    glGetIntegerv(GL_CURRENT_PROGRAM, &program);
    glGetIntegerv(GL_VERTEX_ARRAY_BINDING, &array);
    EXPECT_EQ(program, 0);
    EXPECT_EQ(array, 0);
    scene->lights.pop_back();
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
}

TEST_F(SceneAssembly, ShadowsSwitchedOnBeforeAnyShadowViewLeaveEveryPixelLit)
{
    // Inside the matrix look no shadow view runs: shadows can be on while no map exists yet.
    LitTestScene lit(320, 180);
    lit.geometryPass();
    // The G-buffer comes from the lit test scene and the lights from the film's scene. Both runs
    // pass a null shadow map, so the shadow switch is the one thing that differs between the
    // pictures.
    auto lightPass = [&] {
        beginLightPasses(lit.gBuffer);
        scene->drawLight(false, &lit.gBuffer, nullptr);
        endLightPasses();
        return lit.total();
    };
    const Image plain = lightPass();
    shadowMappingEnabled = true;
    const Image withoutMap = lightPass();
    saveTestImage("shadows_on_without_a_map", withoutMap);
    int changed = 0;
    for (size_t i = 0; i < plain.pixels.size(); ++i)
        changed += plain.pixels[i] != withoutMap.pixels[i];
    EXPECT_EQ(changed, 0) << "the same picture as with shadows off";
}

TEST_F(SceneAssembly, DigitKeysPrintOneTimingLinePerPassAndView)
{
    GBuffer gBuffer(320, 180);
    FakeKeys keys;
    // Both keys count as held for as long as they are in this list; clearing it further down
    // releases them.
    keys.keys = {GLFW_KEY_0, GLFW_KEY_1};
    Capture out;
    scene->updateScene(0.04f);
    scene->drawScene(true, false);
    // The reflection comes first, then the main view, and the expected lines below follow the same
    // order.
    for (bool reflection : {true, false}) {
        gBuffer.bindForGeometryPass();
        scene->drawScene(false, reflection);
        beginLightPasses(gBuffer);
        scene->drawLight(reflection, &gBuffer, nullptr);
        scene->drawTrans(reflection);
        endLightPasses();
    }

    // Other output may be mixed in, so just the lines that begin with "Scene::" are kept; rfind
    // with position 0 is a test for the start of the line.
    std::istringstream lines(out.stdout_());
    std::vector<std::string> timings;
    for (std::string line; std::getline(lines, line);)
        if (line.rfind("Scene::", 0) == 0)
            timings.push_back(line);
    // A whole number, a fraction or a small value in exponent form, such as "3 ms ", "0.25 ms " or
    // "1.5e-05 ms ". The space after the unit is part of the line.
    const std::string ms = R"(\d+(\.\d+)?(e-?\d+)? ms $)";
    const std::vector<std::string> expected = {
        "Scene::updateScene: " + ms,
        R"(Scene::drawScene: \| reflectionMode: 0 \| )" + ms,  // the shadow view
        R"(Scene::drawScene: \| reflectionMode: 1 \| )" + ms,
        R"(Scene::drawLight: \| reflectionMode: 1 \| )" + ms,
        R"(Scene::drawTrans: \| reflectionMode: 1 \| )" + ms,
        R"(Scene::drawScene: \| reflectionMode: 0 \| )" + ms,
        R"(Scene::drawLight: \| reflectionMode: 0 \| )" + ms,
        R"(Scene::drawTrans: \| reflectionMode: 0 \| )" + ms,
    };
    // One update, one shadow view and three passes for each of two views make 8 lines. The test
    // stops here on a mismatch, since the loop below indexes both lists together.
    ASSERT_EQ(timings.size(), expected.size()) << out.stdout_();
    for (size_t i = 0; i < expected.size(); ++i)
        EXPECT_TRUE(std::regex_match(timings[i], std::regex(expected[i]))) << timings[i];

    // Without the keys, nothing.
    keys.keys.clear();
    // Drops the earlier timing lines, which the search below would otherwise find.
    out.clear();
    scene->updateScene(0.04f);
    scene->drawScene(false, false);
    EXPECT_EQ(out.stdout_().find("Scene::"), std::string::npos);
}
