/*
 * Runs the per-frame work on cameras, lights and scene objects. updateScene moves everything
 * first; then, for a lit view, drawScene draws the geometry, drawLight adds the lights and
 * drawTrans lays flocks and billboards on top. The views share the objects, which also hold the
 * culling verdict, so the steps of two views must not be interleaved. Camera 0 is the main view, 1
 * the mirrored one and 2 the shadow view, and lights[0] has to be the sun.
 */
#include "render/Scene.h"

#include "anim/Bird.h"
#include "base/math/Camera.h"
#include "base/Globals.h"
#include "base/KeyInput.h"
#include "base/TimingLine.h"
#include "gl/GBuffer.h"
#include "gl/Model.h"
#include "gl/ShaderProgram.h"
#include "render/LightPasses.h"
#include "scene/BoundingBox.h"
#include "scene/DirectionalLight.h"
#include "scene/ObjectNames.h"
#include "scene/ObjectRegistry.h"
#include "scene/PointLight.h"

#include <GLFW/glfw3.h>
#include <epoxy/gl.h>

namespace {

// The horizon strip stands this far ahead of the viewer, its lower edge on the water.
constexpr float kHorizonDistance = 400.0f / 1.1f;

} // namespace

Scene::~Scene() = default;

Camera* Scene::passCamera(bool reflectionMode) const
{
    return cameras[reflectionMode ? 1 : 0].get();
}

std::vector<Camera*> Scene::cameraList() const
{
    std::vector<Camera*> list;
    for (const auto& c : cameras)
        list.push_back(c.get());
    return list;
}

// The order matters: the sky and the horizon strip read the main camera after its update, and the
// lights copy billboard positions that were just set from the birds.
void Scene::updateScene(float dt)
{
    const double start = timingStart();
    objectRegistry.updateObjects(dt, lights, cameraList());
    for (const auto& c : cameras)
        if (c->mode != Camera::Fixed)
            c->update();
    skybox.update(*cameras[0]);

    // The light billboards ride on the burning birds; the last four stay on the nest's fires.
    std::vector<vec4> birds;
    if (auto* flock = dynamic_cast<Bird*>(objectRegistry.getObject(objectNames::kLakeFlock)))
        birds = flock->readPositions();
    const std::vector<SceneObject*> lightBoards = objectRegistry.getObjectsByName(objectNames::kLightBoard, true);
    // Bird i carries billboard i, and the shorter list ends the pairing: with 10 birds and 14
    // billboards, billboards 10 to 13 keep their place.
    for (size_t i = 0; i < birds.size() && i < lightBoards.size(); ++i) {
        lightBoards[i]->position = vec3(birds[i]);
        lightBoards[i]->dirty = true;
    }

    // Every point light sits on its light billboard.
    for (size_t i = 0; i < lights.size(); ++i) {
        lights[i]->update(dt);
        // Light 0 has no billboard, so light 1 pairs with billboard 0. The update is repeated
        // after the move so that it also runs with the new position.
        if (i >= 1 && i - 1 < lightBoards.size()) {
            lights[i]->position = lightBoards[i - 1]->position;
            lights[i]->update(dt);
        }
    }

    if (SceneObject* horizon = objectRegistry.getObject(objectNames::kHorizon)) {
        const Camera& c = *cameras[0];
        // Dropping y keeps the strip at the same distance however the camera tilts, but needs a
        // view that is not straight up or down. Half the strip's height lifts its centre: a height
        // of 100 over water at 5 gives 55.
        const vec3 ahead = normalize(vec3(c.direction.x, 0.0f, c.direction.z));
        horizon->position = vec3(c.eye.x + ahead.x * kHorizonDistance, 0.5f * horizon->scale.y + waterHeight,
                                 c.eye.z + ahead.z * kHorizonDistance);
        horizon->dirty = true;
    }

    if (keyHeld(GLFW_KEY_0))
        writeTimingLine("Scene::updateScene: ", start);
}

void Scene::drawScene(bool shadowMode, bool reflectionMode)
{
    const double start = timingStart();
    if (shadowMode) {
        // No frustum test and no sky: the objects keep the previous main view's culling.
        objectRegistry.drawAll(*cameras[2], false, false, reflectionGBuffer, true);
    } else {
        Camera& c = *passCamera(reflectionMode);
        for (const auto& o : objectRegistry.objects)
            o->cull(c);
        skybox.draw(c);
        objectRegistry.drawAll(c, matrixMode, reflectionMode, reflectionGBuffer, false);
    }
    if (keyHeld(GLFW_KEY_1))
        writeTimingLine("Scene::drawScene: | reflectionMode: ", reflectionMode, start);
}

// Tests the boxes afresh against the main camera, because the stored culling verdict may come from
// another view. A lake without a bounding box counts as not shown.
bool Scene::lakeInMainView() const
{
    for (const auto& o : objectRegistry.objects)
        if (o->shader && o->shader->name == "WaterShader" && o->visible && o->active && o->boundingBox &&
            o->boundingBox->intersectsFrustum(*cameras[0]))
            return true;
    return false;
}

void Scene::drawLight(bool reflectionMode, GBuffer* gbuffer, ShadowMap* shadowMap)
{
    const double start = timingStart();
    const Camera* camera = passCamera(reflectionMode);
    // Shadows switched on inside the matrix look have no map until its first shadow view.
    const Camera* shadowCamera = shadowMap ? cameras[2].get() : nullptr;
    drawSunLight(*lights[0], camera, gbuffer, shadowMap, shadowCamera);
    drawPointLights(lights, camera, gbuffer, shadowCamera);
    if (keyHeld(GLFW_KEY_1))
        writeTimingLine("Scene::drawLight: | reflectionMode: ", reflectionMode, start);
}

void Scene::drawTrans(bool reflectionMode)
{
    const double start = timingStart();
    // The light passes turn depth writes off; the flocks need them so that the billboards are
    // tested against their depth.
    glDepthMask(GL_TRUE);
    Camera* camera = passCamera(reflectionMode);

    const std::vector<SceneObject*> flocks = objectRegistry.getObjectsByName(objectNames::kFlockType, true);
    for (size_t i = 0; i < flocks.size(); ++i) {
        if (i == 0)
            flocks[i]->shader->use();
        if (flocks[i]->visible && flocks[i]->active)
            flocks[i]->draw(camera, matrixMode, reflectionMode, false);
    }
    if (!flocks.empty())
        glUseProgram(0);

    glEnable(GL_DEPTH_TEST);
    // Billboards blend, so they are tested against the depth but leave none, or a nearer one drawn
    // first would cut out those behind it.
    glDepthMask(GL_FALSE);
    if (!matrixMode) {
        const std::vector<SceneObject*> boards = objectRegistry.getObjectsByType(objectNames::kBillBoardType, true);
        for (size_t i = 0; i < boards.size(); ++i) {
            // Done before the visibility checks, so a hidden first billboard still makes the
            // program current for the rest, which must use the same one.
            if (i == 0) {
                boards[i]->shader->use();
                glBindVertexArray(boards[i]->model->vao.vao);
            }
            if (!boards[i]->visible || !boards[i]->active)
                continue;
            if (reflectionMode && boards[i]->name == objectNames::kHorizon)
                continue;
            boards[i]->draw(camera, false, reflectionMode, false);
        }
        if (!boards.empty()) {
            glUseProgram(0);
            glBindVertexArray(0);
        }
    }
    if (keyHeld(GLFW_KEY_1))
        writeTimingLine("Scene::drawTrans: | reflectionMode: ", reflectionMode, start);
}
