#pragma once
// The start-up that the player, the recorder and the benchmarks share: the window library and
// its timer, the window with its checked OpenGL 4.2 core context, the three loading phases and
// the creation of the frame composition.
#include <functional>
#include <iosfwd>
#include <memory>
#include <string>

class FrameComposition;
struct GLFWwindow;

struct WindowSize {
    int width = 0;
    int height = 0;
};

// The steps of the start-up, in order; each is reported as it ends.
enum class StartPhase { Window, Textures, Shaders, Models, Objects };

// "window", "textures", "shaders", "models", "objects".
const char* startPhaseName(StartPhase phase);

struct StartOptions {
    // Asked once the window library is up, so that the player's size can follow the desktop.
    std::function<WindowSize()> size;
    bool fullscreen = false;
    // The music on the sound device; off where the film runs slower than real time.
    bool liveAudio = true;
    // The loading and creation lines go nowhere: the benchmarks print tables of their own.
    bool quiet = false;
    // The folder the programs are read from.
    std::string shaderRoot = "shaders/";
    // Called as each phase ends; at StartPhase::Window the context is current and culling on.
    std::function<void(StartPhase, GLFWwindow*)> phaseEnded;
};

struct StartedDemo {
    GLFWwindow* window = nullptr;  // null when the window or its context could not be had
    // Held for the rest of the process and released at its exit, like the registries.
    FrameComposition* composition = nullptr;
    int exitCode = 0;  // the program's status when window is null
};

// Runs the start-up. On failure it prints the failure's line, creates nothing more and says
// which status to exit with.
StartedDemo startDemo(const StartOptions& options);

// Sends standard output nowhere while alive.
class QuietConsole {
public:
    QuietConsole();
    ~QuietConsole();
    QuietConsole(const QuietConsole&) = delete;
    QuietConsole& operator=(const QuietConsole&) = delete;

private:
    std::unique_ptr<std::ostringstream> sink;
    std::streambuf* console;
};
