#include "app/Application.h"

#include "app/FrameClock.h"
#include "app/FrameComposition.h"
#include "app/GLCheck.h"
#include "app/GlfwKeyInput.h"
#include "app/KeyCallback.h"
#include "app/Manifest.h"
#include "app/math/Camera.h"
#include "app/math/FreeCameraControl.h"
#include "gl/ShaderProgram.h"

#include <epoxy/gl.h>
#include <GLFW/glfw3.h>

#include <cstring>
#include <iostream>

namespace {

struct Size {
    int width;
    int height;
};

// Echoes every argument on a line of its own; true when one is exactly "fullscreen".
bool echoArguments(int argc, char** argv)
{
    bool fullscreen = false;
    for (int i = 0; i < argc; ++i) {
        std::cout << argv[i] << std::endl;
        if (std::strcmp(argv[i], "fullscreen") == 0)
            fullscreen = true;
    }
    return fullscreen;
}

Size desktopSize()
{
    GLFWmonitor* monitor = glfwGetPrimaryMonitor();
    const GLFWvidmode* mode = monitor ? glfwGetVideoMode(monitor) : nullptr;
    if (!mode)
        return {0, 0};
    return {mode->width, mode->height};
}

GLFWwindow* openWindow(Size size, bool fullscreen)
{
    glfwWindowHint(GLFW_CONTEXT_VERSION_MAJOR, 4);
    glfwWindowHint(GLFW_CONTEXT_VERSION_MINOR, 2);
    glfwWindowHint(GLFW_OPENGL_PROFILE, GLFW_OPENGL_CORE_PROFILE);
    glfwWindowHint(GLFW_DEPTH_BITS, 24);
    glfwWindowHint(GLFW_STENCIL_BITS, 8);
    GLFWmonitor* monitor = fullscreen ? glfwGetPrimaryMonitor() : nullptr;
    return glfwCreateWindow(size.width, size.height, "Quillmere", monitor, nullptr);
}

// One loading phase framed by its console lines; every phase ends with checkGLError.
template <typename Load>
void loadingPhase(const char* opening, const char* closing, Load load)
{
    std::cout << opening << std::flush;
    load();
    checkGLError();
    std::cout << closing << std::flush;
}

} // namespace

int runQuillmere(int argc, char** argv)
{
    const bool fullscreen = echoArguments(argc, argv);

    glfwInit();
    glfwSetTime(0.0);

    const Size desktop = desktopSize();
    std::cout << "Resolution: " << desktop.width << " " << desktop.height << std::endl;
    const Size window = fullscreen ? desktop : Size{desktop.width - 10, desktop.height - 40};

    GLFWwindow* glfwWindow = openWindow(window, fullscreen);
    if (!glfwWindow) {
        std::cerr << "Failed to initialize OpenGL window." << std::endl;
        glfwTerminate();
        return 1;
    }
    glfwMakeContextCurrent(glfwWindow);
    glfwSetInputMode(glfwWindow, GLFW_CURSOR, fullscreen ? GLFW_CURSOR_DISABLED : GLFW_CURSOR_NORMAL);

    if (!checkCurrentContext(glfwGetWindowAttrib(glfwWindow, GLFW_CONTEXT_VERSION_MAJOR),
                             glfwGetWindowAttrib(glfwWindow, GLFW_CONTEXT_VERSION_MINOR))) {
        std::cerr << "Error: initializing flextGL" << std::endl;
        return 1;
    }
    glGetError();

    glfwSetWindowTitle(glfwWindow, "Quillmere");
    glfwSetKeyCallback(glfwWindow, keyCallback);
    glfwSetWindowSizeCallback(glfwWindow, [](GLFWwindow*, int, int) {});
    glfwSetMouseButtonCallback(glfwWindow, [](GLFWwindow*, int, int, int) {});
    GlfwKeyInput keys(glfwWindow);
    setKeyInput(&keys);

    glEnable(GL_CULL_FACE);

    loadingPhase("Load Textures started ... ", "Finished\n", loadTextures);
    loadingPhase("Load Shader started ... \n", "Finished\n\n", loadShaders);
    loadingPhase("Load Models started ... \n", "Finished\n\n", loadModels);

    // Held for the rest of the run and released at process exit, like the registries.
    static FrameComposition composition;
    std::cout << "Init Objects started ... " << std::endl;
    composition.create(window.width, window.height);
    Camera* mainCamera = composition.mainCamera();
    checkGLError();
    std::cout << "Finished" << std::endl;
    std::cout << "Initialisation finished in " << glfwGetTime() << "\n" << std::flush;

    FrameClock clock;
    FreeCameraState cameraState;
    clock.start(glfwGetTime());
    glfwSwapInterval(0);
    do {
        const double dt = clock.tick(glfwGetTime());
        shaderSwitchCount = 0;

        composition.frame(static_cast<float>(dt));

        clock.countFrame(dt);
        if (mainCamera)
            freeCameraControl(*mainCamera, static_cast<float>(dt), cameraState);

        composition.overlay(clock.fps());
        shaderSwitchCount = 0;

        checkGLError();
        glfwSwapBuffers(glfwWindow);
        glfwPollEvents();
    } while (!keyHeld(GLFW_KEY_ESCAPE) && !glfwWindowShouldClose(glfwWindow));

    setKeyInput(nullptr);
    glfwTerminate();
    return 0;
}
