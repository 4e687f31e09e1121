// The BillBoard object: construction, the animation rule, which texture it binds and what its
// draw sets and leaves behind. What the quad looks like is in BillBoardShaderGLTest.cpp.
#include "base/Globals.h"
#include "base/Rand.h"
#include "scene/BillBoard.h"
#include "tests/scene/BillBoardSupport.h"
#include "tests/support/OffscreenTarget.h"

#include <glm/gtc/type_ptr.hpp>
#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

// Builds billboards, mostly through makeFire, and checks them from two sides. The plain tests
// construct one, overwrite public fields such as currentFrame, then call update or
// bindFrameTexture and compare fields or texture bindings. The fixture tests draw into a small
// offscreen target and read pixels, uniforms and blend state back from GL. The GL context, the
// registered program, the random sequence and waterHeight are shared state, so tests reseed,
// restore or reset what they depend on. Before a draw a billboard needs a texture added and one
// update to place it.
const vec3 kFirePosition(-48.6985f, 17.5f, 26.133f);

// A fire of the statue as the scene makes it, with the given frame count.
std::unique_ptr<BillBoard> makeFire(uint32_t frameCount)
{
    // With more than one frame the constructor takes its start frame from the shared random
    // sequence, so a test that needs a known frame must overwrite currentFrame afterwards.
    return std::make_unique<BillBoard>("BillBoardFireThreeBitches0", "BillBoard", kFirePosition, 1.5f, 3.0f,
                                       registerBillBoardResources(), frameCount, 0.1f, false, 0.1f, 0.8f, 0.8f, 3.0f,
                                       vec4(1.0f));
}

// GL answers the binding query for the active unit only, so this switches units and leaves the
// queried one active. The caller's next glBindTexture therefore acts on that unit.
GLuint boundOnUnit(int unit)
{
    glActiveTexture(GL_TEXTURE0 + GLenum(unit));
    GLint name = 0;
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &name);
    return GLuint(name);
}

} // namespace

TEST(BillBoard, StandsOnThePointModelWithItsSizeAsScaleAndNoTextureOrMaterialUniforms)
{
    const vec4 glow(1.0f, 0.7f, 0.0f, 0.3f);
    BillBoard light("BillBoardLight0", "BillBoard", vec3(1.0f, 2.0f, 3.0f), 3.0f, 4.0f,
                    registerBillBoardResources(), 1, 0.25f, true, 0.1f, 0.8f, 0.7f, 3.0f, glow);
    EXPECT_EQ(light.model, modelRegistry.get("billboard"));
    EXPECT_EQ(light.model->vao.vertexCount, 1);
    EXPECT_FALSE(light.boundingBox) << "billboards are never culled";
    EXPECT_FALSE(light.textureUniforms);
    EXPECT_FALSE(light.materialUniforms);
    EXPECT_EQ(light.specularCoefficient, 0.7f);
    EXPECT_EQ(light.color, glow);
    EXPECT_EQ(light.alphaDiscardFactor, 0.25f);
    EXPECT_TRUE(light.useLightIntensity);
    // Width 3 and height 4 become x and y; z stays 1.
    EXPECT_EQ(light.scale, vec3(3.0f, 4.0f, 1.0f));
    EXPECT_TRUE(light.dirty);

    // The first update places the point: the model matrix carries the position.
    light.update(0.0f);
    EXPECT_FALSE(light.dirty);
    // Multiplying the origin picks out the translation alone, so the 3 by 4 scale cannot affect
    // the result.
    EXPECT_EQ(light.modelMatrix * vec4(0.0f, 0.0f, 0.0f, 1.0f), vec4(1.0f, 2.0f, 3.0f, 1.0f));
}

TEST(BillBoard, StillBillBoardDrawsNoRandomNumber)
{
    for (uint32_t frames : {0u, 1u}) {
        SCOPED_TRACE(frames);
        seedDemoRand(4242);
        // The same seed is used twice: first to note the number that comes first, then to build
        // the billboard and draw again. Equal numbers mean construction consumed none.
        const int expected = demoRandRaw();
        seedDemoRand(4242);
        auto still = makeFire(frames);
        EXPECT_EQ(demoRandRaw(), expected) << "the shared sequence is where it was";
        EXPECT_EQ(still->currentFrame, 0.0f);
    }
}

