/*
 * Runs the film in an editing window where it can be paused, scrubbed, looped and have its changed
 * files reloaded. GLFW callbacks do no editing themselves: they record what was asked in one
 * shared Requests object, and EditWindow::run acts on it between frames. The session moves the
 * film and calls back into show and progress to put pictures in the window. runEditBuild parses
 * the options, hooks the callbacks in as soon as the window exists, runs the loop, and undoes the
 * global key hooks before GLFW is shut down.
 */
#include "app/edit/EditBuild.h"

#include "anim/Spline.h"
#include "app/FrameComposition.h"
#include "app/GlfwKeyInput.h"
#include "app/KeyCallback.h"
#include "app/Startup.h"
#include "app/edit/EditKeys.h"
#include "app/edit/EditOptions.h"
#include "app/edit/EditSession.h"
#include "app/edit/EditStrip.h"
#include "app/edit/LiveReload.h"
#include "base/FrameClock.h"
#include "base/GLCheck.h"
#include "base/KeyInput.h"
#include "base/math/Camera.h"
#include "base/math/FreeCameraControl.h"
#include "gl/GBuffer.h"
#include "text/TextRenderer.h"

#include <GLFW/glfw3.h>
#include <epoxy/gl.h>

#include <chrono>
#include <deque>
#include <iostream>
#include <sstream>
#include <thread>

namespace {

using Clock = std::chrono::steady_clock;

// Wall seconds between two looks at the watched files.
constexpr double kWatchInterval = 0.5;

// What the window's callbacks hand to the loop, which acts between frames.
struct Requests {
    std::deque<std::pair<EditAction, bool>> actions;  // with Shift held
    bool anyKey = false;                                // any key: the frame shown may change
    bool dragging = false;
    // Stays set until the loop takes it. Several cursor moves between two turns just overwrite
    // scrubX, so they cost one seek, to the newest position.
    bool scrubTo = false;
    double scrubX = 0.0;
    // Kept from the cursor callback, because the mouse button callback is not told where the
    // cursor is.
    double cursorX = 0.0;
    double cursorY = 0.0;
    BarGeometry bar;
};
// Global because GLFW takes plain functions as callbacks, which cannot carry an object of their
// own.
Requests requests;

void onKey(GLFWwindow* window, int key, int scancode, int action, int mods)
{
    // The shared key handling runs first and for releases as well; the editor's own actions come
    // on top of it.
    keyCallback(window, key, scancode, action, mods);
    if (action == GLFW_RELEASE)
        return;
    requests.anyKey = true;
    EditAction edit;
    // Letters by what they type on the layout in use, as the player's keys are.
    const int typed = letterKeys().letterOf(key);
    // A key that types no letter comes back as GLFW_KEY_UNKNOWN and is looked up by its own code
    // instead. Keys without an edit action stop here, but have already set anyKey.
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
    // A drag can begin only inside the bar.
    if (action == GLFW_PRESS && requests.bar.contains(requests.cursorX, requests.cursorY)) {
        requests.dragging = true;
        requests.scrubTo = true;
        requests.scrubX = requests.cursorX;
    } else if (action == GLFW_RELEASE) {
        // Releasing the button ends the drag wherever the cursor is.
        requests.dragging = false;
    }
}

void onCursor(GLFWwindow*, double x, double y)
{
    requests.cursorX = x;
    requests.cursorY = y;
    // The bar is not tested again, so a drag goes on when the cursor slips off it.
    if (requests.dragging) {
        requests.scrubTo = true;
        requests.scrubX = x;
    }
}

// Printable lines, for the strip.
std::vector<std::string> screenLines(const std::vector<std::string>& messages)
{
    // A message may hold several lines, as a compile log does, so one message can give several
    // entries or none.
    std::vector<std::string> lines;
    for (const std::string& message : messages) {
        std::istringstream in(message);
        for (std::string line; std::getline(in, line);) {
            // Each byte outside 32 to 126 becomes a space, so a two-byte UTF-8 letter turns into
            // two. The cast matters where char is signed, as such bytes would be negative.
            for (char& c : line)
                if (static_cast<unsigned char>(c) < 32 || static_cast<unsigned char>(c) > 126)
                    c = ' ';
            if (line.find_first_not_of(' ') != std::string::npos)
                lines.push_back(line);
        }
    }
    return lines;
}

// Used both for loading the programs and for watching them, so the watched folder is the one they
// came from.
std::string shaderFolder(const EditOptions& options)
{
    return options.shaders.empty() ? std::string(QUILLMERE_SOURCE_SHADERS) : options.shaders;
}

// Ties the session, the reloader and the window together. It keeps references to the options,
// composition and keys, which must outlive it.
class EditWindow {
public:
    EditWindow(const EditOptions& editOptions, GLFWwindow* glfwWindow, FrameComposition& frameComposition,
               GlfwKeyInput& keyInput)
        : options(editOptions), window(glfwWindow), composition(frameComposition), keys(keyInput),
          session(frameComposition, editOptions.fps), reload(shaderFolder(editOptions), Spline::kSplineRoot)
    {
        // These hand out this, so the object must stay where it was built while the session can
        // call them.
        session.shown = [this] { show(); };
        session.progress = [this](long target, double fraction) { progress(target, fraction); };
        if (options.loop)
            session.setLoop(options.loopFrom, options.loopTo);
        // Needs the session to be constructed already, as the bar is laid out over the film's
        // length.
        requests.bar = barGeometry(options.width, options.height, session.strip.filmSeconds);
    }

