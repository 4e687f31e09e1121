#pragma once
// The cameras, the lights and the sky, and the per-frame work around the registry's objects:
// the update, and for each view the geometry, light and transparent passes.
#include "gl/Skybox.h"

#include <memory>
#include <vector>

class Camera;
class DirectionalLight;
class PointLight;
class GBuffer;
class Light;
class ShadowMap;

class Scene {
public:
    // Builds the cameras, the lights, the sky and every scene object of the film.
    Scene(int width, int height);
    ~Scene();
    Scene(const Scene&) = delete;
    Scene& operator=(const Scene&) = delete;

    // The timeline, the cameras, the sky, and what follows the burning birds.
    void updateScene(float dt);
    // The opaque objects of one view into the bound G-buffer (or the shadow map).
    void drawScene(bool shadowMode, bool reflectionMode);
    // Every enabled light into the G-buffer's accumulation target.
    void drawLight(bool reflectionMode, GBuffer* gbuffer, ShadowMap* shadowMap);
    // The flocks, then the billboards, over the lit image.
    void drawTrans(bool reflectionMode);
    // Whether the main view, from the state the update left, shows the lake: only then does
    // the mirrored view reach the picture.
    bool lakeInMainView() const;

    std::vector<std::unique_ptr<Camera>> cameras;
    // The sun first, then the point lights; owned through the two holders below.
    std::vector<Light*> lights;
    Skybox skybox;

    // The reflection G-buffer whose lit image the lake shows; set by the frame composition.
    GBuffer* reflectionGBuffer = nullptr;

private:
    void assemble();
    void addTree();
    void addLake();
    void addGrass();
    std::unique_ptr<DirectionalLight> sun;
    std::vector<std::unique_ptr<PointLight>> pointLights;
    Camera* passCamera(bool reflectionMode) const;
    std::vector<Camera*> cameraList() const;
};
