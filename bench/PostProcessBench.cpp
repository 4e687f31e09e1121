// Times the shadow view, the ambient occlusion with its blur, and the bloom on the film's own
// scene: the whole start-up of the player (all assets, the frame objects), the film advanced to
// a moment without drawing, one full frame, then each pass alone. Wall clock around glFinish,
// median and minimum of 9 runs. Run it from the build folder, where shaders/ and resources/ are:
// bench/post-process-bench [WIDTHxHEIGHT] [SECONDS] (default 1280x720 at 100 s).
#include "app/FrameComposition.h"
#include "app/Startup.h"
#include "bench/BenchStart.h"
#include "base/math/Camera.h"
#include "gl/GBuffer.h"
#include "gl/Model.h"
#include "gl/ShaderProgram.h"
#include "render/Bloom.h"
#include "render/SSAO.h"
#include "render/Scene.h"
#include "render/ShadowMap.h"
#include "scene/Light.h"
#include "scene/ObjectRegistry.h"
#include "scene/SceneObject.h"

#include <GLFW/glfw3.h>
#include <epoxy/gl.h>

#include <algorithm>
#include <cstdlib>
#include <cstdio>
#include <functional>
#include <iostream>
#include <sstream>
#include <vector>

namespace {

constexpr int kRuns = 9;

void timed(const char* label, const std::function<void()>& pass)
{
    std::vector<double> times;
    for (int i = 0; i < kRuns; ++i) {
        glFinish();
        const double t0 = glfwGetTime();
        pass();
        glFinish();
        times.push_back((glfwGetTime() - t0) * 1000.0);
    }
    std::sort(times.begin(), times.end());
    std::printf("%-34s median %8.2f ms   min %8.2f ms\n", label, times[times.size() / 2], times.front());
}

} // namespace

int main(int argc, char** argv)
{
    int width = 1280, height = 720;
    double seconds = 100.0;
    if (argc > 1) {
        char x = 0;
        std::istringstream size(argv[1]);
        if (!(size >> width >> x >> height) || x != 'x') {
            std::cerr << "usage: post-process-bench [WIDTHxHEIGHT] [SECONDS]" << std::endl;
            return 1;
        }
    }
    if (argc > 2)
        seconds = std::atof(argv[2]);

    const StartedDemo started = startDemo(benchStartOptions(width, height));
    if (!started.window)
        return started.exitCode;
    FrameComposition& composition = *started.composition;

    // To the moment, a twenty-fourth of a second at a time, as the recorder does.
    Scene& scene = *composition.scene;
    const float step = 1.0f / 24.0f;
    while (objectRegistry.totalTime + step <= seconds)
        scene.updateScene(step);
    shadowMappingEnabled = true;
    composition.mainGBuffer->ssaoEnabled = true;
    composition.frame(0.0f);
    glFinish();

    std::printf("%dx%d at %.1f s (episode %d)\n", width, height, seconds, objectRegistry.currentEpisode);
    timed("shadow view (4096 x 4096)", [&] {
        renderShadowView(composition.shadowMap, [&] { scene.drawScene(true, false); });
    });
    if (std::getenv("QUILLMERE_BENCH_OBJECTS")) {
        // Where the shadow view's time goes, object by object.
        glBindFramebuffer(GL_FRAMEBUFFER, composition.shadowMap->fbo.framebuffer);
        glViewport(0, 0, ShadowMap::kSize, ShadowMap::kSize);
        for (const auto& o : objectRegistry.objects) {
            if (!o->visible || !o->active || !o->shader || o->shader->name == "BillBoardShader" ||
                o->shader->name == "WaterShader")
                continue;
            glFinish();
            const double t0 = glfwGetTime();
            o->shader->use();
            if (o->model)
                glBindVertexArray(o->model->vao.vao);
            o->draw(scene.cameras[2].get(), false, false, true);
            glBindVertexArray(0);
            glFinish();
            std::printf("  %-40s %8.2f ms\n", o->name.c_str(), (glfwGetTime() - t0) * 1000.0);
        }
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
    }
    timed("shadow map clear alone", [&] {
        renderShadowView(composition.shadowMap, [] {});
    });
    timed("main geometry pass (for scale)", [&] {
        composition.mainGBuffer->bindForGeometryPass();
        scene.drawScene(false, false);
        glEnable(GL_BLEND);
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
    });
    timed("SSAO with its blur", [&] { composition.ssao->apply(*scene.cameras[0]); });
    timed("sun, shadows and SSAO off", [&] {
        shadowMappingEnabled = false;
        composition.mainGBuffer->ssaoEnabled = false;
        composition.mainGBuffer->bindForLightPass();
        scene.lights[0]->shader->use();
        scene.lights[0]->draw(scene.cameras[0].get(), composition.mainGBuffer.get(), scene.cameras[2].get());
    });
    timed("sun, shadows and SSAO on", [&] {
        shadowMappingEnabled = true;
        composition.mainGBuffer->ssaoEnabled = true;
        composition.mainGBuffer->bindForLightPass();
        scene.lights[0]->shader->use();
        composition.shadowMap->bind(*scene.lights[0]->shader);
        scene.lights[0]->draw(scene.cameras[0].get(), composition.mainGBuffer.get(), scene.cameras[2].get());
    });
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glDepthMask(GL_TRUE);
    glEnable(GL_DEPTH_TEST);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    timed("bloom", [&] {
        composition.bloom->apply(*composition.mainGBuffer->textures[GBuffer::Total], *scene.cameras[0]);
    });
    timed("bloom's blur alone", [&] { composition.bloom->blur->apply(*composition.bloom->brightTexture); });
    glfwTerminate();
    return 0;
}
