#pragma once
// A small sunlit view for the tests that render a few objects as the frame does: a G-buffer,
// a camera of the scene's lens, the scene's sun at full strength and, when asked for, the sky.
// The geometry pass starts over the sky; the objects draw with the shipped object program; the
// light pass is the frame's own (tests/support/SunPass.h).
#include "base/math/Camera.h"
#include "base/Globals.h"
#include "gl/GBuffer.h"
#include "gl/Model.h"
#include "gl/ShaderRegistry.h"
#include "gl/Skybox.h"
#include "scene/DirectionalLight.h"
#include "scene/PointLight.h"
#include "scene/SceneObject.h"
#include "tests/support/Readback.h"
#include "tests/support/ShippedAssets.h"
#include "tests/support/SunPass.h"

#include <epoxy/gl.h>

#include <initializer_list>
#include <memory>
#include <string>

class SunlitView {
public:
    // Shading coefficients of an object: ambient, diffuse, specular, hardness.
    struct Material {
        float ambient, diffuse, specular, hardness;
    };

    SunlitView(int width, int height, float near = 0.1f, float far = 400.0f)
        : gBuffer(width, height),
          camera(60.0f, float(width) / float(height), near, far, Camera::Ordinary, nullptr)
    {
        registerPrograms({"ObjectShader", "DirectionalLightShader"});
        screenWidth = static_cast<uint32_t>(width);
        screenHeight = static_cast<uint32_t>(height);
        sun = std::make_unique<DirectionalLight>(shaderRegistry.get("DirectionalLightShader"), sunTravel);
        sun->intensity = 1.0f;
    }

    void addSky()
    {
        registerPrograms({"SkyboxShader"});
        sky = std::make_unique<Skybox>("resources/textures/skyboxgood/", shaderRegistry.get("SkyboxShader"));
    }

    // An object of the object program, placed and updated.
    static std::unique_ptr<SceneObject> object(const std::string& name, Model* model, Texture* texture,
                                               const vec3& position, const vec3& scale, const Material& m)
    {
        auto o = std::make_unique<SceneObject>(name, "Object", shaderRegistry.get("ObjectShader"), nullptr, m.ambient,
                                               m.diffuse, m.specular, m.hardness, model, true, true);
        o->addTexture(texture);
        o->position = position;
        o->scale = scale;
        o->update(0.0f);
        return o;
    }

    // Empty targets ("nothing here" to the lights), then the sky when there is one.
    void beginGeometry() { beginGeometry(gBuffer, camera); }
    void beginGeometry(GBuffer& target, const Camera& view)
    {
        if (sky)
            sky->update(view);
        glClearColor(0.0f, 0.0f, 0.0f, 0.0f);
        target.bindForGeometryPass();
        if (sky)
            sky->draw(view);
    }

    // Objects of the object program, as the registry draws them.
    static void drawObjects(std::initializer_list<SceneObject*> objects, const Camera& view, bool matrixLook = false,
                            bool shadowMode = false)
    {
        shaderRegistry.get("ObjectShader")->use();
        for (SceneObject* o : objects) {
            glBindVertexArray(o->model->vao.vao);
            o->draw(&view, matrixLook, false, shadowMode);
        }
        glBindVertexArray(0);
        glUseProgram(0);
    }

    // The sun over the G-buffer, and the point light when one is given.
    void light(PointLight* pointLight = nullptr) { lightWithSun(gBuffer, *sun, camera, nullptr, nullptr, pointLight); }

    Image total() const { return readTexture(gBuffer.textures[GBuffer::Total]->id); }

    const vec3 sunTravel = normalize(vec3(0.4f, -0.7f, -0.5f));
    GBuffer gBuffer;
    Camera camera;
    std::unique_ptr<DirectionalLight> sun;
    std::unique_ptr<Skybox> sky;

private:
    static void registerPrograms(std::initializer_list<const char*> names)
    {
        for (const char* name : names)
            if (!shaderRegistry.programs.count(name))
                registerFromManifest({}, {name}, {});
    }
};
