#include "app/edit/EditBuild.h"

#include "anim/Spline.h"
#include "app/FrameComposition.h"
#include "app/GlfwKeyInput.h"
#include "app/KeyCallback.h"
#include "app/Startup.h"
#include "app/edit/EditKeys.h"
#include "app/edit/EditOptions.h"
#include "app/edit/EditStrip.h"
#include "app/edit/FileWatch.h"
#include "app/edit/FilmTransport.h"
#include "audio/Soundtrack.h"
#include "base/Episode.h"
#include "base/FrameClock.h"
#include "base/GLCheck.h"
#include "base/KeyInput.h"
#include "base/math/Camera.h"
#include "base/math/FreeCameraControl.h"
#include "gl/GBuffer.h"
#include "gl/ShaderRegistry.h"
#include "render/Scene.h"
#include "scene/ObjectNames.h"
#include "scene/ObjectRegistry.h"
#include "text/TextRenderer.h"

#include <GLFW/glfw3.h>
#include <epoxy/gl.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <deque>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>
#include <thread>

namespace {

using Clock = std::chrono::steady_clock;

// The length of the film the bar shows: the recorder's, the music's end and the room after it.
constexpr double kFilmSeconds = 300.0;
// Wall seconds between two looks at the watched files.
constexpr double kWatchInterval = 0.5;

// What the window's callbacks hand to the loop, which acts between frames.
struct Requests {
    std::deque<std::pair<EditAction, bool>> actions;  // with Shift held
    bool anyKey = false;                                // a key of the player's: draw again
    bool dragging = false;
    bool scrubTo = false;
    double scrubX = 0.0;
    double cursorX = 0.0;
    double cursorY = 0.0;
    BarGeometry bar;
};
Requests requests;

void onKey(GLFWwindow* window, int key, int scancode, int action, int mods)
{
    keyCallback(window, key, scancode, action, mods);
    if (action == GLFW_RELEASE)
        return;
    requests.anyKey = true;
    EditAction edit;
    // Letters by what they type on the layout in use, as the player's keys are.
    const int typed = letterKeys().letterOf(key);
    if (!editActionOf(typed != GLFW_KEY_UNKNOWN ? typed : key, edit))
        return;
    // Only the moves repeat while a key is held down.
    const bool repeats = edit == EditAction::SecondBack || edit == EditAction::SecondForward ||
                         edit == EditAction::FrameBack || edit == EditAction::FrameForward;
    if (action == GLFW_REPEAT && !repeats)
        return;
    requests.actions.push_back({edit, (mods & GLFW_MOD_SHIFT) != 0});
}

void onMouseButton(GLFWwindow*, int button, int action, int)
{
    if (button != GLFW_MOUSE_BUTTON_LEFT)
        return;
    if (action == GLFW_PRESS && requests.bar.contains(requests.cursorX, requests.cursorY)) {
        requests.dragging = true;
        requests.scrubTo = true;
        requests.scrubX = requests.cursorX;
    } else if (action == GLFW_RELEASE) {
        requests.dragging = false;
    }
}

void onCursor(GLFWwindow*, double x, double y)
{
    requests.cursorX = x;
    requests.cursorY = y;
    if (requests.dragging) {
        requests.scrubTo = true;
        requests.scrubX = x;
    }
}

// The episode starts, in film seconds, up to the bar's end.
std::vector<double> episodeStarts()
{
    std::vector<double> starts;
    double t = 0.0;
    for (const Episode& e : filmEpisodes()) {
        if (t >= kFilmSeconds)
            break;
        starts.push_back(t);
        t += e.duration;
    }
    return starts;
}

// Printable, one line of at most a screen's width each.
std::vector<std::string> screenLines(const std::string& text)
{
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) {
        for (char& c : line)
            if (static_cast<unsigned char>(c) < 32 || static_cast<unsigned char>(c) > 126)
                c = ' ';
        if (line.find_first_not_of(' ') != std::string::npos)
            lines.push_back(line);
    }
    return lines;
}

class EditBuild {
public:
    EditBuild(const EditOptions& editOptions, GLFWwindow* glfwWindow, FrameComposition& frameComposition)
        : options(editOptions), window(glfwWindow), composition(frameComposition),
          transport(frameComposition, editOptions.fps),
          shaders(shaderFolder(editOptions), {".vert", ".geom", ".tcs", ".tes", ".frag"}),
          splines(Spline::kSplineRoot, {".spl"})
    {
        strip.playing = !options.paused;
        strip.loop = options.loop;
        strip.loopFrom = options.loopFrom;
        strip.loopTo = options.loopTo;
        strip.filmSeconds = kFilmSeconds;
    }

    static std::string shaderFolder(const EditOptions& o) { return o.shaders.empty() ? std::string(QUILLMERE_SOURCE_SHADERS) : o.shaders; }

