// The separable blur: its third-size targets, the steps it sends, and what it does to a dot.
#include "gl/ShaderRegistry.h"
#include "render/Blur.h"
#include "tests/support/Capture.h"
#include "tests/support/Readback.h"
#include "tests/support/ShippedAssets.h"

#include <epoxy/gl.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <vector>

namespace {

// Uniforms keep their values in the program after a draw, so the helpers can read back what the
// last pass of apply sent.
class BlurTest : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        Capture quiet;
        registerFromManifest({}, {"BlurShader"}, {});
    }
    // A fatal failure in SetUp skips the test body, so no blur runs with a broken program.
    void SetUp() override { ASSERT_TRUE(shaderRegistry.get("BlurShader")->valid); }
    void TearDown() override { glUseProgram(0); }

    static float uniformFloat(const char* name)
    {
        const ShaderProgram& p = *shaderRegistry.get("BlurShader");
        // A name the program does not have gives location -1. The query then fails and leaves the
        // -1.0 in place, which no step width equals.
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
        // An unsigned value cannot start at -1, so 99 marks a query that failed; the blurs here
        // use one or two steps.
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
    // Dividing before multiplying lands on a multiple of three. For 300 x 150 the dot starts at
    // (150, 75) and fills texel (50, 25) of the 100 x 50 target exactly, so it shrinks to one lit
    // texel.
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

// The first loop finds the peak and the other two count along its row and column. With equal peaks
// the first one met wins, since the comparison is strict. A black image gives zeros throughout.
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
    // Each comparison adds 0 or 1. The image holds 8-bit values, so light too faint to round up to
    // 1 is not counted.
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
    // The horizontal pass writes attachment 0 and the vertical one attachment 1, which is why the
    // finished image is the second.
    EXPECT_EQ(GLuint(first), full.intermediate->id);
    EXPECT_EQ(GLuint(second), full.result->id) << "the finished blur is attachment 1";

    Blur laptop(1366, 768, 1, "ssao", 7, GL_R16, GL_RED, GL_REPEAT);
    // Integer division drops the remainder: 1366 / 3 = 455.33 gives 455, while 768 / 3 is exactly
    // 256.
    EXPECT_EQ(laptop.fbo.width, 455);
    EXPECT_EQ(laptop.fbo.height, 256);
    EXPECT_EQ(laptop.result->unit, 7);
    EXPECT_EQ(laptop.result->internalFormat, unsigned(GL_R16));
}

TEST_F(BlurTest, SendsOneTargetTexelAsTheStepOfEachPass)
{
    Blur blur(1920, 1080, 2, "bloom", 0, GL_RGB, GL_RGB, GL_CLAMP_TO_EDGE);
    // Its size has nothing to do with that of the blur, so a step taken from the input would be
    // 1/30 and not 1/360.
    const auto input = dotImage(60, 30);
    blur.apply(*input);
    // The vertical pass ran last; the horizontal one shows in the picture test below.
    EXPECT_EQ(uniformUint("kernelSteps"), 2u);
    EXPECT_EQ(uniformVec2("stepDirection"), vec2(0.0f, 1.0f));
    // One texel of the 360 rows of the target, not of the 1080 of the full image.
    EXPECT_FLOAT_EQ(uniformFloat("stepWidth"), 1.0f / 360.0f);
    GLint framebuffer = -1;
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &framebuffer);
    EXPECT_EQ(framebuffer, 0);
}

TEST_F(BlurTest, SpreadsADotEvenlyAlongXThenYAndFartherWithMoreSteps)
{
    // Wider than high: a step of one texel of the target differs between the two directions.
    const auto input = dotImage(300, 150);
    Blur narrow(300, 150, 1, "ssao", 7, GL_RGBA8, GL_RGBA, GL_CLAMP_TO_EDGE);
    Blur wide(300, 150, 2, "bloom", 0, GL_RGB, GL_RGB, GL_CLAMP_TO_EDGE);
    // Both blurs share one program, so each apply must send its own step count; the comparison of
    // narrow and wide below depends on that.
    narrow.apply(*input);
    wide.apply(*input);
    const Image horizontal = readTexture(wide.intermediate->id);
    const Image result = readTexture(wide.result->id);
    saveTestImage("blur_dot_horizontal", horizontal);
    saveTestImage("blur_dot_result", result);

    const Spread h = spreadOf(horizontal);
    EXPECT_GT(h.across, 6) << "the first pass spreads along x";
    EXPECT_LE(h.down, 2) << "and not along y";
    const Spread r = spreadOf(result);
    EXPECT_EQ(r.across, r.down) << "as far in y as in x: each pass steps one texel of the target";
    EXPECT_EQ(r.across, h.across);
    // The second pass shares each texel's light out along y, so the brightest one must lose some.
    EXPECT_LT(r.peak, h.peak);
    const Spread n = spreadOf(readTexture(narrow.result->id));
    EXPECT_LT(n.across, r.across) << "one kernel step reaches less far than two";
    EXPECT_GT(n.across, 2);
}

