// Times one update and one draw of the largest flock (350,000 birds) at 640x360: wall clock
// around glFinish, since GL timer queries read near zero on a CPU rasteriser. Run it from the
// build folder, where shaders/ and resources/ are.
#include "anim/Bird.h"
#include "app/Manifest.h"
#include "base/math/Camera.h"
#include "base/GLCheck.h"
#include "bench/HiddenContext.h"
#include "gl/ShaderRegistry.h"
#include "gl/TextureRegistry.h"

#include <GLFW/glfw3.h>
#include <epoxy/gl.h>

#include <algorithm>
#include <cmath>
#include <iostream>
#include <vector>

namespace {

constexpr int kWidth = 640;
constexpr int kHeight = 360;
constexpr int kBirds = 350000;
constexpr int kRuns = 15;

// Takes its samples by value, so sorting leaves the caller's list in run order. With 15 runs the
// element at index 7 is the true middle; an even count would give the upper of the two middle
// values. The list must not be empty.
double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

// A wide loop over the field, like the matrix flock's: what the birds fly along.
void registerLoopSpline()
{
    // One texel per point of the path, four floats each: position in the first three, 8 in the
    // fourth.
    std::vector<float> texels;
    for (int i = 0; i < 256; ++i) {
        // Dividing by 255 rather than 256 puts texel 0 at angle 0 and texel 255 at a full turn, so
        // the path's two ends meet.
        const float a = float(i) / 255.0f * 6.2831853f;
        // The circle has radius 60, and its height swings between 20 and 30, three times a lap.
        texels.insert(texels.end(), {60.0f * std::cos(a), 25.0f + 5.0f * std::sin(3.0f * a), 60.0f * std::sin(a), 8.0f});
    }
    // A float format keeps coordinates such as -60 that a normalised one would clamp, and linear
    // filtering gives points between the 256 samples.
    textureRegistry.addDataTexture(texels.data(), "Spline_Bird_BenchSplineTexture", "Spline", GL_TEXTURE_2D, 256, 1, 0,
                                   GL_RGBA16F, GL_RGBA, GL_CLAMP_TO_EDGE, GL_LINEAR, GL_LINEAR, false);
}

} // namespace

int main()
{
    GLFWwindow* window = openHiddenContext(kWidth, kHeight);
    if (!window)
        return 1;

    for (const TextureRow& r : textureManifest())
        if (r.type == "matrix" || r.type == "matrixGlow")
            textureRegistry.add(r.path, r.name, r.type, r.target, r.unit, r.wrap, r.magFilter, r.minFilter, r.mipmaps,
                                r.srgb);
    for (const ShaderRow& r : shaderManifest())
        if (r.name == "BirdUpdateShader" || r.name == "BirdDrawShader")
            shaderRegistry.add(r.basePath, r.name, r.hasGeometry, r.hasTessControl, r.hasTessEvaluation,
                               r.transformFeedback);
    registerLoopSpline();

    // The textures, the shaders and the spline are registered above, so the draw shader's lookup
    // here finds its entry.
    Bird flock("BirdParticle_Bench", "BirdParticle", shaderRegistry.get("BirdDrawShader"), kBirds, 30.0f, 30.0f, false,
               1.0f, 0, 0.0f, 0.1f, 0.8f, 0.8f, 3.0f);
    Camera camera(60.0f, float(kWidth) / kHeight, 0.5f, 500.0f, Camera::Ordinary, nullptr);
    camera.target = vec3(0.0f, 40.0f, 110.0f);
    camera.yaw = 3.1415927f;
    camera.pitch = -0.25f;
    camera.update();
    glViewport(0, 0, kWidth, kHeight);

    ShaderProgram& update = *shaderRegistry.get("BirdUpdateShader");
    ShaderProgram& draw = *shaderRegistry.get("BirdDrawShader");
    // Let every bird start flying before measuring.
    update.use();
    // Four steps of 8 make 32 seconds of simulated time, run with the update program bound as in
    // the timed loop.
    for (int i = 0; i < 4; ++i)
        flock.update(8.0f);
    // Drains the warm-up's GPU work, which would otherwise be charged to the first timed update.
    glFinish();

    std::vector<double> updates, draws;
    for (int run = 0; run < kRuns; ++run) {
        update.use();
        double t0 = glfwGetTime();
        // A step of a sixtieth of a second. The glFinish after it holds the clock until the GPU is
        // done; without it the time would cover little more than issuing the commands.
        flock.update(1.0f / 60.0f);
        glFinish();
        updates.push_back((glfwGetTime() - t0) * 1000.0);

        glClearColor(0.6f, 0.7f, 0.9f, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        draw.use();
        t0 = glfwGetTime();
        flock.draw(&camera, false, false, false);
        glFinish();
        draws.push_back((glfwGetTime() - t0) * 1000.0);
    }
    checkGLError();
    std::cout << "Flock of " << kBirds << " birds at " << kWidth << "x" << kHeight << ", " << kRuns << " runs\n"
              << "  update: median " << median(updates) << " ms, min " << *std::min_element(updates.begin(), updates.end())
              << " ms\n"
              << "  draw:   median " << median(draws) << " ms, min " << *std::min_element(draws.begin(), draws.end())
              << " ms" << std::endl;
    glfwTerminate();
    return 0;
}