    int run()
    {
        requests.bar = barGeometry(options.width, options.height, kFilmSeconds);
        seek(transport.frameAt(options.from));
        startPlaying();
        auto lastWatch = Clock::now();
        do {
            glfwPollEvents();
            keys().beginFrame();
            bool draw = requests.anyKey;
            requests.anyKey = false;
            while (!requests.actions.empty()) {
                const auto [action, shift] = requests.actions.front();
                requests.actions.pop_front();
                act(action, shift);
                draw = false;  // act draws what it changes
            }
            if (requests.scrubTo) {
                requests.scrubTo = false;
                seek(transport.frameAt(requests.bar.secondsAt(requests.scrubX)));
            }
            if (std::chrono::duration<double>(Clock::now() - lastWatch).count() > kWatchInterval) {
                lastWatch = Clock::now();
                if (reloadChangedFiles())
                    draw = true;
            }
            if (strip.playing) {
                playOn();
            } else {
                // The free camera and the keys act while the film stands still, on the frame shown.
                freeCameraControl(*composition.mainCamera(), 1.0f / options.fps, cameraState);
                if (draw || composition.mainCamera()->dirty)
                    redraw();
                else
                    std::this_thread::sleep_for(std::chrono::milliseconds(10));
            }
        } while (!keyHeld(GLFW_KEY_ESCAPE) && !glfwWindowShouldClose(window));
        return 0;
    }

private:
    GlfwKeyInput& keys() { return *keyInput; }

public:
    std::unique_ptr<GlfwKeyInput> keyInput;

private:
    // The frame just drawn, with the overlay and the strip, to the window.
    void show()
    {
        frameClock.countFrame(lastFrameSeconds);
        composition.overlay(frameClock.fps());
        strip.seconds = transport.seconds();
        strip.reachable = static_cast<double>(transport.furthest()) / options.fps;
        strip.episode = objectRegistry.currentEpisode;
        if (textRenderer)
            drawEditStrip(*textRenderer, options.width, options.height, strip);
        checkGLError();
        glfwSwapBuffers(window);
    }

    void redraw()
    {
        transport.redraw();
        show();
    }

    void seek(long target)
    {
        const double took = transport.seekTo(target, [&](double fraction) { progress(target, fraction); });
        std::printf("Seek to %.3f s: %.2f s\n", static_cast<double>(target) / options.fps, took);
        std::fflush(stdout);
        show();
        startPlaying();
    }

    // While the film runs undrawn towards a moment: the bar and a line, over the last frame.
    void progress(long target, double fraction)
    {
        glfwPollEvents();
        glViewport(0, 0, options.width, options.height);
        StripState shown = strip;
        shown.seconds = static_cast<double>(target) / options.fps;
        shown.messages = {"running the film to " + std::to_string(static_cast<double>(target) / options.fps).substr(0, 7) +
                          " s: " + std::to_string(static_cast<int>(fraction * 100)) + " %"};
        shown.messageIsError = false;
        shown.reachable = static_cast<double>(transport.furthest()) / options.fps;
        if (textRenderer)
            drawEditStrip(*textRenderer, options.width, options.height, shown);
        glfwSwapBuffers(window);
    }

    // Real time from here: the clock, and the music at the picture's moment.
    void startPlaying()
    {
        playWall = Clock::now();
        playFrame = transport.frame();
        slowFrames = 0;
        followMusic();
    }

    void followMusic()
    {
        const bool audible = strip.playing && strip.realTime;
        soundtrack.setMute(!audible);
        soundtrack.follow(transport.seconds(), audible);
    }

    void playOn()
    {
        const double elapsed = std::chrono::duration<double>(Clock::now() - playWall).count();
        const long due = playFrame + static_cast<long>(elapsed * options.fps);
        if (due <= transport.frame()) {
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
            return;
        }
        const long next = transport.frame() + 1;
        if (strip.loop && next > transport.frameAt(strip.loopTo)) {
            seek(transport.frameAt(strip.loopFrom));
            return;
        }
        const auto begin = Clock::now();
        transport.stepDrawn();
        lastFrameSeconds = std::chrono::duration<double>(Clock::now() - begin).count();
        show();
        // Behind the clock by more than a few frames: every frame is still shown, so the film
        // plays slower than real time, and says so; the clock starts again from here.
        if (due - transport.frame() > 3) {
            const double took = std::chrono::duration<double>(Clock::now() - playWall).count();
            strip.speed = static_cast<double>(transport.frame() - playFrame) / options.fps / std::max(took, 1e-6);
            const bool wasRealTime = strip.realTime;
            strip.realTime = false;
            slowFrames = 0;
            playWall = Clock::now();
            playFrame = transport.frame();
            if (wasRealTime)
                followMusic();
        } else if (!strip.realTime && ++slowFrames > options.fps) {
            // A second at full speed: real time again, with the music.
            strip.realTime = true;
            strip.speed = 1.0;
            followMusic();
        }
    }

