/*
 * Runs the program from its arguments to its exit code. Start-up calls back into two lambdas, one
 * that chooses the window size and one that hooks up input once the window exists. The loop then
 * measures the time step, draws the scene, moves the free camera and draws the overlay, until
 * Escape or a close request ends it. Because the camera moves after the scene is drawn, its new
 * place shows in the next frame.
 */
#include "app/Application.h"

#include "app/FrameComposition.h"
#include "app/GlfwKeyInput.h"
#include "app/KeyCallback.h"
#include "app/Startup.h"
#include "base/math/Camera.h"
#include "base/math/FreeCameraControl.h"
#include "base/FrameClock.h"
#include "base/GLCheck.h"
#include "gl/GBuffer.h"
#include "gl/ShaderProgram.h"

#include <epoxy/gl.h>
#include <GLFW/glfw3.h>

#include <cstring>
#include <iostream>
#include <memory>

namespace {

// Echoes every argument on a line of its own; true when one is exactly "fullscreen".
bool echoArguments(int argc, char** argv)
{
    bool fullscreen = false;
    // Counting from 0 echoes and compares the program name too.
    for (int i = 0; i < argc; ++i) {
        std::cout << argv[i] << std::endl;
        if (std::strcmp(argv[i], "fullscreen") == 0)
            fullscreen = true;
    }
    return fullscreen;
}

WindowSize desktopSize()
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
    StartOptions options;
    options.fullscreen = echoArguments(argc, argv);
    options.size = [&] {
        const WindowSize desktop = desktopSize();
        std::cout << "Resolution: " << desktop.width << " " << desktop.height << std::endl;
        // On a 1920 by 1080 desktop this asks for 1910 by 1040 in a window, or the full 1920 by
        // 1080 in fullscreen.
        return options.fullscreen ? desktop : WindowSize{desktop.width - 10, desktop.height - 40};
    };
    // Declared outside the lambda that fills it, because the frame loop still uses it after
    // start-up has returned.
    std::unique_ptr<GlfwKeyInput> keys;
    options.phaseEnded = [&](StartPhase phase, GLFWwindow* window) {
        if (phase != StartPhase::Window)
            return;
        glfwSetWindowTitle(window, "Quillmere");
        glfwSetKeyCallback(window, keyCallback);
        glfwSetWindowSizeCallback(window, [](GLFWwindow*, int, int) {});
        glfwSetMouseButtonCallback(window, [](GLFWwindow*, int, int, int) {});
        keys = std::make_unique<GlfwKeyInput>(window);
        setKeyInput(keys.get());
    };
    const StartedDemo started = startDemo(options);
    if (!started.window)
        return started.exitCode;
    GLFWwindow* glfwWindow = started.window;
    FrameComposition& composition = *started.composition;

    Camera* mainCamera = composition.mainCamera();
    setSsaoKeyTarget(&composition.mainGBuffer->ssaoEnabled);
    std::cout << "Initialisation finished in " << glfwGetTime() << "\n" << std::flush;

    FrameClock clock;
    FreeCameraState cameraState;
    clock.start(glfwGetTime());
    // With interval 0 a swap does not wait for the display's refresh, so the loop is not held to
    // that rate.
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
        keys->beginFrame();
    } while (!keyHeld(GLFW_KEY_ESCAPE) && !glfwWindowShouldClose(glfwWindow));

    // The key object is destroyed on return, so the shared pointer to it is cleared first.
    setKeyInput(nullptr);
    setSsaoKeyTarget(nullptr);
    glfwTerminate();
    return 0;
}
