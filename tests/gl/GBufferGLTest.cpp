/*
 * Exercises a GBuffer on a live GL context by filling its targets with known constants and reading
 * pixels, bindings and state back. The fixture compiles one fill program per test, and most tests
 * draw with it after bindForGeometryPass, then move on to the light pass or a blit and compare
 * against those constants. The GL context is shared state that outlives each test, so TearDown and
 * the ends of some tests put back what they changed. A context must already be current when SetUp
 * runs.
 */
#include "gl/GBuffer.h"
#include "gl/ShaderProgram.h"
#include "tests/support/Capture.h"
#include "tests/support/OffscreenTarget.h"
#include "tests/support/TempDir.h"

#include <epoxy/gl.h>
#include <gtest/gtest.h>

#include <array>
#include <memory>

namespace {

// The sides differ, so a swapped width and height would show, and both stay below the 64 x 64
// screen of the blit test, which leaves uncovered pixels to check there.
constexpr int kWidth = 48;
constexpr int kHeight = 32;

// Binds only the read framebuffer and leaves it at 0 afterwards. The draw binding is untouched,
// which lets a test read pixels between a bindFor... call and its drawing. The chosen read buffer
// stays stored in the G-buffer's framebuffer object.
std::array<float, 4> readPixel(GBuffer& g, GLenum attachment, int x = 5, int y = 5)
{
    std::array<float, 4> p{};
    glBindFramebuffer(GL_READ_FRAMEBUFFER, g.framebuffer);
    glReadBuffer(attachment);
    glReadPixels(x, y, 1, 1, GL_RGBA, GL_FLOAT, p.data());
    glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
    return p;
}

float readDepth(GBuffer& g)
{
    // Depth lies in 0 ... 1, so a read that writes nothing leaves a value that no check accepts.
    float d = -1.0f;
    glBindFramebuffer(GL_READ_FRAMEBUFFER, g.framebuffer);
    glReadPixels(5, 5, 1, 1, GL_DEPTH_COMPONENT, GL_FLOAT, &d);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
    return d;
}

// A full-screen triangle at depth 0 that writes 0.25, 0.5, 0.75 and 1.0 to outputs 0..3 and
// 0.6 to an output 4, which must land nowhere during the geometry pass.
class GBufferTest : public ::testing::Test {
protected:
    // A failed assertion here skips the test body but still runs TearDown. The array name is then
    // still 0, which glDeleteVertexArrays ignores.
    void SetUp() override
    {
        // The corners come from gl_VertexID, so no vertex buffer is needed. The triangle (-1,-1),
        // (3,-1), (-1,3) contains the whole clip square, its long edge passing through (1,1).
        dir.write("Fill.vert", "#version 420 core\nin vec3 position;\n"
                               "void main() { vec2 p[3] = vec2[](vec2(-1,-1), vec2(3,-1), vec2(-1,3));\n"
                               "  gl_Position = vec4(p[gl_VertexID], 0.0, 1.0); }\n");
        dir.write("Fill.frag", "#version 420 core\n"
                               "layout(location=0) out vec4 o0; layout(location=1) out vec4 o1;\n"
                               "layout(location=2) out vec4 o2; layout(location=3) out vec4 o3;\n"
                               "layout(location=4) out vec4 o4;\n"
                               "void main() { o0 = vec4(0.25); o1 = vec4(0.5); o2 = vec4(0.75); o3 = vec4(1.0);\n"
                               "  o4 = vec4(0.6); }\n");
        fill = std::make_unique<ShaderProgram>(dir.file("Fill"), "Fill", false, false, false, false);
        ASSERT_TRUE(fill->valid);
        glGenVertexArrays(1, &emptyArray);
    }
    // The light pass leaves depth testing and depth writes off and additive blend factors set.
    // Without this reset the next test would start from that state.
    void TearDown() override
    {
        glDeleteVertexArrays(1, &emptyArray);
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        glDepthMask(GL_TRUE);
        glEnable(GL_DEPTH_TEST);
        glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
        glDisable(GL_BLEND);
    }

    void drawFill()
    {
        fill->use();
        // GL writes depth only while the depth test is enabled, so the depth checks rely on this
        // as much as on the depth mask.
        glEnable(GL_DEPTH_TEST);
        // A core profile refuses to draw without a bound vertex array, even when no attribute is
        // read from it.
        glBindVertexArray(emptyArray);
        glDrawArrays(GL_TRIANGLES, 0, 3);
        glBindVertexArray(0);
        glUseProgram(0);
    }