    // Runs at least one turn, then goes on until Escape is held or the window is asked to close.
    int run()
    {
        session.seekSeconds(options.from);
        session.setPlaying(!options.paused);
        auto lastWatch = Clock::now();
        do {
            glfwPollEvents();
            keys.beginFrame();
            // Taken and cleared in one go, so a key pressed later in this turn counts for the
            // next.
            bool draw = requests.anyKey;
            requests.anyKey = false;
            while (!requests.actions.empty()) {
                // Copied and popped before acting: work that reports through progress polls
                // events, and those can append to this queue.
                const auto [action, shift] = requests.actions.front();
                requests.actions.pop_front();
                // act stands on the left so that it runs even when draw is already true; the other
                // way round, || would skip the action.
                draw = session.act(action, shift) || draw;
            }
            if (requests.scrubTo) {
                // Cleared before the seek, so a drag that arrives while the film is being run
                // forward is kept for the next turn.
                requests.scrubTo = false;
                session.seekSeconds(requests.bar.secondsAt(requests.scrubX));
            }
            if (std::chrono::duration<double>(Clock::now() - lastWatch).count() > kWatchInterval) {
                lastWatch = Clock::now();
                // On the left for the same reason: the files must be polled even if a redraw is
                // already due.
                draw = reloadChangedFiles() || draw;
            }
            if (session.strip.playing) {
                // When playOn reports false the loop sleeps briefly instead of spinning.
                if (!session.playOn(Clock::now()))
                    std::this_thread::sleep_for(std::chrono::milliseconds(1));
            } else {
                // The free camera and the keys act while the film stands still, on the frame shown.
                freeCameraControl(*composition.mainCamera(), 1.0f / static_cast<float>(options.fps), cameraState);
                // A camera moved by the free controls needs a new picture even if no key event
                // came in this turn. Otherwise the last one stays and the loop idles.
                if (draw || composition.mainCamera()->dirty) {
                    session.transport.redraw();
                    show();
                } else {
                    std::this_thread::sleep_for(std::chrono::milliseconds(10));
                }
            }
        } while (!keyHeld(GLFW_KEY_ESCAPE) && !glfwWindowShouldClose(window));
        return 0;
    }

private:
    // The frame just drawn, with the overlay and the strip, to the window.
    void show()
    {
        const auto now = Clock::now();
        // The rate is measured between pictures shown, so time spent paused counts towards the
        // next interval.
        frameClock.countFrame(std::chrono::duration<double>(now - lastShown).count());
        lastShown = now;
        composition.overlay(frameClock.fps());
        if (textRenderer)
            drawEditStrip(*textRenderer, options.width, options.height, session.strip);
        checkGLError();
        glfwSwapBuffers(window);
    }

