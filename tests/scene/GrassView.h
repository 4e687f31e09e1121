#pragma once
// One view of the grass as the frame renders it: the geometry pass into a G-buffer (optionally
// over the sky and with a stand-in lake drawn first, as the registry's order has it), then the
// sun's light pass; the targets are read back as bytes or as world positions.
#include "app/Manifest.h"
#include "base/math/Camera.h"
#include "gl/GBuffer.h"
#include "gl/ShaderRegistry.h"
#include "gl/Skybox.h"
#include "gl/Texture.h"
#include "scene/DirectionalLight.h"
#include "scene/Grass.h"
#include "scene/Quad.h"
#include "tests/support/Capture.h"
#include "tests/support/Readback.h"
#include "tests/support/SceneCamera.h"
#include "tests/support/SunPass.h"

#include <epoxy/gl.h>

#include <memory>
#include <vector>

// A camera at eye looking at a point, no roll.
inline Camera aimedCamera(int width, int height, const vec3& eye, const vec3& at)
{
    const vec3 d = normalize(at - eye);
    return sceneCamera(width, height, eye + d, std::atan2(d.x, d.z), std::asin(d.y));
}

// World position (xyz) and coverage (w) of one G-buffer pixel.
struct PositionImage {
    int width = 0, height = 0;
    std::vector<vec4> texels;  // bottom row first, as GL stores them
    const vec4& at(int x, int yFromBottom) const { return texels[size_t(yFromBottom) * size_t(width) + size_t(x)]; }
};

class GrassView {
public:
    GrassView(int width, int height) : gBuffer(width, height)
    {
        const Capture quiet;
        for (const ShaderRow& r : shaderManifest())
            if (r.name == "DirectionalLightShader" || r.name == "SkyboxShader" || r.name == "ObjectShader")
                shaderRegistry.add(r.basePath, r.name, r.hasGeometry, r.hasTessControl, r.hasTessEvaluation,
                                   r.transformFeedback);
        sun = std::make_unique<DirectionalLight>(shaderRegistry.get("DirectionalLightShader"),
                                                 normalize(vec3(0.4f, -0.7f, -0.5f)));
    }

    void addSky()
    {
        sky = std::make_unique<Skybox>("resources/textures/skyboxgood/", shaderRegistry.get("SkyboxShader"));
    }

    // A flat blue-grey quad at the water height in place of the lake's own program.
    void addLakeStandIn(float height)
    {
        const float texel[4] = {0.22f, 0.32f, 0.42f, 1.0f};
        lakeTexture = std::make_unique<Texture>(texel, 1, 1, 0, GL_TEXTURE_2D, "diffuse", "LakeStandIn", GL_RGBA32F,
                                                GL_RGBA, GL_REPEAT, GL_NEAREST, GL_NEAREST, false);
        lake = std::make_unique<Quad>(-800.0f, 800.0f, height, height, -800.0f, 800.0f, -50.0f, 50.0f, -50.0f, 50.0f,
                                      shaderRegistry.get("ObjectShader"), 0.9f, 0.0f, 0.2f, 50.0f, true, false);
        lake->addTexture(lakeTexture.get());
        lake->matrixUniforms = false;
        lake->update(0.0f);
    }

    // The geometry pass of one view: cull, sky, lake, grass, with the frame's state.
    void geometry(Grass& grass, Camera& camera, bool matrixLook, bool reflectionMode, bool shadowMode)
    {
        glEnable(GL_DEPTH_TEST);
        glDepthMask(GL_TRUE);
        glDepthFunc(GL_LESS);
        glEnable(GL_CULL_FACE);
        glCullFace(GL_BACK);
        glClearColor(0.0f, 0.0f, 0.0f, 0.0f);
        gBuffer.bindForGeometryPass();
        if (!shadowMode) {
            grass.cull(camera);
            if (sky) {
                sky->update(camera);
                sky->draw(camera);
            }
        }
        if (lake && !reflectionMode && !shadowMode) {
            ShaderProgram& objects = *shaderRegistry.get("ObjectShader");
            objects.use();
            objects.setUniform("modelMatrix", lake->modelMatrix);
            objects.setUniform("shadowMode", false);
            lake->draw(&camera, matrixLook, false, false);
            glUseProgram(0);
        }
        grass.draw(&camera, matrixLook, reflectionMode, shadowMode);
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
    }

    // The sun's pass over the G-buffer, restoring the frame's state afterwards.
    void light(Camera& camera, float intensity = 1.0f)
    {
        sun->intensity = intensity;
        lightWithSun(gBuffer, *sun, camera);
    }

    Image target(GBuffer::Index index) const { return readTexture(gBuffer.textures[index]->id); }

    PositionImage positions() const
    {
        PositionImage image;
        image.width = gBuffer.width;
        image.height = gBuffer.height;
        image.texels.resize(size_t(image.width) * size_t(image.height));
        glBindTexture(GL_TEXTURE_2D, gBuffer.textures[GBuffer::Position]->id);
        glPixelStorei(GL_PACK_ALIGNMENT, 4);
        glGetTexImage(GL_TEXTURE_2D, 0, GL_RGBA, GL_FLOAT, image.texels.data());
        glBindTexture(GL_TEXTURE_2D, 0);
        return image;
    }

    GBuffer gBuffer;
    std::unique_ptr<DirectionalLight> sun;
    std::unique_ptr<Skybox> sky;
    std::unique_ptr<Texture> lakeTexture;
    std::unique_ptr<Quad> lake;
};
