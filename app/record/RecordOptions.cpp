/*
 * Turns the recorder's argument list into a RecordOptions, or into a reason why it cannot. One
 * pass over the arguments checks each value as it is read, while rules that tie two options
 * together wait until the pass is over, so the options may come in any order. Parsing stops at the
 * first mistake and leaves what was stored before it in place, so the options are complete only
 * when the result is true.
 */
#include "app/record/RecordOptions.h"

#include "app/CommandLine.h"

#include "base/Episode.h"

#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <sstream>

namespace {

// Demo seconds separated by commas, or "episodes": the middle of each episode.
bool parseStills(const std::string& text, std::vector<double>& stills)
{
    // The word must be the whole text: "episodes,90" falls through to the list below, where
    // "episodes" has to pass as a number.
    if (text == "episodes") {
        const std::vector<double> middles = episodeMiddles();
        stills.insert(stills.end(), middles.begin(), middles.end());
        return true;
    }
    // Splits at commas: "3,30.5,90" appends three times. An empty text gives no items and still
    // returns true, which is why the caller checks for an empty list. Times read before a bad item
    // stay in stills.
    std::istringstream list(text);
    std::string item;
    double time = 0.0;
    while (std::getline(list, item, ',')) {
        if (!parseNumber(item, time) || time < 0)
            return false;
        stills.push_back(time);
    }
    return true;
}

} // namespace

// The defaults named in this text repeat the initial values in RecordOptions, and the ranges
// repeat the checks in parseRecordOptions, so a change to either belongs here too.
std::string recordUsage()
{
    return "usage: quillmere-record [options] OUTPUT\n"
           "Renders the film frame by frame at a fixed step, as fast as the machine allows, and\n"
           "writes an MP4 video (H.264 and AAC, through ffmpeg) or PNG stills.\n"
           "  --size WxH       frame size, even numbers (default 640x360)\n"
           "  --fps N          frames per demo second (default 24)\n"
           "  --from S         first demo second to record (default 0); the film before it\n"
           "                   is updated without drawing\n"
           "  --to S           demo second to stop at (default 300)\n"
           "  --stills T1,T2   write PNG stills at these demo seconds instead of a video; with\n"
           "                   one time OUTPUT is that still, with several a contact sheet;\n"
           "  --stills episodes  a still from the middle of each episode (the last 10 s in)\n"
           "  --png-frames     write every frame as a lossless PNG into the folder OUTPUT,\n"
           "                   named frame-NNNNNN.png by its frame number from the film's start\n"
           "  --no-music       a video without the soundtrack\n"
           "  --snapshots DIR  start from the latest snapshot of the film in DIR before --from,\n"
           "                   and leave one there every five seconds (a folder for one build,\n"
           "                   size and frame rate: the render farm's segments share one)\n"
           "  --shadows        switch the sun's shadows on\n"
           "  --ssao           switch ambient occlusion on\n"
           "  --no-bloom       switch the glow off\n"
           "  --report-resources  with each still, print the resident memory and the live\n"
           "                   GL objects (a long run shows whether they stay flat)\n"
           "  --help           this text\n"
           "Run it from the build folder, where shaders/ and resources/ are.\n";
}

// Options that take a value may be repeated: the last one wins, except --stills, whose times add
// up over its uses.
bool parseRecordOptions(int argc, const char* const* argv, RecordOptions& options, std::string& error)
{
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        // Fetches the value of the current option and moves i onto it, so that the loop does not
        // read it again as an option or an output path. Whatever comes next is taken, even if it
        // starts with a dash. With nothing left, error is set and the caller has just to return
        // false.
        auto value = [&](std::string& out) {
            if (i + 1 >= argc) {
                error = arg + " needs a value";
                return false;
            }
            out = argv[++i];
            return true;
        };
        std::string text;
        double number = 0.0;
        if (arg == "--help" || arg == "-h") {
            // Parsing goes on after --help, so a later unknown option is still a mistake.
            options.help = true;
        } else if (arg == "--shadows") {
            options.shadows = true;
        } else if (arg == "--ssao") {
            options.ssao = true;
        } else if (arg == "--no-bloom") {
            options.bloom = false;
        } else if (arg == "--png-frames") {
            options.pngFrames = true;
        } else if (arg == "--no-music") {
            options.music = false;
        } else if (arg == "--report-resources") {
            options.reportResources = true;
        } else if (arg == "--snapshots") {
            if (!value(options.snapshots))
                return false;
        } else if (arg == "--size") {
            if (!value(text))
                return false;
            if (!parseSize(text, options.width, options.height)) {
                error = "--size wants WxH with even numbers from 16x16, for example 640x360";
                return false;
            }
        } else if (arg == "--fps") {
            if (!value(text))
                return false;
            // Comparing with the floor turns away fractions such as 23.976, so the cast below
            // loses nothing.
            if (!parseNumber(text, number) || number < 1 || number > 240 || number != std::floor(number)) {
                error = "--fps wants a whole number from 1 to 240";
                return false;
            }
            options.fps = static_cast<int>(number);
        } else if (arg == "--from" || arg == "--to") {
            if (!value(text))
                return false;
            // Each end is checked alone here; their order can be judged only when both are known,
            // after the loop.
            if (!parseNumber(text, number) || number < 0) {
                error = arg + " wants a number of demo seconds, 0 or more";
                return false;
            }
            (arg == "--from" ? options.from : options.to) = number;
        } else if (arg == "--stills") {
            if (!value(text))
                return false;
            if (!parseStills(text, options.stills)) {
                error = "--stills wants demo seconds separated by commas, for example 3,30.5,90";
                return false;
            }
            if (options.stills.empty()) {
                error = "--stills wants at least one time";
                return false;
            }
        } else if (!arg.empty() && arg[0] == '-') {
            // A path that starts with a dash ends up here; written as ./-name it is taken as the
            // output.
            error = "unknown option " + arg;
            return false;
        } else if (options.output.empty()) {
            options.output = arg;
        } else {
            error = "only one output path, not also " + arg;
            return false;
        }
    }
    // Help needs no output path, so the checks below are passed over.
    if (options.help)
        return true;
    if (options.output.empty()) {
        error = "an output path is needed";
        return false;
    }
    if (options.pngFrames && !options.stills.empty()) {
        error = "--png-frames writes every frame; it does not go with --stills";
        return false;
    }
    // Stills carry their own times, so the range matters only without them. Since --to starts at
    // 300, --from 400 alone is refused.
    if (options.stills.empty() && options.to <= options.from) {
        error = "--to must be after --from";
        return false;
    }
    return true;
}