    // The four geometry targets filled, "total" set to a marker colour.
    void fillAndMarkTotal(GBuffer& g)
    {
        g.bindForGeometryPass();
        drawFill();
        // Runs after the fill because the marker needs a different draw buffer. The framebuffer is
        // left with "total" as its single draw buffer, so whichever pass comes next has to select
        // its own.
        glBindFramebuffer(GL_FRAMEBUFFER, g.framebuffer);
        const float marker[4] = {0.2f, 0.4f, 0.8f, 1.0f};
        glDrawBuffer(GL_COLOR_ATTACHMENT4);
        // Index 0 means draw buffer 0, which the line above pointed at attachment 4; it does not
        // mean attachment 0.
        glClearBufferfv(GL_COLOR, 0, marker);
    }

    TempDir dir;
    std::unique_ptr<ShaderProgram> fill;
    GLuint emptyArray = 0;
};

} // namespace

TEST_F(GBufferTest, HasTheDesignedTargetsOnTheirUnits)
{
    // Starts before the constructor so that anything printed during construction is caught.
    Capture capture;
    GBuffer g(kWidth, kHeight);
    EXPECT_EQ(capture.stdout_(), "") << "the G-buffer is complete";
    const struct {
        const Texture* texture;
        const char* name;
        int unit;
        GLint internalFormat;
    } expected[] = {
        {g.textures[0].get(), "position", 0, GL_RGBA16F}, {g.textures[1].get(), "diffuse", 1, GL_RGBA},
        {g.textures[2].get(), "specular", 2, GL_RGBA},   {g.textures[3].get(), "normal", 3, GL_RGBA16F},
        {g.textures[4].get(), "total", 4, GL_RGBA},      {g.depthTexture.get(), "depth", 5, GL_DEPTH_COMPONENT24},
    };
    for (const auto& e : expected) {
        EXPECT_EQ(e.texture->name, e.name);
        EXPECT_EQ(e.texture->type, e.name);
        EXPECT_EQ(e.texture->unit, e.unit);
        // Binds to whichever unit is active; the level and filter queries below read that binding.
        glBindTexture(GL_TEXTURE_2D, e.texture->id);
        GLint format = 0, width = 0, filter = 0;
        glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_INTERNAL_FORMAT, &format);
        glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_WIDTH, &width);
        glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, &filter);
        EXPECT_EQ(format, e.internalFormat) << e.name;
        EXPECT_EQ(width, kWidth);
        EXPECT_EQ(filter, GL_NEAREST);
    }
    glBindTexture(GL_TEXTURE_2D, 0);
    EXPECT_EQ(g.drawBuffers, (std::vector<unsigned int>{GL_COLOR_ATTACHMENT0, GL_COLOR_ATTACHMENT1,
                                                         GL_COLOR_ATTACHMENT2, GL_COLOR_ATTACHMENT3}));
    EXPECT_FALSE(g.ssaoEnabled);
}

TEST_F(GBufferTest, GeometryPassWritesFourTargetsAndNeverTotal)
{
    GBuffer g(kWidth, kHeight);
    glBindFramebuffer(GL_FRAMEBUFFER, g.framebuffer);
    // The marker goes in before the pass is bound, so it has to survive both the pass's clear and
    // its drawing. Were output 4 to land in "total", its first component would read 0.6 instead of
    // 0.2.
    const float marker[4] = {0.2f, 0.4f, 0.8f, 1.0f};
    glDrawBuffer(GL_COLOR_ATTACHMENT4);
    glClearBufferfv(GL_COLOR, 0, marker);

    g.bindForGeometryPass();
    GLint drawBuffer = 0;
    for (int i = 0; i < 4; ++i) {
        glGetIntegerv(GL_DRAW_BUFFER0 + i, &drawBuffer);
        EXPECT_EQ(drawBuffer, GLint(GL_COLOR_ATTACHMENT0 + i));
    }
    glGetIntegerv(GL_DRAW_BUFFER4, &drawBuffer);
    EXPECT_EQ(drawBuffer, GL_NONE);
    EXPECT_FALSE(glIsEnabled(GL_BLEND));
    drawFill();

    // 0.25 and 1.0 are exact in a 16-bit float, so those targets are compared tightly. An 8-bit
    // channel stores 0.5 as 128 / 255 = 0.50196, hence the tolerance of 0.003 for the other two.
    EXPECT_FLOAT_EQ(readPixel(g, GL_COLOR_ATTACHMENT0)[0], 0.25f);
    EXPECT_NEAR(readPixel(g, GL_COLOR_ATTACHMENT1)[0], 0.5f, 0.003f);
    EXPECT_NEAR(readPixel(g, GL_COLOR_ATTACHMENT2)[0], 0.75f, 0.003f);
    EXPECT_FLOAT_EQ(readPixel(g, GL_COLOR_ATTACHMENT3)[0], 1.0f);
    const auto total = readPixel(g, GL_COLOR_ATTACHMENT4);
    EXPECT_NEAR(total[0], 0.2f, 0.003f);
    EXPECT_NEAR(total[2], 0.8f, 0.003f);
    // The default depth range maps clip depth 0 to (0 + 1) / 2 = 0.5.
    EXPECT_NEAR(readDepth(g), 0.5f, 1e-4f);
}

