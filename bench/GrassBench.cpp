// Times the ground's passes over the whole field (-80..80 in x and z, 64 tiles, 512,000 blade
// candidates) at 640x360 into a G-buffer: the terrain pass and the grass pass at each detail
// level from the intro flight's first camera, the mirrored view's grass, and a title card from
// the title camera. Wall clock around glFinish, median and minimum of 15 runs. Run it from the
// build folder, where shaders/ and resources/ (with the content tool's maps) are.
#include "app/Manifest.h"
#include "base/math/Camera.h"
#include "base/FileUtil.h"
#include "base/GLCheck.h"
#include "base/Globals.h"
#include "bench/HiddenContext.h"
#include "gl/GBuffer.h"
#include "gl/ShaderRegistry.h"
#include "gl/TextureRegistry.h"
#include "scene/Grass.h"
#include "scene/GrassPatch.h"
#include "scene/Ground.h"

#include <GLFW/glfw3.h>
#include <epoxy/gl.h>

#include <algorithm>
#include <functional>
#include <iostream>
#include <set>
#include <string>
#include <vector>

namespace {

constexpr int kWidth = 640;
constexpr int kHeight = 360;
constexpr int kRuns = 15;

// The textures picked from the manifest by name; the matrix types are let in by type in main. A
// texture fetched by name further down has to be listed here, or it is never registered.
const std::set<std::string> kGrassTextures = {
    "GroundTexture",  "GrassDiffuseTexture", "GrassAlphaTexture", "GrassDensityTexture", "HeightMapTexture",
    "IntroTexture0",  "IntroTexture1",       "IntroTexture2",     "IntroTexture3",       "IntroTexture4"};

// Sorts its own copy. With 15 runs the result is the eighth smallest value; an empty list is not
// allowed.
double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

// Builds an ordinary camera, or a mirror one when given a reference. The angles are in radians,
// and update() comes last so that it works from the target, yaw and pitch just set.
Camera camera(const vec3& target, float yaw, float pitch, Camera* reference = nullptr)
{
    // The cast matters: 640 / 360 in integers would give an aspect ratio of 1 instead of about
    // 1.78.
    Camera c(60.0f, float(kWidth) / kHeight, 0.1f, 400.0f, reference ? Camera::Mirror : Camera::Ordinary, reference);
    c.target = target;
    c.yaw = yaw;
    c.pitch = pitch;
    c.update();
    return c;
}

// Clears the G-buffer, then times one pass; the clear is not counted.
// With `grass`, also the blade patches its last pass sent to the tessellation stages.
void measure(const std::string& label, GBuffer& gBuffer, const Grass* grass, const std::function<void()>& pass)
{
    std::vector<double> times;
    for (int run = 0; run < kRuns; ++run) {
        // Binding again for each run gives every run the same empty targets; otherwise depth left
        // by the previous run would reject the same surfaces under GL_LESS. The glFinish after it
        // keeps the clear out of the timing.
        gBuffer.bindForGeometryPass();
        glFinish();
        const double t0 = glfwGetTime();
        pass();
        glFinish();
        times.push_back((glfwGetTime() - t0) * 1000.0);
    }
    std::cout << "  " << label << ": median " << median(times) << " ms, min "
              << *std::min_element(times.begin(), times.end()) << " ms";
    // Read after the loop, so the count belongs to the last run and is not a sum over all 15.
    if (grass)
        std::cout << " (" << grass->bladePatchesSent << " blades submitted)";
    std::cout << std::endl;
}

} // namespace

