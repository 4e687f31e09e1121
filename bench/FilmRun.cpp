/*
 * Starts the demo, then measures it along one clock that moves forward and never back. For each
 * wanted episode it advances undrawn to the chosen moment, draws one untimed frame, then the timed
 * frames, then as many floor frames with the scene objects hidden. The composition reports to a
 * timer local to the run, which is attached before the episodes and detached after them. The
 * trivial pass and the peak memory come last, while the window still exists, and everything lands
 * in the caller's result.
 */
#include "bench/FilmRun.h"

#include "app/FixedStepClock.h"
#include "app/FrameComposition.h"
#include "app/PassTimer.h"
#include "app/Startup.h"
#include "bench/BenchStart.h"
#include "base/Episode.h"
#include "base/Globals.h"
#include "bench/ProcessStats.h"
#include "bench/TrivialPass.h"
#include "gl/GBuffer.h"
#include "render/Bloom.h"
#include "scene/Light.h"
#include "scene/ObjectRegistry.h"
#include "scene/SceneObject.h"

#include <GLFW/glfw3.h>
#include <epoxy/gl.h>

#include <algorithm>
#include <chrono>
#include <iostream>
#include <sstream>

namespace {

using Clock = std::chrono::steady_clock;

double msSince(Clock::time_point begin)
{
    return std::chrono::duration<double, std::milli>(Clock::now() - begin).count();
}

// The film's fixed-step clock, shared by the seek, the timed frames and the floor frames.
class FilmClock {
public:
    explicit FilmClock(int fps) : step(1.0 / fps) {}
    // Multiplying the frame count, instead of adding up steps, keeps rounding errors from piling
    // up: at 24 frames a second, frame 2400 is 100 s.
    double now() const { return static_cast<double>(frame) * step; }
    // Moves one frame on and returns the time step that callers hand to the composition. Every
    // frame, drawn or not, must take its step from here, or the film and this count drift apart.
    float next()
    {
        ++frame;
        return stepDemoClockTo(now());
    }

private:
    double step;
    long frame = 0;
};

// A pass of half a millisecond or so moves with what else the machine does: many, for a steady median.
constexpr int kTrivialPassRuns = 101;

void finishFrame(GLFWwindow* window)
{
    glfwSwapBuffers(window);
    glfwPollEvents();
}

} // namespace

std::string configName(const RunConfig& config)
{
    std::ostringstream name;
    name << config.width << "x" << config.height << (config.allEffects ? "+fx" : "");
    return name.str();
}

