/*
 * Renders the film frame by frame without regard to real time and saves it as a video, a folder of
 * PNG frames, or stills. The options become a range of frame numbers; one loop steps the demo
 * clock through it, updates undrawn the frames that are not wanted, and draws and reads back the
 * others. Video frames go to the encoder and PNG frames to disk as they come, while stills wait in
 * memory until the loop ends. The output is opened before the loop, so that a bad path shows
 * before any frame is rendered.
 */
#include "app/record/Recorder.h"

#include "app/FilmSnapshot.h"
#include "app/FixedStepClock.h"
#include "app/FrameComposition.h"
#include "app/Startup.h"
#include "app/record/RecordOptions.h"
#include "app/record/ResourceProbe.h"
#include "app/record/VideoEncoder.h"
#include "audio/Soundtrack.h"
#include "base/GLCheck.h"
#include "base/ImageWriter.h"
#include "gl/GBuffer.h"
#include "gl/ShaderProgram.h"
#include "render/Bloom.h"
#include "render/Scene.h"
#include "scene/Light.h"
#include "scene/ObjectRegistry.h"
#include "scene/SceneObject.h"

#include <GLFW/glfw3.h>
#include <epoxy/gl.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <csignal>
#include <cstdio>
#include <filesystem>
#include <iostream>
#include <vector>

namespace {

// Film seconds between two snapshots the recorder leaves in its folder.
constexpr double kSnapshotSeconds = 5.0;

const char* const kMusicPath = "resources/sounds/Soundtrack.mp3";

// The window's picture, bottom row first.
std::vector<uint8_t> readWindow(int width, int height)
{
    std::vector<uint8_t> pixels(static_cast<size_t>(width) * height * 4);
    glReadBuffer(GL_BACK);
    // Rows are packed without padding, as the index arithmetic in toImage and the encoder's frame
    // size expect.
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
    return pixels;
}

// An image of `scale` times smaller, top row first, opaque.
Image toImage(const std::vector<uint8_t>& rgba, int width, int height, int scale)
{
    // Each output pixel is the average of a scale x scale block, with alpha left out. The sizes
    // are divided as whole numbers, so pixels beyond the last full block are dropped.
    Image image(width / scale, height / scale, 3);
    for (int y = 0; y < image.height; ++y)
        for (int x = 0; x < image.width; ++x)
            for (int c = 0; c < 3; ++c) {
                int sum = 0;
                for (int dy = 0; dy < scale; ++dy)
                    for (int dx = 0; dx < scale; ++dx) {
                        // Turns the picture over: at height 360 and scale 2, output row 0 averages
                        // source rows 359 and 358.
                        const int sy = height - 1 - (y * scale + dy);
                        sum += rgba[(static_cast<size_t>(sy) * width + x * scale + dx) * 4 + c];
                    }
                image.at(x, y)[c] = static_cast<uint8_t>(sum / (scale * scale));
            }
    return image;
}

// Frame k of the film as a PNG in `folder`, named by k so that segments rendered apart fill one
// folder. Written under a temporary name first: a killed run leaves no half file under a frame's name.
bool writeFramePng(const std::string& folder, long k, const Image& image)
{
    char name[32];
    // Frame 42 becomes frame-000042.png, so names sort in film order up to frame 999999.
    std::snprintf(name, sizeof name, "frame-%06ld.png", k);
    const std::filesystem::path path = std::filesystem::path(folder) / name;
    const std::string part = path.string() + ".part";
    if (!writePng(part, image))
        return false;
    // The temporary file lies in the same folder, so the rename need not copy between file
    // systems; it replaces a frame left by an earlier run. With the error code passed in, a
    // failure comes back as false instead of an exception.
    std::error_code failed;
    std::filesystem::rename(part, path, failed);
    return !failed;
}

// A progress bar on standard error, redrawn over itself. The clock starts at construction, so the
// rate and the time left also count any undrawn stretch before the first wanted frame.
class Progress {
public:
    explicit Progress(long total) : frames(total), begin(std::chrono::steady_clock::now()) {}
    void show(long done)
    {
        const double elapsed = std::chrono::duration<double>(std::chrono::steady_clock::now() - begin).count();
        const double rate = elapsed > 0.0 ? done / elapsed : 0.0;
        const long left = rate > 0.0 ? static_cast<long>((frames - done) / rate) : 0;
        const int width = 30;
        // With 50 of 200 frames done, 30 * 50 / 200 fills 7 cells. The done count must not pass
        // the total, or the blank part below would get a negative length; a total of zero shows a
        // full bar.
        const int filled = frames > 0 ? static_cast<int>(width * done / frames) : width;
        std::fprintf(stderr, "\r[%s%s] %ld/%ld frames ", std::string(filled, '#').c_str(),
                     std::string(width - filled, ' ').c_str(), done, frames);
        if (done > 0)
            std::fprintf(stderr, " %.2f fps  %ldm%02lds left ", rate, left / 60, left % 60);
        if (done == frames)
            std::fprintf(stderr, "\n");
        std::fflush(stderr);
    }

private:
    long frames;
    std::chrono::steady_clock::time_point begin;
};

} // namespace