int main()
{
    GLFWwindow* window = openHiddenContext(kWidth, kHeight);
    if (!window)
        return 1;

    for (const TextureRow& r : textureManifest()) {
        const bool wanted = kGrassTextures.count(r.name) || r.type == "matrix" || r.type == "matrixGlow";
        if (!wanted)
            continue;
        // A missing file ends the benchmark with status 1 before anything is timed, since timings
        // without the real maps would mean little.
        if (!fileExists(r.path)) {
            std::cerr << "bench: " << r.path << " is missing; build the resources first" << std::endl;
            return 1;
        }
        textureRegistry.add(r.path, r.name, r.type, r.target, r.unit, r.wrap, r.magFilter, r.minFilter, r.mipmaps,
                            r.srgb);
    }
    for (const ShaderRow& r : shaderManifest())
        if (r.name == "GroundShader" || r.name == "GrassShader")
            shaderRegistry.add(r.basePath, r.name, r.hasGeometry, r.hasTessControl, r.hasTessEvaluation,
                               r.transformFeedback);

    // The build time covers the constructor, the texture hookup and the first update. Textures and
    // shaders were loaded above and are not part of it.
    double t0 = glfwGetTime();
    Grass grass(-80.0f, 80.0f, -80.0f, 80.0f, shaderRegistry.get("GrassShader"), 0.7f, 0.2f, 0.7f, 5.0f);
    for (const char* name : {"GrassDiffuseTexture", "GrassAlphaTexture", "GrassDensityTexture", "HeightMapTexture"})
        grass.addTexture(textureRegistry.get(name));
    grass.update(0.0f);
    const double built = (glfwGetTime() - t0) * 1000.0;
    // Blades in the mesh of each detail level, summed over all patches. A blade takes four
    // vertices, so a mesh of 4,000 vertices counts as 1,000 blades.
    long meshBlades[3] = {0, 0, 0};
    for (const auto& patch : grass.patches)
        for (int level = 0; level < 3; ++level)
            meshBlades[level] += patch->meshes[size_t(level)].vertexCount / 4;

    GBuffer gBuffer(kWidth, kHeight);
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LESS);
    glEnable(GL_CULL_FACE);
    glClearColor(0.0f, 0.0f, 0.0f, 0.0f);

    // The pitch is a fifth of pi downwards, the 36 degrees printed below.
    Camera intro = camera(vec3(0.0f, 15.0f, -10.0f), 0.0f, -0.6283185f);
    // The mirror refers to the intro camera, which is therefore built and updated first.
    Camera mirror = camera(vec3(0.0f), 0.0f, 0.0f, &intro);
    Camera title = camera(vec3(0.0f, 114.0f, -85.15f), 0.0f, -1.033f);

    std::cout << "Grass field -80..80 at " << kWidth << "x" << kHeight << ", " << kRuns << " runs; built in " << built
              << " ms; blades in meshes 0/1/2: " << meshBlades[0] << "/" << meshBlades[1] << "/" << meshBlades[2]
              << "\n";
    std::cout << "Intro camera (target 0, 15, -10; pitch -36 degrees):" << std::endl;
    // Culling is done once per camera, before its passes and outside their timings. Each change of
    // camera below needs its own cull, or the passes would draw with the previous camera's
    // selection.
    grass.cull(intro);
    measure("terrain pass", gBuffer, nullptr, [&] {
        grass.groundShader->use();
        grass.drawGround(intro, false, false);
    });
    const char* levelNames[3] = {"grass pass, detail 0 (all)", "grass pass, detail 1 (high)",
                                 "grass pass, detail 2 (low) "};
    for (int level = 0; level < 3; ++level) {
        // A global that the grass drawing reads, so it must be set before the pass is measured.
        detailLevel = level;
        measure(levelNames[level], gBuffer, &grass,
                [&] { grass.drawBlades(intro, false, false, false); });
    }
    // The loop leaves the level at 2. Level 1 set here also stays in force for the mirrored and
    // title measurements.
    detailLevel = 1;
    measure("whole draw, detail 1", gBuffer, nullptr, [&] { grass.draw(&intro, false, false, false); });

    std::cout << "Mirrored view of the intro camera:" << std::endl;
    grass.cull(mirror);
    measure("terrain pass", gBuffer, nullptr, [&] {
        grass.groundShader->use();
        grass.drawGround(mirror, false, false);
    });
    // The third argument is what differs from the intro calls and marks the mirrored view; mesh 2
    // is drawn here although the detail level is 1.
    measure("grass pass (mesh 2)", gBuffer, &grass,
            [&] { grass.drawBlades(mirror, false, true, false); });

    std::cout << "Title camera, first card fully grown:" << std::endl;
    // Title cards are switched on through globals, set before the cull and the draw. The height
    // factor of 1 is the fully grown state.
    grassPatternMode = true;
    grassHeightFactor = 1.0f;
    grass.cull(title);
    measure("grass pass (mesh 0)", gBuffer, &grass,
            [&] { grass.drawBlades(title, false, false, false); });
    grassPatternMode = false;

    // The measurements leave the G-buffer's framebuffer bound, so the default one is put back
    // before the final error check.
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    checkGLError();
    glfwTerminate();
    return 0;
}
