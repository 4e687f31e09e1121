// The ambient-occlusion pass: its half-size target and third-size blur, the units and values
// it hands its program, the state it leaves, and creases darkened in a lit scene.
#include "base/Globals.h"
#include "gl/ShaderRegistry.h"
#include "gl/TextureRegistry.h"
#include "render/SSAO.h"
#include "scene/Light.h"
#include "tests/render/LitTestScene.h"
#include "tests/support/OffscreenTarget.h"

#include <epoxy/gl.h>
#include <gtest/gtest.h>

#include <memory>

namespace {

// Checks an ambient-occlusion pass from its target sizes, textures and uniforms to the picture it
// makes. Constructing an SSAO fills the globals occlusionTarget, ssaoBlur and
// ambientOcclusionTexture, and the tests read results through those. The fixture's own G-buffer is
// never drawn into; the last test uses a LitTestScene instead. There the order is geometry pass,
// occlusion, then sunlight, because the pass reads the G-buffer and the sun samples the blurred
// result. TearDown undoes the blending and active texture unit that the pass and the helpers
// change.
class SSAOTest : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        Capture quiet;
        // The blur program is needed too, because the pass ends by blurring its output.
        registerFromManifest({"SSAORandomTexture"}, {"SSAOShader", "BlurShader"}, {});
    }
    void SetUp() override { ASSERT_TRUE(shaderRegistry.get("SSAOShader")->valid); }
    void TearDown() override
    {
        glUseProgram(0);
        glDisable(GL_BLEND);
        glActiveTexture(GL_TEXTURE0);
    }

    static ShaderProgram& program() { return *shaderRegistry.get("SSAOShader"); }
    static GLint location(const char* name) { return glGetUniformLocation(program().program, name); }
    static float uniformFloat(const char* name)
    {
        float v[2] = {-1.0f, -1.0f};
        glGetUniformfv(program().program, location(name), v);
        return v[0];
    }
    static vec2 uniformVec2(const char* name)
    {
        vec2 v(-1.0f);
        glGetUniformfv(program().program, location(name), &v.x);
        return v;
    }
    static GLint sampler(const char* name)
    {
        GLint unit = -1;
        glGetUniformiv(program().program, location(name), &unit);
        return unit;
    }
    // Leaves the queried unit active, so a later bind or query lands on it until something selects
    // another; TearDown returns to unit 0.
    static GLuint boundOn(int unit)
    {
        GLint name = 0;
        glActiveTexture(GL_TEXTURE0 + GLenum(unit));
        glGetIntegerv(GL_TEXTURE_BINDING_2D, &name);
        return GLuint(name);
    }
    static std::array<GLint, 4> viewport()
    {
        std::array<GLint, 4> v{};
        glGetIntegerv(GL_VIEWPORT, v.data());
        return v;
    }

    GBuffer gBuffer{32, 32};
    Camera camera{60.0f, 16.0f / 9.0f, 0.1f, 400.0f, Camera::Ordinary, nullptr};
};

} // namespace

TEST_F(SSAOTest, OcclusionIsHalfTheWindowAndItsBlurAThird)
{
    // Halves and thirds are each rounded down from the window size: 1365 x 767 gives 682 x 383 and
    // 455 x 255. The restored viewport is twice the half size, 1364 x 766, so odd sizes come back
    // one smaller.
    struct Case {
        uint32_t width, height;
        int half[2], third[2], restored[2];
    } cases[] = {{1920, 1080, {960, 540}, {640, 360}, {1920, 1080}},
                 {1365, 767, {682, 383}, {455, 255}, {1364, 766}}};
    for (const Case& c : cases) {
        // Declared before the SSAO so that it catches anything the construction prints.
        Capture capture;
        SSAO ssao(c.width, c.height, gBuffer);
        EXPECT_EQ(capture.stdout_() + capture.stderr_(), "") << "complete, every attribute in place";
        EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
        EXPECT_EQ(ssao.screenSize, vec2(float(c.half[0]), float(c.half[1])));
        EXPECT_EQ(ssao.fbo.width, c.half[0]);
        EXPECT_EQ(ssao.fbo.height, c.half[1]);
        ASSERT_TRUE(occlusionTarget && ssaoBlur);
        EXPECT_EQ(occlusionTarget->width, uint32_t(c.half[0]));
        EXPECT_EQ(occlusionTarget->height, uint32_t(c.half[1]));
        EXPECT_EQ(ssaoBlur->result->width, uint32_t(c.third[0]));
        EXPECT_EQ(ssaoBlur->result->height, uint32_t(c.third[1]));
        EXPECT_EQ(ssaoBlur->kernelSteps, 1u);
        EXPECT_EQ(ambientOcclusionTexture, ssaoBlur->result.get()) << "what the sun samples";

        ssao.apply(camera);
        EXPECT_EQ(viewport()[2], c.restored[0]);
        EXPECT_EQ(viewport()[3], c.restored[1]);
    }
}

