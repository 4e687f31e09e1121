#include "app/Application.h"

#include "app/FrameComposition.h"
#include "app/GlfwKeyInput.h"
#include "app/KeyCallback.h"
#include "app/Startup.h"
#include "app/math/Camera.h"
#include "app/math/FreeCameraControl.h"
#include "base/FrameClock.h"
#include "base/GLCheck.h"
#include "gl/GBuffer.h"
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

} // namespace

int runQuillmere(int argc, char** argv)
{
    const bool fullscreen = echoArguments(argc, argv);

    glfwInit();
    glfwSetTime(0.0);

    const Size desktop = desktopSize();
    std::cout << "Resolution: " << desktop.width << " " << desktop.height << std::endl;
    const Size window = fullscreen ? desktop : Size{desktop.width - 10, desktop.height - 40};

    int failure = 0;
    GLFWwindow* glfwWindow = openDemoWindow(window.width, window.height, fullscreen, &failure);
    if (!glfwWindow)
        return failure;

    glfwSetWindowTitle(glfwWindow, "Quillmere");
    glfwSetKeyCallback(glfwWindow, keyCallback);
    glfwSetWindowSizeCallback(glfwWindow, [](GLFWwindow*, int, int) {});
    glfwSetMouseButtonCallback(glfwWindow, [](GLFWwindow*, int, int, int) {});
    GlfwKeyInput keys(glfwWindow);
    setKeyInput(&keys);

    glEnable(GL_CULL_FACE);

    loadAssets();

    // Held for the rest of the run and released at process exit, like the registries.
    static FrameComposition composition;
    createFrameObjects(composition, window.width, window.height);
    Camera* mainCamera = composition.mainCamera();
    setSsaoKeyTarget(&composition.mainGBuffer->ssaoEnabled);
    std::cout << "Initialisation finished in " << glfwGetTime() << "\n" << std::flush;

    FrameClock clock;
    FreeCameraState cameraState;
    clock.start(glfwGetTime());
    glfwSwapInterval(0);
    do {
        const double dt = clock.tick(glfwGetTime());
        shaderSwitchCount = 0;
        readLightKeys();

        composition.frame(static_cast<float>(dt));

        clock.countFrame(dt);
        if (mainCamera)
            freeCameraControl(*mainCamera, static_cast<float>(dt), cameraState);

        composition.overlay(clock.fps());
        shaderSwitchCount = 0;
        writeTimingSeparator();

        checkGLError();
        glfwSwapBuffers(glfwWindow);
        glfwPollEvents();
        keys.beginFrame();
    } while (!keyHeld(GLFW_KEY_ESCAPE) && !glfwWindowShouldClose(glfwWindow));

    setKeyInput(nullptr);
    setSsaoKeyTarget(nullptr);
    glfwTerminate();
    return 0;
}
