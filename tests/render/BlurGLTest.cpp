// The separable blur: its third-size targets, the steps it sends, and what it does to a dot.
#include "gl/ShaderRegistry.h"
#include "render/Blur.h"
#include "tests/support/Capture.h"
#include "tests/support/Readback.h"
#include "tests/support/ShippedAssets.h"

#include <epoxy/gl.h>
#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

// Exercises a two-pass blur on a live GL context, reading its objects, uniforms and pixels back.
// The suite registers the blur program once in the global registry, and the uniform helpers look
// it up there, so they show what the last pass left in it. One test checks sizes, formats and
// attachments after construction alone; the others feed a dotImage() through apply() and then
// inspect the uniforms or measure the targets with spreadOf().
class BlurTest : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        Capture quiet;
        registerFromManifest({}, {"BlurShader"}, {});
    }
    void SetUp() override { ASSERT_TRUE(shaderRegistry.get("BlurShader")->valid); }
    void TearDown() override { glUseProgram(0); }

    static float uniformFloat(const char* name)
    {
        const ShaderProgram& p = *shaderRegistry.get("BlurShader");
        // GL writes nothing here when the query fails, so -1 marks an unknown name. The second
        // element leaves room should the uniform hold two components.
        float v[2] = {-1.0f, -1.0f};
        glGetUniformfv(p.program, glGetUniformLocation(p.program, name), v);
        return v[0];
    }
    static vec2 uniformVec2(const char* name)
    {
        const ShaderProgram& p = *shaderRegistry.get("BlurShader");
        vec2 v(-1.0f);
        glGetUniformfv(p.program, glGetUniformLocation(p.program, name), &v.x);
        return v;
    }
    static GLuint uniformUint(const char* name)
    {
        const ShaderProgram& p = *shaderRegistry.get("BlurShader");
        GLuint v = 99;
        glGetUniformuiv(p.program, glGetUniformLocation(p.program, name), &v);
        return v;
    }
};

// A black float image with a white 3 x 3 dot on the texels that make up the middle texel of a
// third-size target.
std::unique_ptr<Texture> dotImage(uint32_t width, uint32_t height)
{
    std::vector<vec4> texels(size_t(width) * height, vec4(0.0f, 0.0f, 0.0f, 1.0f));
    // Dividing by 6 finds the middle of the third-size target, and the factor 3 returns to image
    // texels. For 300 x 150 this gives (150, 75): the dot covers columns 150 to 152 and rows 75 to
    // 77, exactly texel (50, 25) of the 100 x 50 target. Both sides must be at least 3 for the dot
    // to fit.
    const uint32_t x0 = 3 * (width / 6), y0 = 3 * (height / 6);
    for (uint32_t y = y0; y < y0 + 3; ++y)
        for (uint32_t x = x0; x < x0 + 3; ++x)
            texels[size_t(y) * width + x] = vec4(1.0f);
    return std::make_unique<Texture>(&texels[0].x, width, height, 0, GL_TEXTURE_2D, "input", "BlurDot", GL_RGBA32F,
                                     GL_RGBA, GL_CLAMP_TO_EDGE, GL_LINEAR, GL_LINEAR, false);
}

// Texels of the red channel that are lit at all, along the row and the column through the peak.
struct Spread {
    int across = 0;
    int down = 0;
    int peak = 0;
};

// Finds the brightest red texel, then counts the non-zero ones in its row and column, adjacent or
// not. The strict comparison lets the first in scan order win a tie, and an all-black image
// returns zeros.
Spread spreadOf(const Image& image)
{
    Spread s;
    int px = 0, py = 0;
    for (int y = 0; y < image.height; ++y)
        for (int x = 0; x < image.width; ++x)
            if (image.at(x, y)[0] > s.peak) {
                s.peak = image.at(x, y)[0];
                px = x;
                py = y;
            }
    for (int x = 0; x < image.width; ++x)
        s.across += image.at(x, py)[0] > 0;
    for (int y = 0; y < image.height; ++y)
        s.down += image.at(px, y)[0] > 0;
    return s;
}

} // namespace

