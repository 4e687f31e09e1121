// Held keys as the frame loop reads them from a real window: key events sent through the X server
// to a window of the test's own, polled and read as the program reads them after each poll.
#include "app/GlfwKeyInput.h"
#include "anim/Spline.h"
#include "scene/ObjectRegistry.h"
#include "tests/anim/SplineFixtures.h"
#include "tests/support/Capture.h"
#include "tests/support/DemoState.h"
#include "tests/support/Process.h"

#include <GLFW/glfw3.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>

namespace {

// xdotool's names for the keys the tests press.
const std::map<int, std::string> kKeyNames = {{GLFW_KEY_P, "p"}, {GLFW_KEY_S, "s"}, {GLFW_KEY_X, "x"},
                                              {GLFW_KEY_Y, "y"}};

// A small window that takes key events without the keyboard focus (they are sent to it), with
// the program's key reader on it.
class KeyWindow {
public:
    KeyWindow()
    {
        glfwDefaultWindowHints();
        glfwWindowHint(GLFW_CLIENT_API, GLFW_NO_API);
        // Never shown: it takes no keyboard focus from the programs that other tests run on the
        // same display, and no key of theirs reaches it.
        glfwWindowHint(GLFW_VISIBLE, GLFW_FALSE);
        const std::string title = "Quillmere key test " + std::to_string(getpid());
        window = glfwCreateWindow(64, 64, title.c_str(), nullptr, nullptr);
        glfwDefaultWindowHints();
        if (window == nullptr)
            return;
        std::istringstream ids(runCommand("xdotool search --sync --name '^" + title + "$' 2>/dev/null"));
        ids >> id;
        keys = std::make_unique<GlfwKeyInput>(window);
        // Key events are counted only to know when the X server's events have arrived.
        glfwSetKeyCallback(window, [](GLFWwindow*, int key, int, int action, int) { arrived.insert({key, action}); });
    }
    ~KeyWindow()
    {
        keys.reset();
        if (window != nullptr)
            glfwDestroyWindow(window);
    }
    KeyWindow(const KeyWindow&) = delete;
    KeyWindow& operator=(const KeyWindow&) = delete;

    // Sends "keydown" or "keyup" for each key and polls until every event has been taken in.
    bool send(const std::string& action, std::initializer_list<int> which)
    {
        for (int key : which) {
            runCommand("xdotool " + action + " --window " + id + " " + kKeyNames.at(key) + " 2>/dev/null");
            const int glfwAction = action == "keydown" ? GLFW_PRESS : GLFW_RELEASE;
            const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
            while (arrived.count({key, glfwAction}) == 0 && std::chrono::steady_clock::now() < end)
                glfwWaitEventsTimeout(0.05);
            if (arrived.erase({key, glfwAction}) == 0)
                return false;
        }
        return true;
    }
    bool down(std::initializer_list<int> which) { return send("keydown", which); }
    bool up(std::initializer_list<int> which) { return send("keyup", which); }
    bool tap(int key) { return down({key}) && up({key}); }

    // The end of a frame's event poll: the next frame's key states.
    void nextFrame()
    {
        glfwPollEvents();
        keys->beginFrame();
    }

    GLFWwindow* window = nullptr;
    std::string id;
    std::unique_ptr<GlfwKeyInput> keys;
    static inline std::set<std::pair<int, int>> arrived;
};

} // namespace

