#include "app/PassTimer.h"
#include "gl/ScreenQuad.h"
#include "gl/ShaderProgram.h"
#include "tests/support/OffscreenTarget.h"
#include "tests/support/TempDir.h"

#include <epoxy/gl.h>
#include <gtest/gtest.h>

#include <memory>

namespace {

constexpr int kWidth = 16, kHeight = 8;
constexpr uint64_t kPixels = kWidth * kHeight;

class PassTimerCounting : public ::testing::Test {
protected:
    void SetUp() override
    {
        dir.write("Flat.vert", "#version 420 core\nin vec3 position;\nin vec2 uv;\nout vec2 vUv;\n"
                               "void main() { vUv = uv; gl_Position = vec4(position, 1.0); }\n");
        dir.write("Flat.frag", "#version 420 core\nin vec2 vUv;\nout vec4 color;\n"
                               "void main() { color = vec4(vUv, 1.0, 1.0); }\n");
        program = std::make_unique<ShaderProgram>(dir.file("Flat"), "Flat", false, false, false, false);
        ASSERT_TRUE(program->valid);
        whole = std::make_unique<ScreenQuad>(*program);
        leftHalf = std::make_unique<VAO>();
        leftHalf->addVBO(program->program, "position", std::vector<vec3>{{-1, -1, 0}, {0, -1, 0}, {0, 1, 0}, {-1, 1, 0}},
                         GL_STATIC_DRAW);
        leftHalf->addVBO(program->program, "uv", std::vector<vec2>(4), GL_STATIC_DRAW);
        leftHalf->setIndexVBO({0, 1, 2, 0, 2, 3});
        ASSERT_TRUE(timer.startCounting());
        target.bindAndClear(0, 0, 0, 1);
        glDisable(GL_DEPTH_TEST);
        glDisable(GL_CULL_FACE);
        glDisable(GL_BLEND);
        program->use();
    }

    void TearDown() override
    {
        timer.stopCounting();
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        glUseProgram(0);
    }

    // What the queries count for one draw alone, outside any timer.
    static PipelineCounts countAlone(const VAO& vao)
    {
        PipelineStatistics statistics;
        statistics.begin();
        vao.draw(GL_TRIANGLES);
        statistics.end();
        return statistics.read();
    }

    TempDir dir;
    std::unique_ptr<ShaderProgram> program;
    std::unique_ptr<ScreenQuad> whole;
    std::unique_ptr<VAO> leftHalf;
    OffscreenTarget target{kWidth, kHeight};
    PassTimer timer;
};

} // namespace

TEST_F(PassTimerCounting, EachPassGetsTheVerticesPrimitivesAndFragmentsItDrew)
{
    // Two triangles over the target: every pixel shaded at least once; the pixels along the
    // diagonal may be shaded for both (llvmpipe shades whole 4x4 blocks), but not all of them.
    const PipelineCounts quad = countAlone(*whole);
    EXPECT_EQ(quad[PipelineCounter::VerticesSubmitted], 6u);
    EXPECT_EQ(quad[PipelineCounter::PrimitivesSubmitted], 2u);
    // Indexed: a post-transform cache may shade the shared corners once.
    EXPECT_GE(quad[PipelineCounter::VertexShaderInvocations], 4u);
    EXPECT_LE(quad[PipelineCounter::VertexShaderInvocations], 6u);
    EXPECT_EQ(quad[PipelineCounter::ClippingInputPrimitives], 2u);
    EXPECT_EQ(quad[PipelineCounter::TessControlPatches] + quad[PipelineCounter::GeometryShaderInvocations], 0u);
    EXPECT_GE(quad[PipelineCounter::FragmentShaderInvocations], kPixels);
    EXPECT_LT(quad[PipelineCounter::FragmentShaderInvocations], 2 * kPixels);
    const PipelineCounts half = countAlone(*leftHalf);
    EXPECT_GE(half[PipelineCounter::FragmentShaderInvocations], kPixels / 2);
    EXPECT_LT(half[PipelineCounter::FragmentShaderInvocations], kPixels);

    timer.start();
    timer.lap(FramePass::Update);  // nothing drawn
    whole->draw(GL_TRIANGLES);
    timer.lap(FramePass::ShadowView);
    // Two laps of one pass add up, as the main view's do around the ambient occlusion.
    leftHalf->draw(GL_TRIANGLES);
    timer.lap(FramePass::MainView);
    leftHalf->draw(GL_TRIANGLES);
    timer.lap(FramePass::MainView);
    whole->draw(GL_TRIANGLES);  // after the last lap: nobody's
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));

    EXPECT_EQ(timer.counts(FramePass::ShadowView).values, quad.values);
    PipelineCounts twice = half;
    twice += half;
    EXPECT_EQ(timer.counts(FramePass::MainView).values, twice.values);
    EXPECT_EQ(timer.counts(FramePass::MainView)[PipelineCounter::VerticesSubmitted], 12u);
    for (FramePass idle : {FramePass::Update, FramePass::SSAO, FramePass::Presentation})
        EXPECT_EQ(timer.counts(idle).values, PipelineCounts{}.values) << framePassName(idle);

    // The next frame starts from nothing: the draw after the last lap is dropped too.
    timer.start();
    leftHalf->draw(GL_TRIANGLES);
    timer.lap(FramePass::Presentation);
    EXPECT_EQ(timer.counts(FramePass::ShadowView).values, PipelineCounts{}.values);
    EXPECT_EQ(timer.counts(FramePass::MainView).values, PipelineCounts{}.values);
    EXPECT_EQ(timer.counts(FramePass::Presentation).values, half.values);
}
