/*
 * Times about the least a full-screen pass can do: one texture drawn over a target of the same
 * size through a quad. The constructor sets up the quad and the framebuffer once, and the timing
 * loop then repeats the draw between two waits for the GPU.
 */
#include "bench/TrivialPass.h"

#include "bench/BenchReport.h"

#include <epoxy/gl.h>

#include <chrono>
#include <vector>

TrivialPass::TrivialPass(const std::string& shaderBase, int width, int height)
    : program(shaderBase, "TrivialPass", false, false, false, false),
      source(width, height, 0, "source", "trivial pass source", GL_RGBA8, GL_RGBA, GL_CLAMP_TO_EDGE, GL_NEAREST,
             GL_NEAREST, false),
      target(width, height, 1, "target", "trivial pass target", GL_RGBA8, GL_RGBA, GL_CLAMP_TO_EDGE, GL_NEAREST,
             GL_NEAREST, false),
      fbo(width, height)
{
    quad.addVBO(program.program, "position", std::vector<vec3>{{-1, -1, 0}, {1, 1, 0}, {-1, 1, 0}, {1, -1, 0}},
                GL_STATIC_DRAW);
    // Two triangles sharing the diagonal from corner 0 to corner 1, both counter-clockwise, so
    // default back-face culling keeps them.
    quad.setIndexVBO({0, 1, 2, 0, 3, 1});
    fbo.addDrawBuffer(GL_COLOR_ATTACHMENT0);
    glBindFramebuffer(GL_FRAMEBUFFER, fbo.framebuffer);
    attachTexture(GL_COLOR_ATTACHMENT0, target);
    glDrawBuffers(static_cast<GLsizei>(fbo.drawBuffers.size()), fbo.drawBuffers.data());
    bindDefaultFramebuffer();
}

void TrivialPass::draw()
{
    // Depth test and blending are left off afterwards; later drawing must set its own state.
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_BLEND);
    glBindFramebuffer(GL_FRAMEBUFFER, fbo.framebuffer);
    glViewport(0, 0, fbo.width, fbo.height);
    program.use();
    source.bind(program);
    quad.draw(GL_TRIANGLES);
    bindDefaultFramebuffer();
}

// Needs at least one run, since the median of no samples has no value.
double TrivialPass::medianMs(int runs)
{
    std::vector<double> times;
    for (int i = 0; i < runs; ++i) {
        glFinish();
        const auto begin = std::chrono::steady_clock::now();
        draw();
        glFinish();
        times.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - begin).count());
    }
    return median(times);
}