// Returns 2 for a mistake on the command line and 1 when the recording itself fails, while a
// failed start-up passes on its own exit code. Once the window exists, the ways out call
// glfwTerminate first.
int runRecorder(int argc, char** argv)
{
    RecordOptions options;
    std::string error;
    if (!parseRecordOptions(argc, argv, options, error)) {
        std::cerr << "quillmere-record: " << error << "\n" << recordUsage();
        return 2;
    }
    if (options.help) {
        std::cout << recordUsage();
        return 0;
    }
    // A dead ffmpeg must be an error to report, not a signal that ends us silently.
    std::signal(SIGPIPE, SIG_IGN);

    StartOptions start;
    start.size = [&] { return WindowSize{options.width, options.height}; };
    start.liveAudio = false;
    const StartedDemo started = startDemo(start);
    if (!started.window)
        return started.exitCode;
    GLFWwindow* window = started.window;
    FrameComposition& composition = *started.composition;
    // The effects are set after start-up, because the G-buffer is reached through the composition
    // that start-up hands back, and before the loop draws its first frame.
    shadowMappingEnabled = options.shadows;
    composition.mainGBuffer->ssaoEnabled = options.ssao;
    bloomEnabled = options.bloom;

    const double step = 1.0 / options.fps;
    std::vector<double> stills = options.stills;
    // The loop meets the stills in film order and looks at just the next one, so they must ascend.
    std::sort(stills.begin(), stills.end());
    // The range is half open: 10 to 20 seconds at 24 fps is frames 240 to 479. Stills run from
    // frame 0, and the 1 added to last takes in the frame of the latest still: 30.5 seconds is
    // frame 732, so last is 733.
    const long first = stills.empty() ? std::lround(options.from * options.fps) : 0;
    const long last = stills.empty() ? std::lround(options.to * options.fps)
                                     : std::lround(stills.back() * options.fps) + 1;

    VideoEncoder encoder;
    const bool video = stills.empty() && !options.pngFrames;
    if (video) {
        // Measured in whole frames rather than as to minus from, so the length matches the frames
        // that will be sent.
        const double length = static_cast<double>(last - first) / options.fps;
        const bool music = options.music && options.to > soundtrackCueSeconds;
        // The cue is a film time, moved here to the video's own time. If it were 4 seconds, a
        // video from 10 seconds would get -6: it begins 6 seconds into the music.
        const double musicStart = soundtrackCueSeconds - static_cast<double>(first) / options.fps;
        if (!encoder.start(options.output, options.width, options.height, options.fps, length,
                           music ? kMusicPath : "", musicStart, error)) {
            std::cerr << "quillmere-record: " << error << std::endl;
            glfwTerminate();
            return 1;
        }
    }

    if (options.pngFrames) {
        std::error_code failed;
        std::filesystem::create_directories(options.output, failed);
        if (failed) {
            std::cerr << "quillmere-record: cannot make the folder " << options.output << ": " << failed.message()
                      << std::endl;
            glfwTerminate();
            return 1;
        }
    }

    // With a folder of snapshots, the run starts at the latest one before the first frame, and
    // leaves one there every five seconds of film for the runs after it.
    long k0 = 0;
    // A run for stills neither reads nor leaves snapshots.
    const bool snapshots = !options.snapshots.empty() && stills.empty();
    const long snapshotSpacing = std::lround(kSnapshotSeconds * options.fps);
    if (snapshots) {
        FilmSnapshot latest;
        // A run from frame 0 has nothing to skip. If no snapshot is found or it cannot be
        // restored, k0 stays 0 and the film runs undrawn from its start.
        if (first > 0 && FilmSnapshot::readLatest(options.snapshots, first, options.width, options.height, options.fps,
                                                  latest) &&
            latest.restore(composition))
            k0 = latest.frame + 1;
    }

    std::vector<Image> captured;
    size_t nextStill = 0;
    Progress progress(stills.empty() ? last - first : static_cast<long>(stills.size()));
    progress.show(0);  // start-up is over: what follows on standard error belongs to the frames
    // Must be called after frame k is stepped, as a snapshot holds the state that frame leaves
    // behind. At 24 fps it falls on frames 119, 239 and so on: a run from 10 seconds, frame 240,
    // can restore 239 and draw at once. One already in the folder is not written again.
    const auto keepSnapshot = [&](long k) {
        if (snapshots && (k + 1) % snapshotSpacing == 0 && !FilmSnapshot::written(options.snapshots, k))
            FilmSnapshot::take(composition, k).write(options.snapshots, options.width, options.height, options.fps);
    };
    for (long k = k0; k < last; ++k) {
        // The time is worked out from k instead of summed step by step, so rounding does not build
        // up over a long film and a run that starts at a snapshot sees the same times.
        const float dt = stepDemoClockTo(static_cast<double>(k) * step);
        shaderSwitchCount = 0;
        const bool still = nextStill < stills.size() && std::lround(stills[nextStill] * options.fps) == k;
        // Undrawn frames are still updated in turn, because later frames build on the state they
        // leave.
        if (k < first || (!stills.empty() && !still)) {
            composition.advance(dt);  // on the way to the first frame: no drawing
            keepSnapshot(k);
            continue;
        }
        composition.frame(dt);
        keepSnapshot(k);
        checkGLError();
        // Read before the swap, after which the back buffer's contents are undefined.
        const std::vector<uint8_t> pixels = readWindow(options.width, options.height);
        glfwSwapBuffers(window);
        glfwPollEvents();
        if (!stills.empty()) {
            // Several stills are halved for the contact sheet, 640x360 to 320x180; a single one
            // keeps its full size.
            captured.push_back(toImage(pixels, options.width, options.height, stills.size() > 1 ? 2 : 1));
            std::cout << "Still at " << stills[nextStill] << " s: episode " << objectRegistry.currentEpisode
                      << std::endl;
            if (options.reportResources)
                std::cout << "Resources at " << stills[nextStill] << " s: resident " << std::lround(residentMiB())
                          << " MiB, GL objects " << liveGLObjects() << std::endl;
            // Times that round to the same frame share one picture: at 24 fps, 3 and 3.01 are both
            // frame 72. Each must be passed here, since a time left behind would never match a
            // later k and would hold up the stills after it.
            while (nextStill < stills.size() && std::lround(stills[nextStill] * options.fps) == k)
                ++nextStill;
            progress.show(static_cast<long>(nextStill));
        } else if (options.pngFrames) {
            if (!writeFramePng(options.output, k, toImage(pixels, options.width, options.height, 1))) {
                std::cerr << "\nquillmere-record: cannot write frame " << k << " into " << options.output << std::endl;
                glfwTerminate();
                return 1;
            }
            progress.show(k + 1 - first);
        } else {
            // The pixels go in bottom row first, as the encoder expects, so they skip the flip
            // that toImage makes.
            if (!encoder.writeFrame(pixels.data())) {
                encoder.finish(error);
                std::cerr << "\nquillmere-record: ffmpeg stopped taking frames; nothing was written" << std::endl;
                glfwTerminate();
                return 1;
            }
            progress.show(k + 1 - first);
        }
    }

    bool written = true;
    if (video) {
        written = encoder.finish(error);
    } else if (options.pngFrames) {
        // Each frame was written as it was drawn.
    } else if (captured.size() == 1) {
        written = writePng(options.output, captured[0]);
    } else {
        // A contact sheet, five stills to a row.
        const int columns = std::min<int>(5, static_cast<int>(captured.size()));
        // Rounds up: 7 stills give 5 columns and (7 + 4) / 5 = 2 rows. There is at least one
        // picture here, as the loop runs through the latest still's frame.
        const int rows = static_cast<int>((captured.size() + columns - 1) / columns);
        const int cellWidth = captured[0].width, cellHeight = captured[0].height;
        Image sheet(columns * cellWidth, rows * cellHeight, 3);
        // Fills the sheet row by row in film order: still 6, counted from 0, lands in column 1 of
        // row 1.
        for (size_t i = 0; i < captured.size(); ++i)
            for (int y = 0; y < cellHeight; ++y)
                for (int x = 0; x < cellWidth; ++x)
                    for (int c = 0; c < 3; ++c)
                        sheet.at(static_cast<int>(i % columns) * cellWidth + x,
                                 static_cast<int>(i / columns) * cellHeight + y)[c] = captured[i].at(x, y)[c];
        written = writePng(options.output, sheet);
        if (!written)
            error = "cannot write " + options.output;
    }
    glfwTerminate();
    if (!written) {
        std::cerr << "quillmere-record: " << error << std::endl;
        return 1;
    }
    std::cout << "Wrote " << options.output << std::endl;
    return 0;
}