TEST(GlfwKeyInputGL, ATapWithinAFrameIsHeldInTheNextFrameOnly)
{
    KeyWindow w;
    ASSERT_NE(w.window, nullptr);

    // Pressed and released within one poll: the frame after it still sees the tap.
    ASSERT_TRUE(w.tap(GLFW_KEY_X));
    w.keys->beginFrame();
    EXPECT_TRUE(w.keys->held(GLFW_KEY_X));
    EXPECT_TRUE(w.keys->held(GLFW_KEY_X)) << "the same answer all frame";
    w.nextFrame();
    EXPECT_FALSE(w.keys->held(GLFW_KEY_X));

    // A tap that no test asks about in its frame is gone later too: not held once more at the
    // key's next check, seconds on.
    ASSERT_TRUE(w.tap(GLFW_KEY_X));
    w.keys->beginFrame();
    for (int frame = 0; frame < 3; ++frame)
        w.nextFrame();
    EXPECT_FALSE(w.keys->held(GLFW_KEY_X));

    // Taps in the polls of two frames in a row are two taps, one in each frame.
    ASSERT_TRUE(w.tap(GLFW_KEY_X));
    w.keys->beginFrame();
    EXPECT_TRUE(w.keys->held(GLFW_KEY_X));
    ASSERT_TRUE(w.tap(GLFW_KEY_X));
    w.keys->beginFrame();
    EXPECT_TRUE(w.keys->held(GLFW_KEY_X));
    w.nextFrame();
    EXPECT_FALSE(w.keys->held(GLFW_KEY_X));

    // A key held down stays held from frame to frame until it is released.
    ASSERT_TRUE(w.down({GLFW_KEY_P}));
    for (int frame = 0; frame < 3; ++frame) {
        w.keys->beginFrame();
        EXPECT_TRUE(w.keys->held(GLFW_KEY_P)) << frame;
        glfwPollEvents();
    }
    // Let go within a poll: still down in part of it, so held in the frame after it (a chord whose
    // keys overlap only between two frames is still seen whole), and up in the next.
    ASSERT_TRUE(w.up({GLFW_KEY_P}));
    w.keys->beginFrame();
    EXPECT_TRUE(w.keys->held(GLFW_KEY_P));
    w.nextFrame();
    EXPECT_FALSE(w.keys->held(GLFW_KEY_P));
}

// An earlier tap of X must not combine with a later P: P with X would make the next spline active
// and show its markers, and P with S would then write the file of a spline nobody selected.
TEST(GlfwKeyInputGL, PWithSWritesOnlyTheSelectedSplinesFileWhateverWasTappedBefore)
{
    KeyWindow w;
    ASSERT_NE(w.window, nullptr);
    setKeyInput(w.keys.get());
    resetDemoState();
    registerMarkerStandIns();
    SplineWorkspace workspace;
    std::vector<Spline*> splines;
    std::vector<std::string> original;
    for (const char* name : {"Chosen", "Other"}) {
        // Spaced unlike the writer spaces it, so that a rewrite shows in the bytes.
        std::string text = fileText(zigzag(4));
        for (size_t at = 0; (at = text.find(' ', at)) != std::string::npos; at += 2)
            text.insert(at, " ");
        Spline* spline = workspace.spline(name, text).release();
        objectRegistry.add(spline);
        splines.push_back(spline);
        original.push_back(text);
    }
    const auto frame = [&](float dt) {
        w.keys->beginFrame();
        objectRegistry.selectSpline(dt);
        for (Spline* spline : splines)
            spline->update(dt);
        glfwPollEvents();
    };
    const auto fileOf = [&](int i) {
        std::ifstream in(workspace.splineFile(splines[size_t(i)]->name + ".spl"));
        std::ostringstream text;
        text << in.rdbuf();
        return text.str();
    };

    frame(0.1f);
    // P with Y: edit mode, the first spline's markers shown and its editor on.
    ASSERT_TRUE(w.down({GLFW_KEY_P, GLFW_KEY_Y}));
    frame(0.3f);
    ASSERT_TRUE(w.up({GLFW_KEY_Y, GLFW_KEY_P}));
    frame(0.1f);
    ASSERT_TRUE(objectRegistry.splineEditMode);
    ASSERT_EQ(objectRegistry.activeSplineName, "Chosen");
    for (int i = 0; i < 5; ++i)
        frame(0.1f);
    EXPECT_TRUE(objectRegistry.splineEditMode) << "a short P with Y toggles edit mode once";

    // X tapped while nothing asks for it, then P with S held for two seconds: one write, since
    // the editor's timer has passed two seconds when P with S comes.
    ASSERT_TRUE(w.tap(GLFW_KEY_X));
    for (int i = 0; i < 4; ++i)
        frame(0.5f);
    Capture capture;
    ASSERT_TRUE(w.down({GLFW_KEY_P, GLFW_KEY_S}));
    for (int i = 0; i < 4; ++i)
        frame(0.5f);
    ASSERT_TRUE(w.up({GLFW_KEY_S, GLFW_KEY_P}));
    frame(0.1f);

    EXPECT_EQ(objectRegistry.activeSpline, 0);
    EXPECT_EQ(capture.stdout_(), "Spline-File Chosen.spl written\n");
    EXPECT_NE(fileOf(0), original[0]);
    EXPECT_EQ(fileOf(1), original[1]);

    setKeyInput(nullptr);
    for (Spline* spline : splines)
        objectRegistry.removeObjects(spline->name);
    resetDemoState();
}