TEST_F(SSAOTest, TargetsAreSixteenBitRedOnUnit7)
{
    SSAO ssao(640, 360, gBuffer);
    for (const Texture* t : {occlusionTarget.get(), ssaoBlur->result.get(), ssaoBlur->intermediate.get()}) {
        EXPECT_EQ(t->unit, 7);
        EXPECT_EQ(t->type, "ssao");
        EXPECT_EQ(t->name, "ssao");
        GLint format = 0, wrap = 0, filter = 0;
        // Format, wrap and filter are asked of GL itself, so this checks the storage created and
        // not only the fields of Texture.
        glBindTexture(GL_TEXTURE_2D, t->id);
        glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_INTERNAL_FORMAT, &format);
        glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, &wrap);
        glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, &filter);
        glBindTexture(GL_TEXTURE_2D, 0);
        EXPECT_EQ(format, GL_R16);
        EXPECT_EQ(wrap, GL_REPEAT);
        EXPECT_EQ(filter, GL_LINEAR);
    }
    EXPECT_EQ(ssao.randomTexture, textureRegistry.get("SSAORandomTexture"));
    EXPECT_EQ(ssao.randomSize, vec2(float(ssao.randomTexture->width), float(ssao.randomTexture->height)));
}

TEST_F(SSAOTest, PassHandsItsProgramTheGBufferRandomTextureAndEightValues)
{
    SSAO ssao(640, 360, gBuffer);
    // A far distance of 250 differs from the fixture camera's 400, so the farPlane check can tell
    // which camera was used.
    Camera farther(60.0f, 1.0f, 0.1f, 250.0f, Camera::Ordinary, nullptr);
    ssao.apply(farther);

    EXPECT_EQ(boundOn(6), ssao.randomTexture->id);
    EXPECT_EQ(sampler("randomTexture"), 6);
    // Unit 0 is where the blur that follows reads its input; it ends unbound.
    EXPECT_EQ(sampler("positionTexture"), 0);
    EXPECT_EQ(boundOn(3), gBuffer.textures[GBuffer::Normal]->id);
    EXPECT_EQ(sampler("normalTexture"), 3);
    EXPECT_EQ(boundOn(5), gBuffer.depthTexture->id);
    EXPECT_EQ(sampler("depthTexture"), 5);

    EXPECT_EQ(uniformVec2("screenSize"), vec2(320.0f, 180.0f));
    EXPECT_EQ(uniformVec2("randomSize"), ssao.randomSize);
    EXPECT_FLOAT_EQ(uniformFloat("sampleRadius"), 7.0f);
    EXPECT_FLOAT_EQ(uniformFloat("intensity"), 0.8f);
    EXPECT_FLOAT_EQ(uniformFloat("scale"), 0.1f);
    EXPECT_FLOAT_EQ(uniformFloat("bias"), 0.1f);
    EXPECT_FLOAT_EQ(uniformFloat("farPlane"), 250.0f) << "the far distance of the camera passed in";
    EXPECT_FLOAT_EQ(uniformFloat("iterations"), 4.0f);

    // "iterations" is a float uniform of the program, not an integer one.
    GLuint index = GL_INVALID_INDEX;
    const char* name = "iterations";
    glGetUniformIndices(program().program, 1, &name, &index);
    // glGetUniformIndices reports an unknown name as GL_INVALID_INDEX, which must not go on to the
    // type query.
    ASSERT_NE(index, GL_INVALID_INDEX);
    GLint type = 0;
    glGetActiveUniformsiv(program().program, 1, &index, GL_UNIFORM_TYPE, &type);
    // The type matters because glUniform1i on a float uniform is an error and leaves its value
    // unchanged. uniformFloat() cannot tell the types apart, as GL converts an integer uniform to
    // float when it is read.
    EXPECT_EQ(type, GL_FLOAT);
}

