// What the world contains: every camera, light and scene object of the film, named and placed,
// in the registry order that is the geometry pass's drawing order.
#include "render/Scene.h"

#include "anim/Bird.h"
#include "anim/Spline.h"
#include "base/math/Camera.h"
#include "base/Globals.h"
#include "gl/ModelRegistry.h"
#include "gl/ShaderRegistry.h"
#include "gl/TextureRegistry.h"
#include "scene/BillBoard.h"
#include "scene/DirectionalLight.h"
#include "scene/Grass.h"
#include "scene/Lake.h"
#include "scene/ObjectNames.h"
#include "scene/ObjectRegistry.h"
#include "scene/PointLight.h"
#include "scene/Quad.h"
#include "scene/SceneObject.h"
#include "scene/Tree.h"

#include <cstdio>
#include <iostream>

namespace {

const std::string kSkyDirectory = "resources/textures/skyboxgood/";

// The sun's light travels along this direction.
vec3 sunDirection()
{
    // The vector's length is about 0.949, so the result is roughly (0.42, -0.74, -0.53): mostly
    // downwards. Both the sun and the fixed camera use it, which keeps the two aligned.
    return normalize(vec3(0.4f, -0.7f, -0.5f));
}

// The name is the key under which the spline enters the registry; withTexture is passed on to the
// Spline constructor.
struct SplineRow {
    const char* name;
    bool withTexture;
};
// Eight bird paths and seven camera paths. The bound is written out, so removing a row without
// lowering it would leave a zero-filled entry whose null name reaches the Spline constructor.
const SplineRow kSplines[15] = {
    {"Spline_Bird_BirdsNestOut", true},      {"Spline_Bird_BirdsGotFire0", true},
    {"Spline_Bird_BirdsGotFire1", true},     {"Spline_Bird_BirdsGotFire2", true},
    {"Spline_Bird_BirdsIntoLake", true},     {"Spline_Bird_BirdsOutOfLake", true},
    {"Spline_Bird_WhatIsTheMatrix", true},   {"Spline_Bird_MatrixReloaded", true},
    {"Spline_Camera_Intro", false},          {"Spline_Camera_BirdsNestOut", false},
    {"Spline_Camera_BirdsGotFire", false},   {"Spline_Camera_BirdsIntoLake", false},
    {"Spline_Camera_BirdsOutOfLake", false}, {"Spline_Camera_WhatIsTheMatrix", false},
    {"Spline_Camera_MatrixReloaded", true},
};

// The fields stand in the order in which the Bird constructor takes them, after the name, type and
// program.
struct FlockRow {
    const char* name;
    int count;
    float curveTime, startSpread;
    bool hullMode;
    float windingFactor;
    int birdMode;
    float corridorRange;
};
// The lake flock's count matters beyond the birds: assemble makes one orange point light and one
// orange light board per bird of that flock.
const FlockRow kFlocks[8] = {
    {objectNames::kNestFlock, 3000, 30, 10, false, 1.0f, 0, 0.0f},
    {objectNames::kFireFlocks[0], 1500, 40, 7, false, 6.0f, 1, 1.5f},
    {objectNames::kFireFlocks[1], 1500, 40, 7, false, 6.0f, 1, 1.5f},
    {objectNames::kFireFlocks[2], 1500, 40, 7, false, 6.0f, 1, 1.5f},
    {objectNames::kLakeFlock, 25, 30, 10, false, 1.0f, 1, 0.0f},
    {objectNames::kDawnFlock, 10000, 30, 30, false, 1.0f, 2, 0.0f},
    {objectNames::kMatrixFlock, 350000, 30, 30, false, 1.0f, 0, 0.0f},
    {objectNames::kReloadedFlock, 10000, 40, 40, false, 1.0f, 0, 0.0f},
};

// World positions, not offsets from the statue, so moving the statue means moving these as well.
const vec3 kStatueFires[3] = {{-48.6985f, 17.5f, 26.133f}, {-43.078f, 17.5f, 22.7379f}, {-43.054f, 17.5f, 29.2158f}};
// Used twice: for the flames at the nest and for the blue light boards, so that each flame and its
// glow share a point.
const vec3 kNestFires[4] = {{13.89f, 25.93f, -39.25f}, {13.16f, 21.83f, -37.84f}, {18.47f, 19.38f, -39.72f},
                            {11.13f, 17.68f, -38.75f}};

// Each phase prints its start text, then "Finished" when done.
template <typename Build>
void phase(const char* start, Build build)
{
    // The text has no line end, so the flush is what makes it appear before the work rather than
    // after it.
    std::cout << start << std::flush;
    build();
    std::cout << "Finished" << std::endl;
}

// Has to build the same key as the texture manifest does: fireFrame("BlueFireTexture", 7) gives
// "BlueFireTexture007".
std::string fireFrame(const char* prefix, int n)
{
    char name[48];
    std::snprintf(name, sizeof name, "%s%03d", prefix, n);
    return name;
}

// Returns a board that is not yet registered; the caller adds its textures and then hands it to
// objectRegistry. The four lighting numbers are the same for all boards made here.
BillBoard* billboard(const std::string& name, const vec3& position, float width, float height, uint32_t frames,
                     float alphaDiscard, bool useLightIntensity, const vec4& color)
{
    auto* b = new BillBoard(name, objectNames::kBillBoardType, position, width, height, shaderRegistry.get("BillBoardShader"), frames,
                            alphaDiscard, useLightIntensity, 0.1f, 0.8f, 0.8f, 3.0f, color);
    return b;
}

} // namespace

