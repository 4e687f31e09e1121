// The lake end to end: a statue standing in the water is rendered from the mirror camera into
// the reflection G-buffer and lit, then the main view with the lake drawn by "WaterShader",
// lit by the sun and read back. The statue must show upside down below the horizon.
#include "app/Manifest.h"
#include "base/math/Camera.h"
#include "base/Globals.h"
#include "gl/GBuffer.h"
#include "gl/MatrixTextures.h"
#include "gl/Model.h"
#include "gl/ModelRegistry.h"
#include "gl/ShaderProgram.h"
#include "gl/ShaderRegistry.h"
#include "gl/TextureRegistry.h"
#include "scene/Lake.h"
#include "scene/PointLight.h"
#include "scene/Quad.h"
#include "scene/SceneObject.h"
#include "tests/support/Capture.h"
#include "tests/support/MatrixTextureSet.h"
#include "tests/support/Readback.h"
#include "tests/support/ShippedAssets.h"
#include "tests/support/SunlitView.h"

#include <epoxy/gl.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <iterator>
#include <memory>
#include <set>

namespace {

constexpr int kWidth = 480;
constexpr int kHeight = 270;

class LakeScene : public SunlitView {
public:
    LakeScene()
        : SunlitView(kWidth, kHeight, 0.5f, 2000.0f), reflection(kWidth, kHeight),
          mirror(60.0f, float(kWidth) / kHeight, 0.5f, 2000.0f, Camera::Mirror, &camera)
    {
        registerMatrixTextures();
        registerFromManifest({"ThreeBitchesTexture0", "WaterBumpmapTexture"}, {"PointLightShader", "WaterShader"},
                             {"threebitches", "sphere"});

        Model* model = modelRegistry.get("threebitches");
        // Standing on the water, its foot at the water level.
        statue = object("ThreeBitches", model, textureRegistry.get("ThreeBitchesTexture0"),
                        vec3(0.0f, waterHeight - model->minY * 7.5f, 0.0f), vec3(7.5f), {0.7f, 0.7f, 0.0f, 0.0f});
        statueTop = statue->position.y + model->maxY * 7.5f;

        lake = makeLake();
        addSky();
        // A fire at the statue's foot, just above the water; off unless a test lights it.
        fire = std::make_unique<PointLight>(vec3(2.0f, waterHeight + 1.5f, 3.0f),
                                            shaderRegistry.get("PointLightShader"), 1.0f, 0.7f, 0.0f);
        fire->update(0.0f);
    }

    // The mirrored view, then the main view with the water, each lit by the sun, as the frame
    // renders them.
    void render()
    {
        camera.dirty = true;  // rebuilt here, so that the mirror follows in the same frame
        camera.update();
        mirror.update();
        // Still ripples, whatever the timer says.
        matrixGlowOffset = vec2(0.0f);
        view(reflection, mirror, false);
        view(main, camera, true);
    }

    // Row and column of a world point in the read-back image (top row first).
    std::pair<int, int> project(const vec3& p) const
    {
        const vec4 clip = camera.viewProjection * vec4(p, 1.0f);
        return {int((clip.x / clip.w * 0.5f + 0.5f) * kWidth), kHeight - 1 - int((clip.y / clip.w * 0.5f + 0.5f) * kHeight)};
    }

    GBuffer& main = gBuffer;
    GBuffer reflection;
    Camera mirror;
    std::unique_ptr<SceneObject> statue;
    float statueTop = 0.0f;
    std::unique_ptr<Quad> lake;
    std::unique_ptr<PointLight> fire;

private:
    void view(GBuffer& target, Camera& viewCamera, bool withWater)
    {
        beginGeometry(target, viewCamera);
        drawObjects({statue.get()}, viewCamera);
        if (withWater) {
            lake->shader->use();
            reflection.setReadUniform(GBuffer::Total, *lake->shader);
            lake->draw(&viewCamera, false, false, false);
        }
        glUseProgram(0);

        lightWithSun(target, *sun, viewCamera, nullptr, nullptr, fire->enabled ? fire.get() : nullptr);
    }
};

int brightness(const uint8_t* p) { return p[0] + p[1] + p[2]; }

} // namespace