TEST_F(SSAOTest, BlendingIsOffDuringThePassAndOnAfterIt)
{
    SSAO ssao(96, 96, gBuffer);
    // The pass must leave blending on whichever way it found it, so both starting states are
    // tried. With GL_ZERO for both factors a blended write gives 0, so 255 in both targets shows
    // that the pass and its blur wrote unblended.
    for (bool blendingBefore : {true, false}) {
        // Blending that would wipe out whatever the pass writes.
        if (blendingBefore)
            glEnable(GL_BLEND);
        else
            glDisable(GL_BLEND);
        glBlendFunc(GL_ZERO, GL_ZERO);
        ssao.apply(camera);
        EXPECT_TRUE(glIsEnabled(GL_BLEND));
        // An empty G-buffer is open everywhere.
        const Image raw = readTexture(occlusionTarget->id);
        // A 96 x 96 window gives a 48 x 48 raw target and a 32 x 32 blur, so (24, 24) here and
        // (16, 16) below both lie in the middle.
        EXPECT_EQ(raw.at(24, 24)[0], 255);
        const Image blurred = readTexture(ssaoBlur->result->id);
        EXPECT_EQ(blurred.at(16, 16)[0], 255);
    }
    // TearDown does not reset the blend factors, so they are put back here for later tests.
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
}

TEST_F(SSAOTest, CreasesDarkenAndOpenGroundStaysOpen)
{
    constexpr int kWidth = 480, kHeight = 270;
    LitTestScene scene(kWidth, kHeight);
    SSAO ssao(kWidth, kHeight, scene.gBuffer);

    scene.geometryPass();
    scene.lightPass(nullptr);
    const Image plain = scene.total();

    // Both pictures are lit without a shadow map, so the difference between them comes from this
    // flag and the occlusion pass. The G-buffer is drawn again before apply() reads it.
    scene.gBuffer.ssaoEnabled = true;
    scene.geometryPass();
    ssao.apply(scene.camera);
    scene.lightPass(nullptr);
    const Image occluded = scene.total();
    scene.gBuffer.ssaoEnabled = false;
    const Image occlusion = readTexture(ssaoBlur->result->id);
    saveTestImage("ssao_raw", readTexture(occlusionTarget->id));
    saveTestImage("ssao_blurred", occlusion);
    saveTestImage("ssao_scene_off", plain);
    saveTestImage("ssao_scene_on", occluded);

    // Display mode 5 copies the blurred occlusion to the window at its own size.
    OffscreenTarget window(kWidth, kHeight);
    // Blue marks whatever the copy leaves untouched. The black clear colour set next is the one a
    // glClear during the copy would use.
    window.bindAndClear(0.0f, 0.0f, 1.0f, 1.0f);
    glClearColor(0.0f, 0.0f, 0.0f, 0.0f);
    ssaoBlur->fbo.blitToScreen(GL_COLOR_ATTACHMENT1);
    const Image shown = window.read();
    // Row 259 of 270 and row 79 of 90 both lie ten above the last row, so equal values fit a 160 x
    // 90 picture copied unscaled into the lower left corner. Pixel (479, 0), checked next, is
    // outside that copy, so only a clear can have removed its blue.
    EXPECT_EQ(shown.at(10, kHeight - 1 - 10)[0], occlusion.at(10, occlusion.height - 1 - 10)[0]);
    EXPECT_EQ(shown.at(kWidth - 1, 0)[2], 0) << "cleared first";

    // Where the sphere meets the ground, and open ground far from everything.
    const vec3 toCamera = normalize(scene.camera.eye - scene.sphereCentre);
    // Dropping y and normalizing again gives a unit direction along the ground. The crease point
    // then lies 0.8 * 3 = 2.4 units from where the sphere touches the ground, on the camera's side
    // so that the sphere does not hide it. The sphere's surface is 3 - sqrt(9 - 5.76) = 1.2 units
    // above the ground there.
    const vec3 beside = normalize(vec3(toCamera.x, 0.0f, toCamera.z));
    const vec3 crease = vec3(scene.sphereCentre.x, 0.0f, scene.sphereCentre.z) + beside * 0.8f *
                        LitTestScene::kSphereRadius;
    const vec3 open(20.0f, 0.0f, -8.0f);
    // Projects at the blur's own 160 x 90, while lightAt() uses the full 480 x 270; one world
    // point falls on different pixels in the two images.
    auto occlusionAt = [&](const vec3& p) {
        const auto [x, y] = projectToPixel(scene.camera, p, occlusion.width, occlusion.height);
        return int(occlusion.at(x, y)[0]);
    };
    auto lightAt = [&](const Image& image, const vec3& p) {
        const auto [x, y] = projectToPixel(scene.camera, p, kWidth, kHeight);
        return image.at(x, y)[0] + image.at(x, y)[1] + image.at(x, y)[2];
    };
    EXPECT_GE(occlusionAt(open), 250) << "flat open ground is not occluded";
    EXPECT_LT(occlusionAt(crease), 215) << "the crease under the sphere is";
    EXPECT_LT(lightAt(occluded, crease), lightAt(plain, crease)) << "and the sun's ambient light there is less";
    // lightAt() sums three channels, so a tolerance of 3 allows about one step of rounding in
    // each.
    EXPECT_NEAR(lightAt(occluded, open), lightAt(plain, open), 3);
}