TEST(BillBoard, AnimatedBillBoardStartsAtTheNextRandomNumberSpreadOverItsFrames)
{
    for (unsigned seed = 1; seed <= 200; ++seed) {
        seedDemoRand(seed);
        // r is the number the constructor is expected to consume and after is the one following
        // it. Had construction drawn twice or not at all, the last check of the loop would see a
        // different number.
        const int r = demoRand();
        const int after = demoRandRaw();
        seedDemoRand(seed);
        auto fire = makeFire(160);
        ASSERT_FLOAT_EQ(fire->currentFrame, float(r) / 32767.0f * 160.0f) << "seed " << seed;
        ASSERT_GE(fire->currentFrame, 0.0f);
        // The upper bound is inclusive: r = 32767 gives exactly 160, one past the last frame
        // index. The first update then restarts it at 0, which the animation cases cover.
        ASSERT_LE(fire->currentFrame, 160.0f);
        ASSERT_EQ(demoRandRaw(), after) << "exactly one draw, seed " << seed;
    }
}

TEST(BillBoard, AnimationAdvancesAtOneHundredFramesPerSecondAndRestartsAtZero)
{
    struct Case {
        const char* label;
        uint32_t frames;
        float start, dt, expected;
    };
    // Expected values follow start + dt * 100: 10 + 5 = 15, and 158 + 1.5 = 159.5 stays. 159.5 + 1
    // = 160.5 and 0.5 - 1 = -0.5 both leave the range and give 0. Counts of 0 and 1 ignore dt.
    const Case cases[] = {
        {"steps", 160, 10.0f, 0.05f, 15.0f},
        {"just below the end", 160, 158.0f, 0.015f, 159.5f},
        {"reaching 160.5 restarts, the overshoot dropped", 160, 159.5f, 0.01f, 0.0f},
        {"a start equal to the frame count restarts on the first update", 160, 160.0f, 0.0f, 0.0f},
        {"backwards above 0", 160, 5.0f, -0.02f, 3.0f},
        {"backwards below 0 restarts", 160, 0.5f, -0.01f, 0.0f},
        {"still: one frame", 1, 2.5f, 0.5f, 2.5f},
        {"still: no frames", 0, 0.0f, 3.0f, 0.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        auto fire = makeFire(c.frames);
        fire->currentFrame = c.start;
        fire->update(c.dt);
        EXPECT_NEAR(fire->currentFrame, c.expected, 1e-4f);
    }
}

TEST(BillBoard, BindsTheTextureOfTheTruncatedFrameOnItsUnit)
{
    constexpr int kUnit = 3;
    // Owns the textures for the whole test; each billboard in the loop is handed raw pointers to
    // them.
    std::vector<std::unique_ptr<Texture>> frames;
    for (int i = 0; i < 40; ++i)
        frames.push_back(texelTexture({vec4(float(i) / 40.0f)}, 1, 1, kUnit));
    struct Case {
        const char* label;
        uint32_t frameCount;
        float currentFrame;
        size_t texture;
    };
    // Only 40 textures exist for a frame count of 160, so the animated cases stay below frame 40.
    const Case cases[] = {
        {"37.9 shows frame 37", 160, 37.9f, 37},
        {"the start", 160, 0.2f, 0},
        {"the last texture", 160, 39.999f, 39},
        {"a still picture shows texture 0", 1, 37.9f, 0},
        {"no frames shows texture 0", 0, 12.0f, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        auto fire = makeFire(c.frameCount);
        for (auto& frame : frames)
            fire->addTexture(frame.get());
        fire->currentFrame = c.currentFrame;
        // Starts from another unit, so finding kUnit active afterwards shows that bindFrameTexture
        // switched to it.
        glActiveTexture(GL_TEXTURE0);
        fire->bindFrameTexture();
        GLint active = 0;
        glGetIntegerv(GL_ACTIVE_TEXTURE, &active);
        EXPECT_EQ(active, GL_TEXTURE0 + kUnit) << "its unit is left active";
        EXPECT_EQ(boundOnUnit(kUnit), frames[c.texture]->id);
        // Clears kUnit, still active after boundOnUnit, so the next case cannot pass on a leftover
        // binding.
        glBindTexture(GL_TEXTURE_2D, 0);
        glActiveTexture(GL_TEXTURE0);
    }
}

namespace {

// A billboard in front of a fixed camera, its program current and its point's vertex array bound,
// as the transparent pass leaves them.
class BillBoardDraw : public ::testing::Test {
protected:
    // A failed program check ends the setup and gtest skips the test body, though TearDown still
    // runs.
    void SetUp() override
    {
        program = registerBillBoardResources();
        ASSERT_TRUE(program->valid);
        texture = texelTexture({vec4(1.0f, 0.5f, 0.25f, 1.0f)}, 1, 1);
        fire = makeFire(160);
        fire->addTexture(texture.get());
        // Replaces the random start with 0, because only one texture is added. The zero-length
        // update then builds the model matrix without moving the frame.
        fire->currentFrame = 0.0f;
        fire->update(0.0f);
        aimCamera(camera, kFirePosition + vec3(2.0f, 1.0f, 6.0f), kFirePosition);
        target.bindAndClear(0.0f, 0.0f, 0.0f, 1.0f);
        program->use();
        glBindVertexArray(fire->model->vao.vao);
        // GL hands out recorded errors one per call, so loop until none is left; the tests' final
        // checks then see only their own errors.
        while (glGetError() != GL_NO_ERROR) {
        }
    }

    // The sampler has to be reset while the program is still current, hence before
    // glUseProgram(0).
    void TearDown() override
    {
        // The program is shared by every billboard test; the scene's sampler stays on unit 0.
        glUniform1i(glGetUniformLocation(program->program, "diffuseTexture"), 0);
        glBindVertexArray(0);
        glUseProgram(0);
        glDisable(GL_BLEND);
        glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
    }

    // Counts pixels with non-zero red, which works because the target is cleared to red 0 and the
    // fixture's texture has red 1.
    int drawnPixels() const
    {
        const Image image = target.read();
        int drawn = 0;
        for (int y = 0; y < image.height; ++y)
            for (int x = 0; x < image.width; ++x)
                drawn += image.at(x, y)[0] != 0 ? 1 : 0;
        return drawn;
    }

    // If the program has no such uniform, GL raises an error and leaves value alone, so -99 comes
    // back and the comparison fails.
    float uniformFloat(const char* name) const
    {
        float value = -99.0f;
        glGetUniformfv(program->program, glGetUniformLocation(program->program, name), &value);
        return value;
    }

    template <typename T>
    T uniformVector(const char* name) const
    {
        T value(-99.0f);
        glGetUniformfv(program->program, glGetUniformLocation(program->program, name), glm::value_ptr(value));
        return value;
    }

    int uniformInt(const char* name) const
    {
        GLint value = -99;
        glGetUniformiv(program->program, glGetUniformLocation(program->program, name), &value);
        return value;
    }

    ShaderProgram* program = nullptr;
    std::unique_ptr<Texture> texture;
    // Declared after texture so that it is destroyed first, as it was given a raw pointer to it.
    std::unique_ptr<BillBoard> fire;
    Camera camera{60.0f, 1.0f, 0.5f, 100.0f, Camera::Fixed, nullptr};
    OffscreenTarget target{32, 32};
};

} // namespace

TEST_F(BillBoardDraw, SetsItsUniformsAndBlendsOnlyWhileItDraws)
{
    fire->color = vec4(0.8f, 0.85f, 0.9f, 0.6f);
    fire->alphaDiscardFactor = 0.3f;
    // The z of 7 must not matter: the shader's scale is a vec2 and is expected to read (1.5, 3).
    fire->scale = vec3(1.5f, 3.0f, 7.0f);
    const float savedWater = waterHeight;
    waterHeight = 1.0f;
    constexpr int kSentinelUnit = 7;
    glUniform1i(glGetUniformLocation(program->program, "diffuseTexture"), kSentinelUnit);
    // Blending starts disabled with factors the draw does not use, so the factors read at the end
    // must come from the draw.
    glDisable(GL_BLEND);
    glBlendFunc(GL_ONE, GL_ZERO);

    for (bool sunLit : {true, false}) {
        SCOPED_TRACE(sunLit ? "uses the light intensity" : "plain tint");
        fire->useLightIntensity = sunLit;
        const Capture capture;
        fire->draw(&camera, true, true, true);
        EXPECT_EQ(capture.stdout_(), "") << "every uniform it sets is in the program";

        EXPECT_EQ(uniformVector<mat4>("modelMatrix"), fire->modelMatrix);
        EXPECT_EQ(uniformVector<mat4>("viewProjectionMatrix"), camera.viewProjection);
        EXPECT_EQ(uniformVector<vec3>("gCameraPos"), camera.eye);
        EXPECT_EQ(uniformVector<vec2>("scale"), vec2(1.5f, 3.0f));
        EXPECT_EQ(uniformVector<vec4>("lightColor"), fire->color);
        EXPECT_EQ(uniformFloat("alphaDiscardFactor"), 0.3f);
        EXPECT_EQ(uniformInt("useLightIntensity"), int(sunLit));
        EXPECT_EQ(uniformFloat("waterHeight"), 1.0f);
        EXPECT_EQ(uniformInt("diffuseTexture"), kSentinelUnit) << "no sampler uniform is set";
    }
    waterHeight = savedWater;

    EXPECT_FALSE(glIsEnabled(GL_BLEND)) << "blending is switched off after the draw";
    GLint source = 0, destination = 0;
    glGetIntegerv(GL_BLEND_SRC_RGB, &source);
    glGetIntegerv(GL_BLEND_DST_RGB, &destination);
    EXPECT_EQ(source, GL_SRC_ALPHA);
    EXPECT_EQ(destination, GL_ONE_MINUS_SRC_ALPHA);
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
}

TEST_F(BillBoardDraw, HiddenCulledOrTexturelessBillBoardDrawsNothingAndLeavesBlendingAlone)
{
    struct Case {
        const char* label;
        bool visible, inFrustum, textured, draws;
    };
    const Case cases[] = {
        {"shown (the control)", true, true, true, true},
        {"invisible", false, true, true, false},
        {"out of the frustum", true, false, true, false},
        {"without textures", true, true, false, false},
    };
    // A colour no billboard here uses; reading it back shows that draw returned before setting
    // lightColor.
    const vec4 untouched(-5.0f);
    for (const Case& c : cases)
        for (bool blending : {true, false}) {
            SCOPED_TRACE(std::string(c.label) + (blending ? ", blending on" : ", blending off"));
            auto billBoard = makeFire(1);
            if (c.textured)
                billBoard->addTexture(texture.get());
            billBoard->visible = c.visible;
            billBoard->inFrustum = c.inFrustum;
            billBoard->update(0.0f);
            program->setUniform("lightColor", untouched);
            target.bindAndClear(0.0f, 0.0f, 0.0f, 1.0f);
            // Both starting states are tried, since a skipped draw must preserve either one, while
            // a real draw ends with blending off even if it was on.
            blending ? glEnable(GL_BLEND) : glDisable(GL_BLEND);
            glBlendFunc(GL_ONE, GL_ONE);

            billBoard->draw(&camera, false, false, false);

            GLint source = 0;
            glGetIntegerv(GL_BLEND_SRC_RGB, &source);
            if (c.draws) {
                EXPECT_GT(drawnPixels(), 0);
                EXPECT_FALSE(glIsEnabled(GL_BLEND));
                EXPECT_EQ(source, GL_SRC_ALPHA);
            } else {
                EXPECT_EQ(drawnPixels(), 0);
                EXPECT_EQ(bool(glIsEnabled(GL_BLEND)), blending);
                EXPECT_EQ(source, GL_ONE);
                EXPECT_EQ(uniformVector<vec4>("lightColor"), untouched) << "sets no uniform";
            }
        }
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
}

TEST_F(BillBoardDraw, BindsAndReleasesThePointsVertexArrayWhenTheCallerHasNot)
{
    glBindVertexArray(0);
    // Undoes the binding made in SetUp and tells the billboard so, which makes draw bind the array
    // itself.
    fire->vertexArrayBound = false;
    fire->draw(&camera, false, false, false);
    // Starts at -1 so that the 0 expected below can only come from GL.
    GLint array = -1;
    glGetIntegerv(GL_VERTEX_ARRAY_BINDING, &array);
    EXPECT_EQ(array, 0);
    EXPECT_GT(drawnPixels(), 0);
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
}