// Phases and episodes are appended to the result, so pass a fresh one. On false it already holds
// the launch entry.
bool runFilm(const RunConfig& config, RunResult& result)
{
    auto phaseStart = Clock::now();
    // Closes a phase: waits for the GPU, so queued uploads count towards the phase that issued
    // them, then restarts the mark for the next one. It needs a current context, which is why
    // "launch" below is pushed directly.
    const auto phase = [&](const char* name) {
        glFinish();
        result.startup.push_back({name, msSince(phaseStart)});
        phaseStart = Clock::now();
    };
    const double launchToHere = millisecondsSinceLaunch();
    result.startup.push_back({"launch", launchToHere});

    StartOptions start = benchStartOptions(config.width, config.height);
    start.phaseEnded = [&](StartPhase ended, GLFWwindow*) { phase(startPhaseName(ended)); };
    const StartedDemo started = startDemo(start);
    if (!started.window)
        return false;
    GLFWwindow* window = started.window;
    FrameComposition& composition = *started.composition;
    FilmClock clock(config.fps);
    {
        QuietConsole quiet;  // the first frame as quiet as the loading
        stepDemoClockTo(0.0);
        composition.frame(0.0f);
        glFinish();
        finishFrame(window);
        phase("first frame");
    }
    // A total counted from the process's start, overlapping the entries before it; don't add it to
    // them.
    result.startup.push_back({"launch to first frame", millisecondsSinceLaunch()});

    shadowMappingEnabled = config.allEffects;
    composition.mainGBuffer->ssaoEnabled = config.allEffects;
    bloomEnabled = true;

    result.width = config.width;
    result.height = config.height;
    PassTimer timer;
    composition.passTimer = &timer;
    if (!timer.startCounting())
        std::cerr << "  no GL_ARB_pipeline_statistics_query: the passes' work is not counted" << std::endl;
    const std::vector<double> moments = episodeMiddles();
    // A skipped episode leaves the clock where it is, and the next wanted one seeks across the
    // gap. The small tolerance in the seek stops a frame time that rounds a hair below the moment
    // from costing an extra frame.
    for (int e = 0; e < static_cast<int>(moments.size()); ++e) {
        if (!config.episodes.empty() &&
            std::find(config.episodes.begin(), config.episodes.end(), e) == config.episodes.end())
            continue;
        // To the moment without drawing, as the recorder seeks.
        while (clock.now() + 1e-9 < moments[e])
            composition.advance(clock.next());
        EpisodeTimes times;
        times.episode = e;
        times.moment = clock.now();
        // One frame untimed: the first frame of a look may build its targets (the shadow map).
        composition.frame(clock.next());
        finishFrame(window);
        for (int i = 0; i < config.frames; ++i) {
            composition.frame(clock.next());
            // Read before the buffers are swapped, so presenting the frame is not in the figure.
            times.frames.push_back(timer.total() * 1000.0);
            times.bladePatches = drawCounts.bladePatches;
            times.birds = drawCounts.birds;
            std::vector<double> passes;
            for (int p = 0; p < kFramePassCount; ++p)
                passes.push_back(timer.seconds(static_cast<FramePass>(p)) * 1000.0);
            times.passes.push_back(passes);
            if (timer.counting()) {
                // Cleared on each frame, so the counts left at the end are the last timed frame's,
                // like the blade and bird counts above.
                times.work.clear();
                for (int p = 0; p < kFramePassCount; ++p)
                    times.work.push_back(timer.counts(static_cast<FramePass>(p)));
            }
            finishFrame(window);
        }
        // The floor: the same frames with every registry object hidden after the update.
        for (int i = 0; i < config.frames; ++i) {
            // Update and render are called separately here, so the timer is started by hand. The
            // update runs while the objects are still active, which keeps the film moving as in a
            // normal frame.
            timer.start();
            const float dt = clock.next();
            composition.update(dt);
            // The floor draws the views the frame would, the mirrored one too when the lake is in view.
            composition.mirroredViewForced = composition.mirroredViewShown();
            // Remembers each object's own state, so that one already inactive is not switched on
            // afterwards.
            std::vector<bool> wasActive;
            for (auto& object : objectRegistry.objects) {
                wasActive.push_back(object->active);
                object->active = false;
            }
            composition.render(dt);
            // Hands the choice of the mirrored view back to the composition before the next frame.
            composition.mirroredViewForced.reset();
            // Flags are matched to objects by position, so rendering must not add, remove or
            // reorder registry entries.
            size_t n = 0;
            for (auto& object : objectRegistry.objects)
                object->active = wasActive[n++];
            times.floors.push_back(timer.total() * 1000.0);
            finishFrame(window);
        }
        std::cerr << "  " << configName(config) << " episode " << e << " done" << std::endl;
        result.episodes.push_back(std::move(times));
    }
    // The timer is a local of this function, so the composition must let go of it before it is
    // destroyed.
    composition.passTimer = nullptr;
    timer.stopCounting();
    {
        // The inner block destroys the pass before glfwTerminate takes the context away. If it is
        // not valid, the result keeps its 0 ms.
        TrivialPass trivial(executableDirectory() + "/shaders/TrivialPass", config.width, config.height);
        if (trivial.valid())
            result.trivialPassMs = trivial.medianMs(kTrivialPassRuns);
    }
    result.peakResidentMiB = peakResidentMiB();
    glfwTerminate();
    return true;
}
