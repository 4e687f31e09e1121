// The program as a user meets it: started from the build folder under an X display.
#include "tests/support/PrivateDisplay.h"
#include "tests/support/Process.h"

#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <iterator>
#include <memory>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include <unistd.h>

namespace {

// Starts the built program as a child process in the build folder and judges it from outside, by
// its printed text, exit code, window size and entries under /proc. Tests that need a running
// program first wait for "Initialisation finished in ", then inspect it, and only then send Escape
// and collect the exit code. The expected window size comes from the program's own "Resolution: "
// line and is compared with what the X server reports. The failure cases skip the waiting and the
// key, since there the program must end by itself.
const std::string kBuildDir = QUILLMERE_BINARY_DIR;
const std::string kProgram = kBuildDir + "/quillmere";

// Zeros mean that no size was found in the text searched.
struct Geometry {
    int width = 0;
    int height = 0;
};

// The size of the program's window as the X server knows it.
Geometry windowGeometry(pid_t pid)
{
    const std::string id = windowOfProcess(pid);
    const std::string info = runCommand("xwininfo -id " + id + " 2>/dev/null");
    Geometry g;
    std::smatch m;
    // The match points into info, so info has to stay a named string until the digits are
    // converted.
    if (std::regex_search(info, m, std::regex("Width: (\\d+)")))
        g.width = std::stoi(m[1]);
    if (std::regex_search(info, m, std::regex("Height: (\\d+)")))
        g.height = std::stoi(m[1]);
    return g;
}

Geometry desktopOf(const std::string& output)
{
    std::smatch m;
    Geometry g;
    // The newline in the pattern makes sure the height was printed whole: "Resolution: 1920
    // 1080\n" gives 1920 and 1080, while a line cut off after "10" gives no match.
    if (std::regex_search(output, m, std::regex("Resolution: (\\d+) (\\d+)\n"))) {
        g.width = std::stoi(m[1]);
        g.height = std::stoi(m[2]);
    }
    return g;
}

} // namespace

// "Fullscreen" with a capital F does not ask for a full screen: on a 1920 x 1080 desktop the
// window must be 1910 x 1040.
TEST(Startup, PrintsItsLinesInOrderAndEndsOnEscape)
{
    Process p(kProgram, {"one", "Fullscreen"}, kBuildDir);
    ASSERT_TRUE(p.waitForOutput("Initialisation finished in ", 60.0)) << p.stdoutText() << p.stderrText();

    const Geometry desktop = desktopOf(p.stdoutText());
    ASSERT_GT(desktop.width, 0);
    const Geometry window = windowGeometry(p.pid());
    EXPECT_EQ(window.width, desktop.width - 10);
    EXPECT_EQ(window.height, desktop.height - 40);

    pressEscapeIn(p.pid());
    EXPECT_EQ(p.wait(30.0), 0);

    // The loading phases may print lines of their own between their framing texts.
    const std::string out = p.stdoutText();
    const std::string head = kProgram + "\none\nFullscreen\nResolution: ";
    EXPECT_EQ(out.compare(0, head.size(), head), 0) << out;
    // The search position moves past each text found, so a repeated "Finished\n" has to be matched
    // by a later one and not by the same one twice.
    size_t at = 0;
    for (const char* text : {"Resolution: ", "Load Textures started ... ", "Finished\n", "Load Shader started ... \n",
                             "Finished\n\n", "Load Models started ... \n", "Finished\n\n", "Init Objects started ... \n",
                             "Finished\n", "Initialisation finished in "}) {
        const size_t found = out.find(text, at);
        ASSERT_NE(found, std::string::npos) << "missing, or out of order: " << text << "\n" << out;
        at = found + std::strlen(text);
    }
    // The whole remainder must be one number and a newline, so any output after the timing fails
    // here. The e, + and - admit exponent form such as 1.2e+01.
    EXPECT_TRUE(std::regex_match(out.substr(at), std::regex("[0-9.e+-]+\n"))) << out.substr(at);
}