TEST_F(BlurTest, WeightsSumToOneAndASingleTexelReachesThreeTargetTexelsPerStep)
{
    // Float targets, so that the faintest outermost tap still shows; wider than high, so that a
    // step of the wrong direction would show too. The target is 24 x 20.
    constexpr uint32_t kWidth = 72, kHeight = 60;
    constexpr int kCx = 12, kCy = 10;
    std::vector<vec4> grey(size_t(kWidth) * kHeight, vec4(0.5f));
    std::vector<vec4> dark(size_t(kWidth) * kHeight, vec4(0.0f));
    // On a texel that the first pass's corner taps read (the lower left of its 3 x 3).
    dark[size_t(3 * kCy) * kWidth + 3 * kCx] = vec4(1.0f);
    const auto flat = std::make_unique<Texture>(&grey[0].x, kWidth, kHeight, 0, GL_TEXTURE_2D, "input", "BlurGrey",
                                                GL_RGBA32F, GL_RGBA, GL_CLAMP_TO_EDGE, GL_LINEAR, GL_LINEAR, false);
    const auto single = std::make_unique<Texture>(&dark[0].x, kWidth, kHeight, 0, GL_TEXTURE_2D, "input", "BlurTexel",
                                                  GL_RGBA32F, GL_RGBA, GL_CLAMP_TO_EDGE, GL_LINEAR, GL_LINEAR, false);

    for (uint32_t steps : {1u, 2u}) {
        SCOPED_TRACE(steps);
        Blur blur(kWidth, kHeight, steps, "blurTest", 0, GL_RGBA32F, GL_RGBA, GL_CLAMP_TO_EDGE);
        blur.apply(*flat);
        const std::vector<float> kept = readTextureFloats(blur.result->id);
        float lowest = 1.0f, highest = 0.0f;
        // Four floats a texel; the red one speaks for all, as the input is grey.
        for (size_t i = 0; i < kept.size(); i += 4) {
            lowest = std::min(lowest, kept[i]);
            highest = std::max(highest, kept[i]);
        }
        EXPECT_NEAR(lowest, 0.5f, 1e-4f) << "the weights of each pass sum to one, at the edges too";
        EXPECT_NEAR(highest, 0.5f, 1e-4f);

        blur.apply(*single);
        const std::vector<float> spot = readTextureFloats(blur.result->id);
        const int w = int(blur.result->width), h = int(blur.result->height);
        // Top row first: GL row kCy is row h - 1 - kCy.
        auto at = [&](int x, int y) { return spot[(size_t(h - 1 - y) * w + x) * 4]; };
        const float peak = at(kCx, kCy);
        // The limits below are fractions of the peak, so with a peak of zero they would mean
        // nothing.
        ASSERT_GT(peak, 0.0f);
        const int reach = 3 * int(steps);
        // Goes two texels past the reach to see the light end there. With two steps that is
        // distance 8, columns 4 to 20 and rows 2 to 18, still inside the target, so the lookups
        // stay in range.
        for (int d = 1; d <= reach + 2; ++d) {
            const bool inside = d <= reach;
            for (float v : {at(kCx - d, kCy), at(kCx + d, kCy), at(kCx, kCy - d), at(kCx, kCy + d)})
                EXPECT_EQ(v > 1e-3f * peak, inside) << "at distance " << d;
            // Within what the filter's placement of the paired fetches allows.
            EXPECT_NEAR(at(kCx - d, kCy), at(kCx + d, kCy), 1e-2f * peak) << "symmetric along x";
            EXPECT_NEAR(at(kCx, kCy - d), at(kCx, kCy + d), 1e-2f * peak) << "symmetric along y";
            EXPECT_NEAR(at(kCx + d, kCy), at(kCx, kCy + d), 1e-2f * peak) << "as far in y as in x";
        }
    }
}
