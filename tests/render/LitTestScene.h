#pragma once
// A small sunlit scene for the post-processing tests: a flat ground slab (top at y = 0), the
// statue standing on it and a sphere resting on it, rendered into a G-buffer with the shipped
// programs, shadowed from a sun camera built like the scene's, and lit by the sun. The main
// camera has the scene's lens (60 degrees, near 0.1, far 400).
#include "base/math/Camera.h"
#include "base/Globals.h"
#include "gl/GBuffer.h"
#include "gl/Model.h"
#include "gl/ModelRegistry.h"
#include "gl/ShaderRegistry.h"
#include "gl/TextureRegistry.h"
#include "render/ShadowMap.h"
#include "scene/SceneObject.h"
#include "tests/support/Capture.h"
#include "tests/support/MatrixTextureSet.h"
#include "tests/support/Readback.h"
#include "tests/support/ShippedAssets.h"
#include "tests/support/SunlitView.h"

#include <epoxy/gl.h>

#include <memory>
#include <vector>

class LitTestScene : public SunlitView {
public:
    static constexpr float kSphereRadius = 3.0f;

    LitTestScene(int width, int height) : SunlitView(width, height), sunCamera(60.0f, 1.0f, 20.0f, 160.0f, Camera::Fixed, nullptr)
    {
        {
            Capture quiet;
            registerFromManifest({"ThreeBitchesTexture0", "MatrixTexture00", "MatrixTexture01", "MatrixTexture02",
                                  "MatrixTexture03", "MatrixGlowTexture00", "MatrixGlowTexture01"},
                                 {}, {"cube", "sphere", "threebitches"});
            registerMatrixTextures();
        }

        const vec4 grass(0.30f, 0.52f, 0.22f, 1.0f);
        const vec4 stone(0.75f, 0.72f, 0.68f, 1.0f);
        groundColour = std::make_unique<Texture>(&grass.x, 1, 1, 0, GL_TEXTURE_2D, "diffuse", "TestGround", GL_RGBA32F,
                                                 GL_RGBA, GL_REPEAT, GL_NEAREST, GL_NEAREST, false);
        sphereColour = std::make_unique<Texture>(&stone.x, 1, 1, 0, GL_TEXTURE_2D, "diffuse", "TestStone", GL_RGBA32F,
                                                 GL_RGBA, GL_REPEAT, GL_NEAREST, GL_NEAREST, false);

        const Material material{0.7f, 0.8f, 0.2f, 3.0f};
        ground = object("Ground", modelRegistry.get("cube"), groundColour.get(), vec3(0.0f, -1.0f, 0.0f),
                        vec3(40.0f, 1.0f, 40.0f), material);
        statue = object("ThreeBitches", modelRegistry.get("threebitches"), textureRegistry.get("ThreeBitchesTexture0"),
                        statuePosition, vec3(7.5f), material);
        sphere = object("Sphere", modelRegistry.get("sphere"), sphereColour.get(), sphereCentre, vec3(kSphereRadius),
                        material);

        // The scene's sun camera: fixed, 100 units back along the light, looking at the origin.
        sunCamera.setView(lookAt(sunTravel * -100.0f, vec3(0.0f), vec3(0.0f, 1.0f, 0.0f)));

        // Across the light, from above: the shadows fall sideways in the picture.
        aim(camera, vec3(31.0f, 22.0f, 25.0f), vec3(0.0f, 2.0f, 0.0f));
    }

    // The objects into the G-buffer, as the main view's geometry pass does (no sky).
    void geometryPass()
    {
        beginGeometry();
        glEnable(GL_DEPTH_TEST);  // as the sky leaves it in the frame
        drawObjects({ground.get(), statue.get(), sphere.get()}, camera);
    }

    // The shadow view at its place in the frame.
    void shadowView(std::unique_ptr<ShadowMap>& map)
    {
        renderShadowView(map, [this] { drawObjects({ground.get(), statue.get(), sphere.get()}, sunCamera, false, true); });
    }

    // The sun into "total", with the shadow map bound as the light pass binds it.
    void lightPass(ShadowMap* map)
    {
        lightWithSun(gBuffer, *sun, camera, &sunCamera, map);
    }

    // World positions of the G-buffer, top row first (the 16-bit float target read as floats).
    std::vector<vec4> positions() const { return readFloats(GBuffer::Position); }
    std::vector<vec4> normals() const { return readFloats(GBuffer::Normal); }

    const vec3 statuePosition{-10.0f, 0.0f, 6.0f};
    const vec3 sphereCentre{8.0f, kSphereRadius, 4.0f};

    Camera sunCamera;
    std::unique_ptr<Texture> groundColour;
    std::unique_ptr<Texture> sphereColour;
    std::unique_ptr<SceneObject> ground;
    std::unique_ptr<SceneObject> statue;
    std::unique_ptr<SceneObject> sphere;

private:
    std::vector<vec4> readFloats(int index) const
    {
        const Texture& t = *gBuffer.textures[size_t(index)];
        std::vector<vec4> bottomUp(size_t(t.width) * t.height);
        glBindTexture(GL_TEXTURE_2D, t.id);
        glGetTexImage(GL_TEXTURE_2D, 0, GL_RGBA, GL_FLOAT, bottomUp.data());
        glBindTexture(GL_TEXTURE_2D, 0);
        std::vector<vec4> topDown(bottomUp.size());
        for (uint32_t y = 0; y < t.height; ++y)
            for (uint32_t x = 0; x < t.width; ++x)
                topDown[size_t(y) * t.width + x] = bottomUp[size_t(t.height - 1 - y) * t.width + x];
        return topDown;
    }
};