TEST(LakeLook, MirrorsTheStatueUpsideDownBelowTheHorizon)
{
    Capture capture;
    LakeScene scene;
    EXPECT_EQ(capture.stderr_(), "");
    aim(scene.camera, vec3(6.0f, 7.0f, 38.0f), vec3(0.0f, 4.0f, 0.0f));
    scene.render();
    EXPECT_EQ(capture.stdout_().find("not found"), std::string::npos) << capture.stdout_();
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
    const Image lit = scene.total();
    saveTestImage("lake_reflection", lit);

    // The statue's head and its mirror image about the water plane.
    const vec3 head(0.0f, scene.statueTop - 1.0f, 0.0f);
    const vec3 mirrored(head.x, 2.0f * waterHeight - head.y, head.z);
    const auto [hx, hy] = scene.project(head);
    const auto [mx, my] = scene.project(mirrored);
    const auto [fx, fy] = scene.project(vec3(0.0f, waterHeight, -1500.0f));  // the far water: the horizon
    ASSERT_TRUE(hx > 0 && hx < kWidth && hy > 0 && hy < kHeight);
    ASSERT_TRUE(mx > 0 && mx < kWidth && my > 0 && my < kHeight);
    EXPECT_LT(hy, fy) << "the statue stands above the horizon";
    EXPECT_GT(my, fy) << "its reflection lies below it";

    // The reflection shows the statue's stone, not the sky mirrored beside it.
    const Image positions = readTexture(scene.main.textures[GBuffer::Position]->id);
    EXPECT_EQ(positions.at(mx, my)[3], 255) << "the lake covers the reflection's place";
    const uint8_t* stone = lit.at(hx, hy);
    const uint8_t* image = lit.at(mx, my);
    const uint8_t* skyBeside = lit.at(mx + kWidth / 4, my);
    auto blueness = [](const uint8_t* p) { return int(p[2]) - int(p[0]); };
    EXPECT_LT(std::abs(blueness(image) - blueness(stone)), std::abs(blueness(skyBeside) - blueness(stone)));
    EXPECT_GT(brightness(image), 60) << "a bright reflection";
    EXPECT_LT(brightness(image), brightness(stone) + 30) << "water gives back a little less than it gets";

    // Looking down steeply the water is darker than toward the horizon (fresnel).
    const uint8_t* near = lit.at(kWidth / 8, kHeight - 3);
    const uint8_t* toHorizon = lit.at(kWidth / 8, fy + 3);
    EXPECT_LT(brightness(near), brightness(toHorizon));

    // From high above, as the flights pass over the lake, for the eye.
    aim(scene.camera, vec3(-30.0f, 30.0f, 45.0f), vec3(0.0f, 2.0f, 0.0f));
    scene.render();
    saveTestImage("lake_reflection_above", scene.total());
}

TEST(LakeLook, ShowsTheMirroredImageAsItIsUnderAnySunWhileTheSkyTakesTheSunsTint)
{
    LakeScene scene;
    aim(scene.camera, vec3(6.0f, 7.0f, 38.0f), vec3(0.0f, 4.0f, 0.0f));
    // The mirrored view has had its light pass; a second one over the water would darken and
    // tint the reflection once more. The fire by the statue lights both views; it must add
    // nothing to the water either. The sky's expected share of its colour is given per channel:
    // clouds and haze take the sun's colour as it is, the open blue sky keeps more of its blue
    // under a warm sun (up to the second share), never more than the sun's strength.
    struct Sun {
        const char* name;
        vec3 color;
        float intensity;
        vec3 skyShare;
        vec3 openSkyShare;
    } suns[] = {{"dim blue night sun", vec3(0.0f, 0.0f, 0.8f), 0.3f, vec3(0.06f, 0.08f, 0.24f),
                 vec3(0.06f, 0.08f, 0.24f)},
                {"orange dusk sun", vec3(1.0f, 0.7f, 0.0f), 0.8f, vec3(0.8f, 0.56f, 0.16f),
                 vec3(0.8f, 0.728f, 0.56f)}};
    for (const Sun& sun : suns) {
        SCOPED_TRACE(sun.name);
        scene.sun->color = sun.color;
        scene.sun->intensity = sun.intensity;
        Image lit[2];
        for (const bool fireLit : {false, true}) {
            SCOPED_TRACE(fireLit ? "with the fire" : "without the fire");
            scene.fire->enabled = fireLit;
            scene.render();
            lit[fireLit] = scene.total();
            const Image colour = readTexture(scene.main.textures[GBuffer::Diffuse]->id);
            const std::vector<float> positions = readTextureFloats(scene.main.textures[GBuffer::Position]->id);
            const std::vector<float> normals = readTextureFloats(scene.main.textures[GBuffer::Normal]->id);
            int water = 0, waterChanged = 0, sky = 0, skyWrong = 0, skyKeptBlue = 0, brightened = 0;
            for (int y = 0; y < kHeight; ++y)
                for (int x = 0; x < kWidth; ++x) {
                    const size_t i = (size_t(y) * kWidth + size_t(x)) * 4;
                    if (normals[i] != 0.0f || normals[i + 1] != 0.0f || normals[i + 2] != 0.0f) {
                        // The statue, which the light pass shades.
                        brightened += fireLit && brightness(lit[1].at(x, y)) > brightness(lit[0].at(x, y)) + 30;
                        continue;
                    }
                    const bool onWater = positions[i + 3] == 1.0f && std::abs(positions[i + 1] - waterHeight) < 1e-3f;
                    const bool inSky = positions[i + 3] == 0.0f;
                    ASSERT_TRUE(onWater || inSky) << "only the water and the sky go unshaded, at " << x << ", " << y;
                    for (int c = 0; c < 3; ++c) {
                        const int shown = lit[fireLit].at(x, y)[c];
                        const int given = colour.at(x, y)[c];
                        if (onWater && shown != given) {
                            ++waterChanged;
                            break;
                        }
                        const float least = given * std::min(sun.skyShare[c], sun.openSkyShare[c]);
                        const float most = given * std::max(sun.skyShare[c], sun.openSkyShare[c]);
                        if (inSky && (shown < least - 1.5f || shown > most + 1.5f)) {
                            ++skyWrong;
                            break;
                        }
                    }
                    skyKeptBlue += inSky && lit[fireLit].at(x, y)[2] > colour.at(x, y)[2] * sun.skyShare[2] + 8.0f;
                    water += onWater;
                    sky += inSky;
                }
            EXPECT_GT(water, kWidth * kHeight / 4) << "the lake fills the lower part of the picture";
            EXPECT_EQ(waterChanged, 0) << "the reflection reaches the picture as the mirrored view lit it";
            EXPECT_GT(sky, kWidth * kHeight / 4);
            EXPECT_EQ(skyWrong, 0) << "the sky takes the sun's colour";
            if (sun.color.x > 0.5f) {
                EXPECT_GT(skyKeptBlue, sky / 4) << "the open sky stays blue under a warm sun, not olive";
            } else {
                EXPECT_EQ(skyKeptBlue, 0);
            }
            if (fireLit) {
                EXPECT_GT(brightened, 100) << "the fire does shine, on the statue";
            }
        }
        saveTestImage(std::string("lake_under_") + (sun.color.x > 0.5f ? "dusk" : "night"), lit[1]);
    }
    scene.fire->enabled = false;
}