// The skybox is built before the body runs and asks for its program at once, so the shader
// programs must be registered before a Scene is created. Textures and models must be too, as
// assemble fetches them.
Scene::Scene(int width, int height) : skybox(kSkyDirectory, shaderRegistry.get("SkyboxShader"))
{
    // Stored before assemble, which computes the cameras' aspect ratio from both sizes.
    screenWidth = static_cast<uint32_t>(width);
    screenHeight = static_cast<uint32_t>(height);
    assemble();
}

// The order of the phases is also the order of registration. The flocks have to come before the
// lights and boards, whose number depends on the lake flock.
void Scene::assemble()
{
    // Converted before dividing, as integer division would turn 1920 by 1080 into 1 instead of
    // 1.78.
    const float aspect = static_cast<float>(screenWidth) / static_cast<float>(screenHeight);
    cameras.push_back(std::make_unique<Camera>(60.0f, aspect, 0.1f, 400.0f, Camera::Ordinary, nullptr));
    // The mirror camera keeps a pointer to the first one. That pointer stays good while the vector
    // grows, since growth moves the unique_ptrs and not the cameras they own.
    cameras.push_back(std::make_unique<Camera>(60.0f, aspect, 0.1f, 400.0f, Camera::Mirror, cameras[0].get()));
    cameras.push_back(std::make_unique<Camera>(60.0f, 1.0f, 20.0f, 160.0f, Camera::Fixed, nullptr));
    // Stands 100 units back against the light, at about (-42.2, 73.8, 52.7), and looks at the
    // origin. With the planes at 20 and 160 it covers from 80 units before the origin to 60 beyond
    // it.
    cameras[2]->setView(lookAt(sunDirection() * -100.0f, vec3(0.0f), vec3(0.0f, 1.0f, 0.0f)));

    sun = std::make_unique<DirectionalLight>(shaderRegistry.get("DirectionalLightShader"), sunDirection());
    // The list holds plain pointers; sun and pointLights own the lights and must stay alive as
    // long as it is used.
    lights.push_back(sun.get());

    ShaderProgram* objectShader = shaderRegistry.get("ObjectShader");
    phase("Init Splines started...", [&] {
        for (const SplineRow& row : kSplines)
            objectRegistry.add(new Spline(row.name, objectNames::kSplineType, objectShader, row.withTexture, 0.1f, 0.8f, 0.8f, 3.0f));
    });

    phase("Init Birdsnest started...", [&] {
        auto* nest = new SceneObject("BirdsNest", "Object", objectShader, nullptr, 0.7f, 0.7f, 0.7f, 3.0f,
                                     modelRegistry.get("birdsnest"), true, true);
        nest->addTexture(textureRegistry.get("BirdsNestTexture"));
        nest->position = vec3(14.4937f, 2.1922f, -38.6797f);
        nest->scale = vec3(4.5f);
        objectRegistry.add(nest);
    });

    phase("Init ThreeBitches started...", [&] {
        auto* statue = new SceneObject(objectNames::kStatue, "Object", objectShader, nullptr, 0.7f, 0.7f, 0.0f, 0.0f,
                                       modelRegistry.get("threebitches"), true, true);
        // Added in the order 0 to 3, under the names that textureManifest registers.
        for (int i = 0; i <= 3; ++i)
            statue->addTexture(textureRegistry.get(objectNames::kStatueTexture + std::to_string(i)));
        statue->position = vec3(-45.0f, 5.6f, 26.0f);
        statue->scale = vec3(7.5f);
        objectRegistry.add(statue);
    });

    phase("Init Tree1 started...", [&] { addTree(); });
    // Builds nothing; it just prints its two console texts.
    phase("Init Tree2 started...", [] {});
    phase("Init Water started...", [&] { addLake(); });
    std::cout << "Init grass started ... " << std::flush;
    addGrass();
    std::cout << "Finished\n" << std::flush;

    phase("Init Birds started...", [&] {
        for (const FlockRow& f : kFlocks)
            objectRegistry.add(new Bird(f.name, objectNames::kFlockType, shaderRegistry.get("BirdDrawShader"), f.count,
                                        f.curveTime, f.startSpread, f.hullMode, f.windingFactor, f.birdMode,
                                        f.corridorRange, 0.1f, 0.8f, 0.8f, 3.0f));
        // Colour returns on a flock already under way out of the sky, not on one growing from a point.
        if (auto* reloaded = dynamic_cast<Bird*>(objectRegistry.getObject(objectNames::kReloadedFlock)))
            reloaded->fliesIn = true;
    });

    // The cast gives null when the object is missing or not a Bird. The count is then 0, and just
    // the four blue lights and their boards are made.
    const auto* lakeFlock = dynamic_cast<Bird*>(objectRegistry.getObject(objectNames::kLakeFlock));
    const int burningBirds = lakeFlock ? lakeFlock->count : 0;
    phase("Init PointLights started...", [&] {
        ShaderProgram* pointShader = shaderRegistry.get("PointLightShader");
        // With 25 birds i runs from 0 to 28: 0 to 24 are orange, 25 to 28 blue. All start at the
        // origin and get no position in this function.
        for (int i = 0; i < burningBirds + 4; ++i) {
            const bool orange = i < burningBirds;
            pointLights.push_back(std::make_unique<PointLight>(vec3(0.0f), pointShader, orange ? 1.0f : 0.0f, 0.7f,
                                                               orange ? 0.0f : 1.0f));
            lights.push_back(pointLights.back().get());
        }
    });

    phase("Init BillBoards started...", [&] {
        BillBoard* horizon = billboard(objectNames::kHorizon, vec3(-15.0f, 10.0f, 0.0f), 1000.0f, 14.0f, 1, 0.0f, true,
                                       vec4(1.0f));
        horizon->addTexture(textureRegistry.get("HorizonTexture"));
        objectRegistry.add(horizon);
        Texture* glow = textureRegistry.get("PointLightTexture");
        // Runs over the same range as the lights above, so board i has the colour of point light
        // i. Blue boards are twice the size of orange ones.
        for (int i = 0; i < burningBirds + 4; ++i) {
            const bool orange = i < burningBirds;
            // The index is evaluated for blue boards alone, so it cannot go negative: with 25
            // birds, board 25 takes kNestFires[0] and board 28 takes kNestFires[3].
            BillBoard* light = billboard(objectNames::kLightBoard + std::to_string(i),
                                         orange ? vec3(0.0f) : kNestFires[i - burningBirds], orange ? 3.0f : 6.0f,
                                         orange ? 3.0f : 6.0f, 1, 0.0f, false,
                                         orange ? vec4(1.0f, 0.7f, 0.0f, 0.3f) : vec4(0.0f, 0.7f, 1.0f, 0.3f));
            light->addTexture(glow);
            objectRegistry.add(light);
        }
        for (int i = 0; i < 3; ++i) {
            BillBoard* fire = billboard(objectNames::kStatueFire + std::to_string(i), kStatueFires[i], 1.5f, 3.0f,
                                        160, 0.1f, false, vec4(1.0f));
            // The frames are added in ascending order, so a frame's number equals its place in the
            // board's texture list.
            for (int n = 0; n <= 160; ++n)
                fire->addTexture(textureRegistry.get(fireFrame("OrangeFireTexture", n)));
            objectRegistry.add(fire);
        }
        for (int i = 0; i < 4; ++i) {
            BillBoard* fire = billboard(objectNames::kNestFire + std::to_string(i), kNestFires[i], 1.5f, 3.0f, 160,
                                        0.1f, false, vec4(1.0f));
            for (int n = 0; n <= 160; ++n)
                fire->addTexture(textureRegistry.get(fireFrame("BlueFireTexture", n)));
            objectRegistry.add(fire);
        }
    });
}

void Scene::addTree()
{
    auto* tree = new Tree(shaderRegistry.get("TreeShader"), 0.3f, 0.7f, 0.6f, 10.0f);
    tree->position = vec3(32.9469f, 2.6341f, 43.0515f);
    tree->rotation = vec3(0.0f, 0.0f, -90.0f);  // -90 degrees about the x axis
    tree->scale = vec3(1.4f, 1.4f, 2.0f);
    objectRegistry.add(tree);
}
void Scene::addLake()
{
    // release gives up the unique_ptr's ownership, so the lake is not deleted at the end of this
    // statement.
    objectRegistry.add(makeLake().release());
}
void Scene::addGrass()
{
    // The four bounds span a square of 160 by 160 units centred on the origin.
    auto* grass = new Grass(-80.0f, 80.0f, -80.0f, 80.0f, shaderRegistry.get("GrassShader"), 0.7f, 0.2f, 0.7f, 5.0f);
    // This order matches the texture units in the manifest, 0 to 3 for diffuse, alpha, density and
    // height map.
    for (const char* name : {"GrassDiffuseTexture", "GrassAlphaTexture", "GrassDensityTexture", "HeightMapTexture"})
        grass->addTexture(textureRegistry.get(name));
    objectRegistry.add(grass);
}
