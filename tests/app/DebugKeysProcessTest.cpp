// The debug keys end to end: the built program under the X server, keys pressed on its window
// with xdotool as a person presses them, its console read and its window looked at.
#include "tests/support/Process.h"
#include "tests/support/Readback.h"
#include "tests/support/Screenshot.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <regex>
#include <sstream>
#include <thread>

namespace {

const std::string kBuildDir = QUILLMERE_BINARY_DIR;
const std::string kProgram = kBuildDir + "/quillmere";

// The program after its start-up, with its window found.
class RunningDemo {
public:
    RunningDemo() : process(kProgram, {}, kBuildDir)
    {
        started = process.waitForOutput("Initialisation finished in ", 120.0);
        std::istringstream ids(runCommand("xdotool search --sync --onlyvisible --pid " + std::to_string(process.pid()) +
                                          " 2>/dev/null"));
        ids >> window;
    }

    // xdotool key names, pressed and released one after the other ("shift+plus" is a chord).
    void press(const std::string& keys) const
    {
        runCommand("xdotool windowfocus --sync " + window + " key --delay 100 " + keys + " 2>/dev/null");
    }

    Image picture() const { return grabWindow(window); }

    // Looks at the window until the picture passes the test; the last picture either way.
    Image waitForPicture(const std::function<bool(const Image&)>& test, double seconds) const
    {
        const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
        Image image = picture();
        while (!test(image) && std::chrono::steady_clock::now() < end) {
            std::this_thread::sleep_for(std::chrono::milliseconds(250));
            image = picture();
        }
        return image;
    }

    Process process;
    bool started = false;
    std::string window;
};

// Pixels of the overlay's pure red in the rows top to bottom (exclusive) of the left part.
int redPixels(const Image& image, int top, int bottom)
{
    int count = 0;
    for (int y = top; y < bottom && y < image.height; ++y)
        for (int x = 0; x < 600 && x < image.width; ++x) {
            const uint8_t* p = image.at(x, y);
            count += p[0] > 150 && p[1] < 60 && p[2] < 60 ? 1 : 0;
        }
    return count;
}

// Below the overlay, left of x = 1000: pixels of strong colour (the G-buffer's positions show
// as yellow and green) and bright grey ones (the shadow map's depths).
struct Colours {
    int strong = 0;
    int brightGrey = 0;
};

Colours coloursOf(const Image& image)
{
    Colours c;
    for (int y = 100; y < image.height; ++y)
        for (int x = 0; x < 1000 && x < image.width; ++x) {
            const uint8_t* p = image.at(x, y);
            const int high = std::max({p[0], p[1], p[2]}), low = std::min({p[0], p[1], p[2]});
            c.strong += high > 150 && high - low > 100 ? 1 : 0;
            c.brightGrey += low > 120 && high - low < 25 ? 1 : 0;
        }
    return c;
}

bool somethingShown(const Image& image)
{
    for (size_t i = 0; i < image.pixels.size(); i += 997)
        if (image.pixels[i] > 20)
            return true;
    return false;
}

// What the program printed after its start-up lines.
std::string afterStartUp(const std::string& out)
{
    const size_t at = out.find("Initialisation finished in ");
    return at == std::string::npos ? "" : out.substr(out.find('\n', at) + 1);
}

} // namespace

TEST(DebugKeys, KeyPressesPrintTheirLinesAndEscapeEndsWithExitCodeZero)
{
    RunningDemo demo;
    ASSERT_TRUE(demo.started) << demo.process.stdoutText() << demo.process.stderrText();
    ASSERT_FALSE(demo.window.empty());

    demo.press("q q q o o");
    for (int i = 0; i < 5; ++i)
        demo.press("shift+plus");
    // Without Shift: '=' is not '+', and the keypad's '+' is no wind key.
    demo.press("equal KP_Add minus");
    demo.press("Escape");
    ASSERT_EQ(demo.process.wait(60.0), 0) << demo.process.stderrText();

    const std::string out = afterStartUp(demo.process.stdoutText());
    const std::regex expected("Detail: Low\nDetail: All\nDetail: High\nSSAO state: 1\nSSAO state: 0\n"
                              "(New windinfluence: [0-9.]+\n){5}");
    std::smatch m;
    ASSERT_TRUE(std::regex_search(out, m, expected)) << out;
    EXPECT_EQ(m.position(0), 0) << out;
    EXPECT_EQ(m.suffix().str().find("New windinfluence"), std::string::npos) << "a sixth wind line:\n" << out;
    std::smatch last;
    std::string lines = m.str(0);
    float wind = 0.0f;
    while (std::regex_search(lines, last, std::regex("New windinfluence: ([0-9.]+)\n"))) {
        wind = std::stof(last[1]);
        lines = last.suffix();
    }
    EXPECT_NEAR(wind, 0.8f, 1e-5f);
}