TEST(LakeLook, ShowsGlyphsInsteadOfTheStaleMirrorInTheMatrixLook)
{
    LakeScene scene;
    // Plain green glyph frames for this test, whichever frames other tests registered.
    const float green[4] = {0.0f, 1.0f, 0.0f, 1.0f};
    Texture glyphs(green, 1, 1, 5, GL_TEXTURE_2D, "matrix", "GreenGlyphs", GL_RGBA8, GL_RGBA, GL_REPEAT, GL_NEAREST,
                   GL_NEAREST, false);
    Texture glow(green, 1, 1, 6, GL_TEXTURE_2D, "matrixGlow", "GreenGlow", GL_RGBA8, GL_RGBA, GL_REPEAT, GL_NEAREST,
                 GL_NEAREST, false);
    Texture* savedFrames[4];
    Texture* savedGlows[2];
    std::copy(std::begin(matrixTextures), std::end(matrixTextures), savedFrames);
    std::copy(std::begin(matrixGlowTextures), std::end(matrixGlowTextures), savedGlows);
    std::fill(std::begin(matrixTextures), std::end(matrixTextures), &glyphs);
    std::fill(std::begin(matrixGlowTextures), std::end(matrixGlowTextures), &glow);
    aim(scene.camera, vec3(6.0f, 7.0f, 38.0f), vec3(0.0f, 4.0f, 0.0f));
    scene.render();
    const Image mirrored = scene.total();

    scene.main.bindForGeometryPass();
    scene.lake->shader->use();
    scene.reflection.setReadUniform(GBuffer::Total, *scene.lake->shader);
    scene.lake->draw(&scene.camera, true, false, false);
    glUseProgram(0);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    const Image diffuse = readTexture(scene.main.textures[GBuffer::Diffuse]->id);
    // The stand-in glyph frames are plain green: the water shows the glyphs' green, not the
    // blue of the mirrored sky.
    const uint8_t* water = diffuse.at(kWidth / 2, kHeight - 10);
    EXPECT_GT(water[1], 100);
    EXPECT_GT(water[1], 4 * water[0]);
    EXPECT_GT(water[1], 2 * water[2]);
    EXPECT_NE(brightness(mirrored.at(kWidth / 2, kHeight - 10)), 0);
    std::copy(std::begin(savedFrames), std::end(savedFrames), matrixTextures);
    std::copy(std::begin(savedGlows), std::end(savedGlows), matrixGlowTextures);
}