TEST_F(BlurTest, TargetsAreAThirdOfTheImageOnTheGivenUnitAndFormat)
{
    Blur full(1920, 1080, 2, "bloom", 0, GL_RGB, GL_RGB, GL_CLAMP_TO_EDGE);
    EXPECT_EQ(full.fbo.width, 640);
    EXPECT_EQ(full.fbo.height, 360);
    EXPECT_EQ(full.fbo.drawBuffers, (std::vector<unsigned int>{GL_COLOR_ATTACHMENT0, GL_COLOR_ATTACHMENT1}));
    EXPECT_EQ(full.kernelSteps, 2u);
    for (const Texture* t : {full.result.get(), full.intermediate.get()}) {
        EXPECT_EQ(t->width, 640u);
        EXPECT_EQ(t->height, 360u);
        EXPECT_EQ(t->unit, 0);
        EXPECT_EQ(t->name, "bloom");
        EXPECT_EQ(t->type, "bloom");
        EXPECT_EQ(t->internalFormat, unsigned(GL_RGB));
    }
    glBindFramebuffer(GL_FRAMEBUFFER, full.fbo.framebuffer);
    GLint first = 0, second = 0;
    glGetFramebufferAttachmentParameteriv(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_FRAMEBUFFER_ATTACHMENT_OBJECT_NAME,
                                          &first);
    glGetFramebufferAttachmentParameteriv(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT1, GL_FRAMEBUFFER_ATTACHMENT_OBJECT_NAME,
                                          &second);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    EXPECT_EQ(GLuint(first), full.intermediate->id);
    EXPECT_EQ(GLuint(second), full.result->id) << "the finished blur is attachment 1";

    // 1366 does not divide by 3, so the width is rounded down to 455, while 768 / 3 is exactly
    // 256.
    Blur laptop(1366, 768, 1, "ssao", 7, GL_R16, GL_RED, GL_REPEAT);
    EXPECT_EQ(laptop.fbo.width, 455);
    EXPECT_EQ(laptop.fbo.height, 256);
    EXPECT_EQ(laptop.result->unit, 7);
    EXPECT_EQ(laptop.result->internalFormat, unsigned(GL_R16));
}

TEST_F(BlurTest, SendsOneTargetTexelAsTheStepOfEachPass)
{
    Blur blur(1920, 1080, 2, "bloom", 0, GL_RGB, GL_RGB, GL_CLAMP_TO_EDGE);
    // With a 60 x 30 input and a 640 x 360 target, the expected step of 1/360 can only come from
    // the target's height; the input's would give 1/30.
    const auto input = dotImage(60, 30);
    blur.apply(*input);
    // The vertical pass ran last; the horizontal one shows in the picture test below.
    EXPECT_EQ(uniformUint("kernelSteps"), 2u);
    EXPECT_EQ(uniformVec2("stepDirection"), vec2(0.0f, 1.0f));
    EXPECT_FLOAT_EQ(uniformFloat("stepWidth"), 1.0f / 360.0f);
    GLint framebuffer = -1;
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &framebuffer);
    EXPECT_EQ(framebuffer, 0);
}

TEST_F(BlurTest, SpreadsADotEvenlyAlongXThenYAndFartherWithMoreSteps)
{
    // Wider than high: a step of one texel of the target differs between the two directions.
    const auto input = dotImage(300, 150);
    // Both blurs have 100 x 50 targets, so one texel is 1/100 across and 1/50 down. Using 1/100
    // for the vertical pass as well would move half a texel per step and make the spread uneven.
    Blur narrow(300, 150, 1, "ssao", 7, GL_RGBA8, GL_RGBA, GL_CLAMP_TO_EDGE);
    Blur wide(300, 150, 2, "bloom", 0, GL_RGB, GL_RGB, GL_CLAMP_TO_EDGE);
    narrow.apply(*input);
    wide.apply(*input);
    // The second pass writes to the other attachment, so the intermediate still holds the
    // horizontal pass alone after apply() returns.
    const Image horizontal = readTexture(wide.intermediate->id);
    const Image result = readTexture(wide.result->id);
    saveTestImage("blur_dot_horizontal", horizontal);
    saveTestImage("blur_dot_result", result);

    const Spread h = spreadOf(horizontal);
    EXPECT_GT(h.across, 6) << "the first pass spreads along x";
    EXPECT_LE(h.down, 2) << "and not along y";
    const Spread r = spreadOf(result);
    EXPECT_EQ(r.across, r.down) << "as far in y as in x: each pass steps one texel of the target";
    // The second pass moves only in y, so the width of the row through the peak must survive it.
    EXPECT_EQ(r.across, h.across);
    EXPECT_LT(r.peak, h.peak);
    const Spread n = spreadOf(readTexture(narrow.result->id));
    EXPECT_LT(n.across, r.across) << "one kernel step reaches less far than two";
    EXPECT_GT(n.across, 2);
}
