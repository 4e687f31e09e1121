#pragma once
// One configuration of the film benchmark, run inside this process: start-up phase by phase,
// then every episode at a fixed moment, frame by frame with each pass timed, and the same
// frames with every scene object hidden (the floor: the frame's fixed full-screen work), the
// work each pass did as the pipeline statistics count it, and the cheapest full-screen pass.
#include "gl/PipelineStatistics.h"

#include <cstdint>
#include <string>
#include <vector>

struct RunConfig {
    int width = 640;
    int height = 360;
    bool allEffects = false;  // shadows and ambient occlusion on as well as the glow
    int frames = 8;           // timed frames per episode, and as many floor frames
    int fps = 24;             // the fixed step, as the recorder's default
    std::vector<int> episodes;  // which to time; empty: all
};

// "640x360" or "640x360+fx".
std::string configName(const RunConfig& config);

struct EpisodeTimes {
    int episode = 0;
    double moment = 0.0;          // demo seconds of the first timed frame
    std::vector<double> frames;   // ms, each whole frame
    std::vector<std::vector<double>> passes;  // ms per frame, one column per pass
    std::vector<double> floors;   // ms, each frame with the scene objects hidden
    // Sent by the last timed frame: blade patches to the tessellation stages, birds to the
    // geometry stage (every view).
    uint64_t bladePatches = 0;
    uint64_t birds = 0;
    // What each pass of the last timed frame made the GPU do, one per FramePass; empty when
    // the driver cannot count.
    std::vector<PipelineCounts> work;
};

struct StartupPhase {
    std::string name;
    double ms = 0.0;
};

struct RunResult {
    std::vector<StartupPhase> startup;  // in order; the last is "first frame" from launch
    std::vector<EpisodeTimes> episodes;
    double peakResidentMiB = 0.0;
    int width = 0;  // of the frame, for the counts per pixel
    int height = 0;
    double trivialPassMs = 0.0;  // median of the cheapest full-screen pass at this size
};

// Opens the window and plays the benchmark; false (with the reason on stderr) when the window
// or the context cannot be had.
bool runFilm(const RunConfig& config, RunResult& result);