TEST(DebugKeys, F2ShowsTheOverlayAndPWithYAddsTheActiveSplineLine)
{
    RunningDemo demo;
    ASSERT_TRUE(demo.started) << demo.process.stdoutText() << demo.process.stderrText();
    ASSERT_FALSE(demo.window.empty());

    const Image before = demo.waitForPicture(somethingShown, 30.0);
    saveTestImage("debug-keys-before-f2", before);
    EXPECT_LT(redPixels(before, 0, 80), 20);

    demo.press("F2");
    // Lines at y = 15, 55 and 75; the second line's place (rows 21 to 40) stays empty.
    const Image overlay = demo.waitForPicture([](const Image& i) { return redPixels(i, 0, 80) > 400; }, 30.0);
    saveTestImage("debug-keys-overlay", overlay);
    EXPECT_GT(redPixels(overlay, 0, 21), 40) << "the frame rate";
    EXPECT_LT(redPixels(overlay, 21, 41), 5) << "no spline selected yet";
    EXPECT_GT(redPixels(overlay, 41, 80), 300) << "program switches and the clock";

    demo.press("p+y");
    const Image withSpline = demo.waitForPicture([](const Image& i) { return redPixels(i, 21, 41) > 150; }, 30.0);
    saveTestImage("debug-keys-overlay-active-spline", withSpline);
    EXPECT_GT(redPixels(withSpline, 21, 41), 150) << "\"Active Spline: Spline_Bird_BirdsNestOut\"";

    demo.press("F2");
    const Image off = demo.waitForPicture([](const Image& i) { return redPixels(i, 0, 80) < 20; }, 30.0);
    EXPECT_LT(redPixels(off, 0, 80), 20);

    demo.press("Escape");
    EXPECT_EQ(demo.process.wait(60.0), 0);
}

TEST(DebugKeys, F7ShowsTheShadowMapOnlyOnceUHasSwitchedShadowsOn)
{
    RunningDemo demo;
    ASSERT_TRUE(demo.started) << demo.process.stdoutText() << demo.process.stderrText();
    ASSERT_FALSE(demo.window.empty());

    demo.press("F4");
    const Image positions = demo.waitForPicture([](const Image& i) { return coloursOf(i).strong > 2000; }, 30.0);
    saveTestImage("debug-keys-positions", positions);
    ASSERT_GT(coloursOf(positions).strong, 2000) << "F4 shows the G-buffer's positions";

    demo.press("F7");
    // A few frames later the positions are still there.
    std::this_thread::sleep_for(std::chrono::seconds(4));
    const Image stillPositions = demo.picture();
    saveTestImage("debug-keys-f7-without-shadows", stillPositions);
    EXPECT_GT(coloursOf(stillPositions).strong, 2000) << "F7 does nothing while shadows are off";

    // The first frame with shadows builds and renders the 4096 x 4096 shadow map: slow here.
    demo.press("u F7");
    const Image shadowMap = demo.waitForPicture(
        [](const Image& i) { return coloursOf(i).strong < 100 && coloursOf(i).brightGrey > 1000; }, 150.0);
    saveTestImage("debug-keys-shadow-map", shadowMap);
    EXPECT_LT(coloursOf(shadowMap).strong, 100);
    EXPECT_GT(coloursOf(shadowMap).brightGrey, 1000) << "the shadow map's depths in grey";

    demo.press("Escape");
    EXPECT_EQ(demo.process.wait(120.0), 0);
}
