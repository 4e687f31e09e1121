#pragma once
// The recorder's command line: what to capture, at which size and rate, and where to.
#include <string>
#include <vector>

struct RecordOptions {
    int width = 640;
    int height = 360;
    int fps = 24;
    double from = 0.0;   // demo seconds; the time before it is updated without drawing
    double to = 300.0;
    std::vector<double> stills;  // when given, PNG stills instead of a video
    // Every frame as a lossless PNG in the folder `output` instead of a video.
    bool pngFrames = false;
    // The soundtrack under the video (a segment of a longer render goes without).
    bool music = true;
    std::string output;
    // The post effects: the demo starts with bloom alone, as the player sees it.
    bool shadows = false;
    bool ssao = false;
    bool bloom = true;
    // With each still, the resident memory and the live GL objects (for soak runs).
    bool reportResources = false;
    // A folder of snapshots of the film for this build, size and rate: the run starts from the
    // latest one before --from instead of from the film's start, and leaves its own there.
    std::string snapshots;
    bool help = false;
};

// Parses argv[1..]; on a mistake returns false with a one-line reason in error.
bool parseRecordOptions(int argc, const char* const* argv, RecordOptions& options, std::string& error);

// The --help text.
std::string recordUsage();