    // While the film runs undrawn towards a moment: the strip with how far it has come, over the
    // frame last shown.
    void progress(long target, double fraction)
    {
        // Keeps the window responding during a long run; the callbacks just record, so nothing is
        // acted on until the loop is back.
        glfwPollEvents();
        // A copy, so the progress text does not replace the session's own messages.
        StripState shown = session.strip;
        // Frames become seconds through the frame rate: frame 90 at 60 per second is 1.5.
        shown.seconds = static_cast<double>(target) / options.fps;
        shown.reachable = static_cast<double>(session.transport.furthest()) / options.fps;
        char line[96];
        // The percentage is cut, not rounded: a fraction of 0.426 prints 42.
        std::snprintf(line, sizeof line, "running the film to %.3f s: %d %%", shown.seconds,
                      static_cast<int>(fraction * 100.0));
        shown.messages = {line};
        shown.messageIsError = false;
        if (textRenderer)
            drawEditStrip(*textRenderer, options.width, options.height, shown);
        glfwSwapBuffers(window);
    }

    // Returns whether the caller still has to draw. While the film plays the answer goes unused,
    // as the playing branch draws by itself.
    bool reloadChangedFiles()
    {
        const LiveReload::Result result = reload.poll();
        // Logs go where the start-up's compile and link logs go.
        for (const std::string& m : result.messages)
            std::cout << m << std::endl;
        if (!result.messages.empty()) {
            session.strip.messages = screenLines(result.messages);
            session.strip.messageIsError = result.error;
        }
        // The stored flock states belong to the old files, so they are dropped before the seek
        // below could use them.
        if (result.flocksChanged)
            session.transport.dropFlockSnapshots();
        if (result.changed && !session.strip.playing) {
            // A spline is read in the frame's update, a program only in its drawing.
            if (result.splinesChanged) {
                // Seeking to the frame already shown runs its update again, which is what picks up
                // the new spline.
                session.seek(session.transport.frame());
            } else {
                session.transport.redraw();
                show();
            }
            // The picture has been renewed above, so a second draw is not needed.
            return false;
        }
        // A message with no change to apply still needs a redraw, or a paused film would not show
        // it on the strip.
        return !result.messages.empty();
    }

    const EditOptions& options;
    GLFWwindow* window;
    FrameComposition& composition;
    GlfwKeyInput& keys;
    EditSession session;
    LiveReload reload;
    FreeCameraState cameraState;
    FrameClock frameClock;
    Clock::time_point lastShown = Clock::now();
};

} // namespace

// Exit status 2 stands for bad arguments and 0 for the help text; both return before any window is
// opened. Later failures pass on the start-up's own status.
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
    // The manifest joins folder and file name directly, hence the slash.
    start.shaderRoot = shaderFolder(options) + "/";
    std::unique_ptr<GlfwKeyInput> keys;
    // Runs before the loading phases. startDemo returns a window only after reporting this phase,
    // so keys is set whenever the code below gets past its check.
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
    // Swaps do not wait for the display; the loop is paced by playOn and its own sleeps.
    glfwSwapInterval(0);

    int status = 0;
    {
        // Scoped so that the session and reloader are destroyed while the context still exists,
        // before glfwTerminate.
        EditWindow edit(options, started.window, composition, *keys);
        status = edit.run();
    }
    // Both globals point at objects owned elsewhere, so they are cleared before the window library
    // and the key input go away.
    setKeyInput(nullptr);
    setSsaoKeyTarget(nullptr);
    glfwTerminate();
    return status;
}