TEST_F(GBufferTest, LightPassClearsOnlyTotalAndSetsAdditiveState)
{
    GBuffer g(kWidth, kHeight);
    fillAndMarkTotal(g);

    // Fixes the clear colour, so the expected zero does not depend on what an earlier test left
    // set.
    glClearColor(0, 0, 0, 0);
    g.bindForLightPass();
    EXPECT_EQ(readPixel(g, GL_COLOR_ATTACHMENT4)[0], 0.0f);
    EXPECT_FLOAT_EQ(readPixel(g, GL_COLOR_ATTACHMENT0)[0], 0.25f);
    EXPECT_FLOAT_EQ(readPixel(g, GL_COLOR_ATTACHMENT3)[0], 1.0f);
    EXPECT_NEAR(readDepth(g), 0.5f, 1e-4f);

    GLint value = 0;
    glGetIntegerv(GL_DRAW_BUFFER0, &value);
    EXPECT_EQ(value, GL_COLOR_ATTACHMENT4);
    glGetIntegerv(GL_BLEND_SRC_RGB, &value);
    EXPECT_EQ(value, GL_ONE);
    glGetIntegerv(GL_BLEND_DST_RGB, &value);
    EXPECT_EQ(value, GL_ONE);
    // Starts at the opposite of the expected value, so a query that wrote nothing would fail the
    // check.
    GLboolean mask = GL_TRUE;
    glGetBooleanv(GL_DEPTH_WRITEMASK, &mask);
    EXPECT_EQ(mask, GL_FALSE);
    EXPECT_FALSE(glIsEnabled(GL_DEPTH_TEST));
}

TEST_F(GBufferTest, BothPassesClearTheWholeTargetsUnderAScissorAndKeepItForTheirDrawing)
{
    GBuffer g(kWidth, kHeight);
    fillAndMarkTotal(g);

    // The scissor holds rows 20 and up; pixel (5, 5) lies below them.
    glEnable(GL_SCISSOR_TEST);
    // glClear respects the scissor. The fill left 0.25 and depth 0.5 at (5, 5), so the values read
    // there below can only come from a clear that reached outside the rectangle, while the test
    // must still be enabled afterwards.
    glScissor(0, 20, kWidth, kHeight - 20);
    glClearColor(0, 0, 0, 0);
    g.bindForGeometryPass();
    EXPECT_TRUE(glIsEnabled(GL_SCISSOR_TEST));
    EXPECT_EQ(readPixel(g, GL_COLOR_ATTACHMENT0)[0], 0.0f);
    EXPECT_EQ(readPixel(g, GL_COLOR_ATTACHMENT3)[0], 0.0f);
    EXPECT_EQ(readDepth(g), 1.0f);
    drawFill();
    EXPECT_EQ(readPixel(g, GL_COLOR_ATTACHMENT0)[0], 0.0f) << "the drawing keeps to the scissor";
    // Row 25 lies inside the scissor's rows 20 to 31, which shows that the draw did happen and was
    // merely clipped at row 5.
    EXPECT_FLOAT_EQ(readPixel(g, GL_COLOR_ATTACHMENT0, 5, 25)[0], 0.25f);

    g.bindForLightPass();
    EXPECT_TRUE(glIsEnabled(GL_SCISSOR_TEST));
    EXPECT_EQ(readPixel(g, GL_COLOR_ATTACHMENT4)[0], 0.0f);
    // TearDown does not reset the scissor test, so it has to be switched off here.
    glDisable(GL_SCISSOR_TEST);
}

