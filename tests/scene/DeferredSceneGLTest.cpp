// A small deferred scene rendered end to end: the nest and the statue written into a
// G-buffer over the sky, lit by the sun and one point light, read back and saved.
#include "app/Manifest.h"
#include "base/math/Camera.h"
#include "base/Globals.h"
#include "gl/GBuffer.h"
#include "gl/ModelRegistry.h"
#include "gl/ShaderRegistry.h"
#include "gl/TextureRegistry.h"
#include "scene/PointLight.h"
#include "scene/SceneObject.h"
#include "tests/support/Capture.h"
#include "tests/support/MatrixTextureSet.h"
#include "tests/support/Readback.h"
#include "tests/support/ShippedAssets.h"
#include "tests/support/SunlitView.h"

#include <epoxy/gl.h>
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <set>

namespace {

constexpr int kWidth = 480;
constexpr int kHeight = 270;

class DeferredScene : public SunlitView {
public:
    DeferredScene() : SunlitView(kWidth, kHeight, 0.5f)
    {
        registerFromManifest({"BirdsNestTexture", "ThreeBitchesTexture0", "MatrixTexture00", "MatrixTexture01",
                              "MatrixTexture02", "MatrixTexture03", "MatrixGlowTexture00", "MatrixGlowTexture01"},
                             {"PointLightShader"}, {"birdsnest", "threebitches", "sphere"});
        registerMatrixTextures();

        nest = object("BirdsNest", modelRegistry.get("birdsnest"), textureRegistry.get("BirdsNestTexture"),
                      vec3(14.4937f, 2.1922f, -38.6797f), vec3(4.5f), {0.7f, 0.7f, 0.7f, 3.0f});
        statue = object("ThreeBitches", modelRegistry.get("threebitches"), textureRegistry.get("ThreeBitchesTexture0"),
                        vec3(-45.0f, 5.6f, 26.0f), vec3(7.5f), {0.7f, 0.7f, 0.0f, 0.0f});
        addSky();
        fire = std::make_unique<PointLight>(vec3(-49.5f, 12.0f, 28.5f), shaderRegistry.get("PointLightShader"), 1.0f,
                                            0.7f, 0.0f);
        fire->enabled = true;
        fire->update(0.0f);
    }

    // Geometry pass, then the lights, as the frame does it.
    void render(bool withPointLight)
    {
        beginGeometry();
        drawObjects({nest.get(), statue.get()}, camera);
        light(withPointLight ? fire.get() : nullptr);
    }

    std::unique_ptr<SceneObject> nest;
    std::unique_ptr<SceneObject> statue;
    std::unique_ptr<PointLight> fire;
};

int brightness(const uint8_t* p) { return p[0] + p[1] + p[2]; }

} // namespace

TEST(DeferredScene, NestAndStatueStandLitUnderTheSky)
{
    Capture capture;
    DeferredScene scene;
    EXPECT_EQ(capture.stderr_(), "") << "every resource of the scene loads";

    // From the west: the statue on the left, the nest far off on the right.
    aim(scene.camera, vec3(-75.0f, 16.0f, 10.0f), vec3(-10.0f, 12.0f, 0.0f));
    scene.render(true);
    const Image lit = scene.total();
    saveTestImage("deferred_scene", lit);

    // Sky where nothing stands: the top rows are bright and blue-leaning.
    const uint8_t* skyPixel = lit.at(kWidth / 2, 3);
    EXPECT_GT(brightness(skyPixel), 200);
    EXPECT_GE(skyPixel[2], skyPixel[0]);

    // The statue and the nest stand where they are placed, lit, not showing sky.
    const auto [sx, sy] = projectToPixel(scene.camera, vec3(-45.0f, 5.6f + 0.7f * 7.5f, 26.0f), kWidth, kHeight);
    const auto [nx, ny] = projectToPixel(scene.camera, vec3(14.4937f, 2.1922f + 3.0f * 4.5f, -38.6797f), kWidth, kHeight);
    ASSERT_TRUE(sx > 0 && sx < kWidth && sy > 0 && sy < kHeight);
    ASSERT_TRUE(nx > 0 && nx < kWidth && ny > 0 && ny < kHeight);
    const Image positions = readTexture(scene.gBuffer.textures[GBuffer::Position]->id);
    EXPECT_EQ(positions.at(sx, sy)[3], 255) << "statue geometry at its place";
    EXPECT_EQ(positions.at(nx, ny)[3], 255) << "nest geometry at its place";
    EXPECT_GT(brightness(lit.at(sx, sy)), 60) << "the statue is lit";
    EXPECT_GT(brightness(lit.at(nx, ny)), 15) << "the nest is lit";

    // Without the fire's point light the statue is darker near it, and what it adds is orange.
    scene.render(false);
    const Image unlit = scene.total();
    long gainRed = 0, gainBlue = 0;
    int best = 0, bestX = 0, bestY = 0;
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x) {
            const int red = lit.at(x, y)[0] - unlit.at(x, y)[0];
            gainRed += red;
            gainBlue += lit.at(x, y)[2] - unlit.at(x, y)[2];
            if (red > best) {
                best = red;
                bestX = x;
                bestY = y;
            }
        }
    const auto [lx, ly] = projectToPixel(scene.camera, scene.fire->position, kWidth, kHeight);
    EXPECT_GT(gainRed, 2000) << "the point light adds light";
    EXPECT_GT(gainRed, 3 * gainBlue) << "orange light";
    EXPECT_LT(std::hypot(bestX - lx, bestY - ly), 60.0) << "brightest near the light";

    // A close look at the nest, for the eye.
    aim(scene.camera, vec3(40.0f, 24.0f, -18.0f), vec3(14.5f, 17.0f, -38.7f));
    scene.render(true);
    saveTestImage("deferred_scene_nest", scene.total());
}

TEST(DeferredScene, AFireWhoseReachPassesTheFarPlaneStillLightsWhatStandsInIt)
{
    Capture capture;
    DeferredScene scene;
    // Straight at the fire, with the far plane 2.5 units short of the far edge of the light's
    // volume (7 units round the fire, 32 units off): the volume's far side lies partly beyond it.
    const vec3 eye(-75.0f, 16.0f, 10.0f);
    const float reach = std::sqrt(dot(scene.fire->position - eye, scene.fire->position - eye)) + 7.0f;
    const auto redGain = [&](float far) {
        scene.camera = Camera(60.0f, float(kWidth) / float(kHeight), 0.5f, far, Camera::Ordinary, nullptr);
        aim(scene.camera, eye, scene.fire->position);
        scene.render(true);
        const Image lit = scene.total();
        scene.render(false);
        const Image unlit = scene.total();
        long gain = 0;
        for (int y = 0; y < kHeight; ++y)
            for (int x = 0; x < kWidth; ++x)
                gain += lit.at(x, y)[0] - unlit.at(x, y)[0];
        return gain;
    };
    const long farAway = redGain(400.0f);
    const long cut = redGain(reach - 2.5f);
    EXPECT_GT(farAway, 2000) << "the fire lights the statue";
    EXPECT_GT(cut, farAway * 9 / 10) << "light lost where its volume passes the far plane";
}
