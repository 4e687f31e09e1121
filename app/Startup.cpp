#include "app/Startup.h"

#include "app/FrameComposition.h"
#include "app/Manifest.h"
#include "audio/Soundtrack.h"
#include "base/GLCheck.h"

#include <epoxy/gl.h>
#include <GLFW/glfw3.h>

#include <iostream>
#include <optional>
#include <sstream>

namespace {

// The window could not be had: its line, and the window library let go.
void windowFailed()
{
    std::cerr << "Failed to initialize OpenGL window." << std::endl;
    glfwTerminate();
}

// Opens the "Quillmere" window with a 4.2 core context, makes it current and checks the
// driver. On failure prints the start-up's failure lines and returns null; *exitCode is 1.
GLFWwindow* openDemoWindow(int width, int height, bool fullscreen, int* exitCode)
{
    *exitCode = 1;
    // A desktop smaller than the window's margins leaves no window to open.
    if (width <= 0 || height <= 0) {
        windowFailed();
        return nullptr;
    }
    glfwWindowHint(GLFW_CONTEXT_VERSION_MAJOR, 4);
    glfwWindowHint(GLFW_CONTEXT_VERSION_MINOR, 2);
    glfwWindowHint(GLFW_OPENGL_PROFILE, GLFW_OPENGL_CORE_PROFILE);
    glfwWindowHint(GLFW_DEPTH_BITS, 24);
    glfwWindowHint(GLFW_STENCIL_BITS, 8);
    GLFWmonitor* monitor = fullscreen ? glfwGetPrimaryMonitor() : nullptr;
    GLFWwindow* window = glfwCreateWindow(width, height, "Quillmere", monitor, nullptr);
    if (!window) {
        windowFailed();
        return nullptr;
    }
    glfwMakeContextCurrent(window);
    glfwSetInputMode(window, GLFW_CURSOR, fullscreen ? GLFW_CURSOR_DISABLED : GLFW_CURSOR_NORMAL);
    if (!checkCurrentContext(glfwGetWindowAttrib(window, GLFW_CONTEXT_VERSION_MAJOR),
                             glfwGetWindowAttrib(window, GLFW_CONTEXT_VERSION_MINOR))) {
        std::cerr << "Error: initializing flextGL" << std::endl;
        return nullptr;
    }
    glGetError();
    *exitCode = 0;
    return window;
}

// One loading phase framed by its console lines; every phase ends with checkGLError.
template <typename Load>
void loadingPhase(const char* opening, const char* closing, Load load)
{
    // The opening text may end without a newline, so it is flushed to show before a long load.
    std::cout << opening << std::flush;
    load();
    checkGLError();
    std::cout << closing << std::flush;
}

} // namespace

const char* startPhaseName(StartPhase phase)
{
    switch (phase) {
    case StartPhase::Window: return "window";
    case StartPhase::Textures: return "textures";
    case StartPhase::Shaders: return "shaders";
    case StartPhase::Models: return "models";
    case StartPhase::Objects: return "objects";
    }
    return "";
}

StartedDemo startDemo(const StartOptions& options)
{
    const auto ended = [&](StartPhase phase, GLFWwindow* window) {
        if (options.phaseEnded)
            options.phaseEnded(phase, window);
    };
    StartedDemo started;
    // Without a display (or any window system) there is no desktop to measure and no window.
    if (!glfwInit()) {
        windowFailed();
        started.exitCode = 1;
        return started;
    }
    glfwSetTime(0.0);
    const WindowSize size = options.size();
    GLFWwindow* window = openDemoWindow(size.width, size.height, options.fullscreen, &started.exitCode);
    if (!window)
        return started;
    glEnable(GL_CULL_FACE);
    ended(StartPhase::Window, window);

    std::optional<QuietConsole> quiet;
    if (options.quiet)
        quiet.emplace();
    // The music decodes on a thread of its own while the textures load (their files decode on
    // worker threads of their own, see loadTextureRows).
    Soundtrack::prefetch();
    loadingPhase("Load Textures started ... ", "Finished\n", loadTextures);
    ended(StartPhase::Textures, window);
    loadingPhase("Load Shader started ... \n", "Finished\n\n", [&] { loadShaders(options.shaderRoot); });
    ended(StartPhase::Shaders, window);
    loadingPhase("Load Models started ... \n", "Finished\n\n", loadModels);
    ended(StartPhase::Models, window);

    static FrameComposition composition;
    composition.liveAudio = options.liveAudio;
    std::cout << "Init Objects started ... " << std::endl;
    composition.create(size.width, size.height);
    checkGLError();
    std::cout << "Finished" << std::endl;
    ended(StartPhase::Objects, window);

    started.window = window;
    started.composition = &composition;
    return started;
}

// Relies on sink being declared before console: the new buffer must exist before std::cout takes
// it, and rdbuf() hands back the old one to keep.
QuietConsole::QuietConsole() : sink(std::make_unique<std::ostringstream>()), console(std::cout.rdbuf(sink->rdbuf())) {}

QuietConsole::~QuietConsole()
{
    // This body runs before sink is destroyed, so std::cout is not left pointing at a dead buffer.
    std::cout.rdbuf(console);
}