TEST_F(GBufferTest, ReadUniformBindsTargetsAndDepthAndRejectsOtherIndices)
{
    dir.write("Read.vert", "#version 420 core\nin vec3 position;\nvoid main() { gl_Position = vec4(position, 1.0); }\n");
    dir.write("Read.frag", "#version 420 core\nuniform sampler2D totalTexture;\nuniform sampler2D depthTexture;\n"
                           "out vec4 c;\nvoid main() { c = texture(totalTexture, vec2(0.5)) + texture(depthTexture, vec2(0.5)); }\n");
    ShaderProgram reader(dir.file("Read"), "Read", false, false, false, false);
    ASSERT_TRUE(reader.valid);
    GBuffer g(kWidth, kHeight);
    reader.use();
    Capture capture;

    g.setReadUniform(5, reader);
    // A sampler uniform starts at 0 after linking, so reading 5 proves that the call set it.
    GLint bound = 0, sampler = -1;
    glActiveTexture(GL_TEXTURE5);
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &bound);
    EXPECT_EQ(GLuint(bound), g.depthTexture->id);
    glGetUniformiv(reader.program, glGetUniformLocation(reader.program, "depthTexture"), &sampler);
    EXPECT_EQ(sampler, 5);

    g.setReadUniform(4, reader);
    glActiveTexture(GL_TEXTURE4);
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &bound);
    EXPECT_EQ(GLuint(bound), g.textures[4]->id);

    // Unit 6 is made active and empty first. A rejected index that still selected a unit or bound
    // a texture would change one of the two values compared below.
    glActiveTexture(GL_TEXTURE6);
    glBindTexture(GL_TEXTURE_2D, 0);
    GLint activeBefore = 0;
    glGetIntegerv(GL_ACTIVE_TEXTURE, &activeBefore);
    g.setReadUniform(6, reader);
    g.setReadUniform(-1, reader);
    // The capture also spans the two valid calls, so the exact text shows that they print nothing.
    EXPECT_EQ(capture.stdout_(), "GBuffer::setReadUniform: invalid texture.\nGBuffer::setReadUniform: invalid texture.\n");
    GLint activeAfter = 0;
    glGetIntegerv(GL_ACTIVE_TEXTURE, &activeAfter);
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &bound);
    EXPECT_EQ(activeAfter, activeBefore);
    EXPECT_EQ(bound, 0);

    g.unbindTextures();
    glActiveTexture(GL_TEXTURE4);
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &bound);
    EXPECT_EQ(bound, 0);
    glActiveTexture(GL_TEXTURE5);
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &bound);
    EXPECT_EQ(GLuint(bound), g.depthTexture->id) << "the depth texture stays bound";
    // The depth texture is still bound by design at this point, so the test unbinds it itself and
    // returns to unit 0.
    glBindTexture(GL_TEXTURE_2D, 0);
    glActiveTexture(GL_TEXTURE0);
    glUseProgram(0);
}

TEST_F(GBufferTest, BlitsCopyOneToOneOrScaleToTheThousandSquare)
{
    GBuffer g(kWidth, kHeight);
    g.bindForGeometryPass();
    drawFill();

    // The "screen" here is an offscreen target bound as the draw framebuffer.
    OffscreenTarget screen(64, 64);
    // Magenta and the blue clear colour set below both have full blue, so only the red component,
    // 0 instead of 255, tells whether the blit cleared the screen.
    screen.bindAndClear(1, 0, 1, 1);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, screen.framebuffer);
    glClearColor(0, 0, 1, 1);
    g.blitToScreen(GL_COLOR_ATTACHMENT1);
    GLint readBinding = -1;
    glGetIntegerv(GL_READ_FRAMEBUFFER_BINDING, &readBinding);
    EXPECT_EQ(readBinding, 0);
    Image image = screen.read();
    // Image rows run from the top, so row 63 is the bottom one. The 48 x 32 copy covers columns 0
    // to 47 and rows 32 to 63, and 0.5 is stored as 128.
    EXPECT_EQ(image.at(0, 63)[0], 128) << "diffuse copied at the lower left";
    EXPECT_EQ(image.at(kWidth - 1, 64 - kHeight)[0], 128);
    EXPECT_EQ(image.at(kWidth, 63)[2], 255) << "outside the copy the screen was cleared";
    EXPECT_EQ(image.at(kWidth, 63)[0], 0);

    OffscreenTarget large(1024, 1024);
    large.bindAndClear(0, 0, 1, 1);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, large.framebuffer);
    g.blitPreview();
    image = large.read();
    EXPECT_EQ(image.at(10, 1023)[0], 64) << "position target scaled up";
    // The square covers columns 0 to 999 and rows 24 to 1023, so this is its top right pixel. 0.25
    // * 255 = 63.75 is stored as 64.
    EXPECT_EQ(image.at(999, 1024 - 1000)[0], 64);
    EXPECT_EQ(image.at(1001, 1023)[2], 255) << "nothing beyond the square, no clear";
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
}

TEST_F(GBufferTest, DestructionDeletesSixTexturesAndTheFramebuffer)
{
    std::vector<GLuint> textures;
    GLuint framebuffer = 0;
    {
        // The inner scope ends the G-buffer's life before the checks, so its ids have to be copied
        // out while it still exists.
        GBuffer g(kWidth, kHeight);
        for (const auto& t : g.textures)
            textures.push_back(t->id);
        textures.push_back(g.depthTexture->id);
        framebuffer = g.framebuffer;
    }
    for (GLuint t : textures)
        EXPECT_FALSE(glIsTexture(t));
    EXPECT_FALSE(glIsFramebuffer(framebuffer));
}