    void act(EditAction action, bool shift)
    {
        const long here = transport.frame();
        const int fps = options.fps;
        switch (action) {
        case EditAction::PlayPause:
            strip.playing = !strip.playing;
            strip.realTime = true;
            startPlaying();
            redraw();
            break;
        case EditAction::SecondBack:
            seek(here - (shift ? 10 : 1) * fps);
            break;
        case EditAction::SecondForward:
            seek(here + (shift ? 10 : 1) * fps);
            break;
        case EditAction::EpisodeBack: {
            // The start of this episode, or of the one before when standing at its start.
            const std::vector<double> starts = episodeStarts();
            long target = 0;
            for (double s : starts)
                if (transport.frameAt(s) < here)
                    target = transport.frameAt(s);
            seek(target);
            break;
        }
        case EditAction::EpisodeForward: {
            for (double s : episodeStarts())
                if (transport.frameAt(s) > here) {
                    seek(transport.frameAt(s));
                    return;
                }
            break;
        }
        case EditAction::FrameBack:
            if (!strip.playing)
                seek(here - 1);
            break;
        case EditAction::FrameForward:
            if (!strip.playing)
                seek(here + 1);
            break;
        case EditAction::MarkLoop:
            if (!strip.loopMarked || strip.loop) {
                strip.loop = false;
                strip.loopMarked = true;
                strip.loopFrom = transport.seconds();
            } else if (transport.seconds() > strip.loopFrom) {
                strip.loopTo = transport.seconds();
                strip.loop = true;
                strip.loopMarked = false;
            }
            redraw();
            break;
        case EditAction::ClearLoop:
            strip.loop = false;
            strip.loopMarked = false;
            redraw();
            break;
        case EditAction::Help:
            strip.help = !strip.help;
            redraw();
            break;
        }
    }

    void message(const std::string& text, bool error)
    {
        std::cout << text << std::endl;
        strip.messages = screenLines(text);
        strip.messageIsError = error;
    }

    // Rebuilds the programs of changed shader files and reads changed spline files again; true
    // when the frame shown should be drawn again.
    bool reloadChangedFiles()
    {
        bool changed = false;
        for (const std::string& path : shaders.changed()) {
            for (ShaderProgram* program : shaderRegistry.programsReading(path)) {
                const RebuildResult result = program->rebuild();
                const std::string file = std::filesystem::path(path).filename().string();
                if (result.outcome == RebuildResult::Outcome::Rebuilt) {
                    message("Reloaded " + program->name + " from " + file, false);
                    if (program->name == "BirdUpdateShader")
                        transport.dropFlockSnapshots();
                    changed = true;
                } else {
                    message(file + ": " + result.message, true);
                }
            }
        }
        for (const std::string& path : splines.changed()) {
            const std::string name = std::filesystem::path(path).stem().string();
            auto* spline = dynamic_cast<Spline*>(objectRegistry.getObject(name));
            if (!spline)
                continue;
            std::ifstream in(path);
            std::ostringstream text;
            text << in.rdbuf();
            // The editor's own write holds the points as they are: nothing to read.
            if (text.str() == spline->splineFileText())
                continue;
            spline->reloadSplineFile();
            message("Reloaded spline " + name, false);
            if (name.rfind("Spline_Bird", 0) == 0)
                transport.dropFlockSnapshots();
            changed = true;
        }
        return changed;
    }

    const EditOptions& options;
    GLFWwindow* window;
    FrameComposition& composition;
    FilmTransport transport;
    FileWatch shaders;
    FileWatch splines;
    StripState strip;
    FreeCameraState cameraState;
    FrameClock frameClock;
    double lastFrameSeconds = 0.0;
    Clock::time_point playWall;
    long playFrame = 0;
    int slowFrames = 0;
};

} // namespace

int runEditBuild(int argc, char** argv)
{
    EditOptions options;
    std::string error;
    if (!parseEditOptions(argc, argv, options, error)) {
        std::cerr << "quillmere-edit: " << error << "\n" << editUsage();
        return 2;
    }
    if (options.help) {
        std::cout << editUsage();
        return 0;
    }
    StartOptions start;
    start.size = [&] { return WindowSize{options.width, options.height}; };
    start.shaderRoot = EditBuild::shaderFolder(options) + "/";
    std::unique_ptr<GlfwKeyInput> keys;
    start.phaseEnded = [&](StartPhase phase, GLFWwindow* window) {
        if (phase != StartPhase::Window)
            return;
        glfwSetWindowTitle(window, "Quillmere edit");
        glfwSetKeyCallback(window, onKey);
        glfwSetMouseButtonCallback(window, onMouseButton);
        glfwSetCursorPosCallback(window, onCursor);
        glfwSetWindowSizeCallback(window, [](GLFWwindow*, int, int) {});
        keys = std::make_unique<GlfwKeyInput>(window);
        setKeyInput(keys.get());
    };
    const StartedDemo started = startDemo(start);
    if (!started.window)
        return started.exitCode;
    FrameComposition& composition = *started.composition;
    setSsaoKeyTarget(&composition.mainGBuffer->ssaoEnabled);
    glfwSwapInterval(0);

    int status = 0;
    {
        EditBuild edit(options, started.window, composition);
        edit.keyInput = std::move(keys);
        status = edit.run();
        setKeyInput(nullptr);
    }
    setSsaoKeyTarget(nullptr);
    glfwTerminate();
    return status;
}