// Also through the dynamic loader, where /proc/self/exe is the loader, which would take the
// program's arguments as its own: the program starts in place, without the huge-page heap.
TEST(Startup, FullscreenArgumentOpensADesktopSizedWindow)
{
    const std::string loader = "/lib64/ld-linux-x86-64.so.2";
    struct Case {
        const char* what;
        std::string program;
        std::vector<std::string> args;
    };
    std::vector<Case> cases = {{"started directly", kProgram, {"fullscreen"}}};
    // Where the loader is not at this path or cannot be executed, only the direct start is tested.
    if (access(loader.c_str(), X_OK) == 0)
        cases.push_back({"through the dynamic loader", loader, {kProgram, "fullscreen"}});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Process p(c.program, c.args, kBuildDir);
        ASSERT_TRUE(p.waitForOutput("Initialisation finished in ", 60.0)) << p.stdoutText() << p.stderrText();
        const Geometry desktop = desktopOf(p.stdoutText());
        const Geometry window = windowGeometry(p.pid());
        EXPECT_EQ(window.width, desktop.width);
        EXPECT_EQ(window.height, desktop.height);
        pressEscapeIn(p.pid());
        EXPECT_EQ(p.wait(30.0), 0);
        // The same head holds for both cases: the program's own path comes first, never the
        // loader's.
        const std::string head = kProgram + "\nfullscreen\nResolution: ";
        EXPECT_EQ(p.stdoutText().compare(0, head.size(), head), 0) << p.stdoutText();
    }
}

// A driver without OpenGL 4.2, no display to open a window on, or a desktop smaller than the
// window's margins.
TEST(Startup, WithoutAWindowToOpenItReportsAndExitsWithOne)
{
    struct Case {
        const char* what;
        std::string screen;  // a private X server's; empty: the environment below decides
        std::vector<std::string> environment;
    };
    // With margins of 10 and 40, a 30 x 30 desktop would leave a window 20 wide and -10 high.
    const Case cases[] = {
        {"OpenGL 4.1", "", {"MESA_GL_VERSION_OVERRIDE=4.1"}},
        {"no display", "", {"DISPLAY=", "WAYLAND_DISPLAY="}},
        {"a desktop of 30 x 30", "30x30x24", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Declared before the process, so it is destroyed after it and the display outlasts the
        // program using it.
        std::unique_ptr<PrivateDisplay> display;
        std::vector<std::string> environment = c.environment;
        if (!c.screen.empty()) {
            display = std::make_unique<PrivateDisplay>(c.screen);
            environment.push_back("DISPLAY=" + display->name());
        }
        Process p(kProgram, {}, kBuildDir, environment);
        EXPECT_EQ(p.wait(60.0), 1);
        EXPECT_EQ(p.stderrText(), "Failed to initialize OpenGL window.\n");
        EXPECT_EQ(p.stdoutText().find("Load Textures"), std::string::npos);
    }
}

TEST(Startup, RunsWithItsHeapOnHugePagesWhereTheSystemHasThem)
{
    std::ifstream modes("/sys/kernel/mm/transparent_hugepage/enabled");
    const std::string mode((std::istreambuf_iterator<char>(modes)), std::istreambuf_iterator<char>());
    // The kernel lists every mode and brackets the active one, as in "always [madvise] never", so
    // the brackets must be part of the search. A file that cannot be opened leaves the string
    // empty.
    if (mode.empty() || mode.find("[never]") != std::string::npos)
        GTEST_SKIP() << "this system has no transparent huge pages";

    Process p(kProgram, {}, kBuildDir);
    ASSERT_TRUE(p.waitForOutput("Initialisation finished in ", 60.0)) << p.stdoutText() << p.stderrText();
    const std::string proc = "/proc/" + std::to_string(p.pid());
    // Both /proc files are read before Escape, as they go away with the process. This one shows
    // the environment given at the last exec, so a variable the program merely set for itself
    // later would not appear.
    std::ifstream environmentFile(proc + "/environ");
    const std::string environment((std::istreambuf_iterator<char>(environmentFile)), std::istreambuf_iterator<char>());
    std::ifstream rollup(proc + "/smaps_rollup");
    const std::string memory((std::istreambuf_iterator<char>(rollup)), std::istreambuf_iterator<char>());
    pressEscapeIn(p.pid());
    EXPECT_EQ(p.wait(30.0), 0);

    // Started again in place: the same process, its environment now asking for the huge-page heap.
    EXPECT_NE(environment.find("GLIBC_TUNABLES=glibc.malloc.hugetlb=1"), std::string::npos);
    std::smatch m;
    // Must stop the test on failure, because the next line converts the captured digits and
    // std::stol throws on an empty string.
    ASSERT_TRUE(std::regex_search(memory, m, std::regex("AnonHugePages:\\s+(\\d+) kB"))) << memory;
    EXPECT_GT(std::stol(m[1]), 0) << memory;
}
