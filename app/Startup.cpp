#include "app/Startup.h"

#include "app/FrameComposition.h"
#include "app/Manifest.h"
#include "audio/Soundtrack.h"
#include "base/GLCheck.h"

#include <epoxy/gl.h>
#include <GLFW/glfw3.h>

#include <iostream>

namespace {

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

GLFWwindow* openDemoWindow(int width, int height, bool fullscreen, int* exitCode)
{
    glfwWindowHint(GLFW_CONTEXT_VERSION_MAJOR, 4);
    glfwWindowHint(GLFW_CONTEXT_VERSION_MINOR, 2);
    glfwWindowHint(GLFW_OPENGL_PROFILE, GLFW_OPENGL_CORE_PROFILE);
    glfwWindowHint(GLFW_DEPTH_BITS, 24);
    glfwWindowHint(GLFW_STENCIL_BITS, 8);
    GLFWmonitor* monitor = fullscreen ? glfwGetPrimaryMonitor() : nullptr;
    GLFWwindow* window = glfwCreateWindow(width, height, "Quillmere", monitor, nullptr);
    *exitCode = 1;
    if (!window) {
        std::cerr << "Failed to initialize OpenGL window." << std::endl;
        glfwTerminate();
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

void loadAssets()
{
    // The music decodes on the other core while the textures load.
    Soundtrack::prefetch();
    loadingPhase("Load Textures started ... ", "Finished\n", loadTextures);
    loadingPhase("Load Shader started ... \n", "Finished\n\n", loadShaders);
    loadingPhase("Load Models started ... \n", "Finished\n\n", loadModels);
}

void createFrameObjects(FrameComposition& composition, int width, int height)
{
    std::cout << "Init Objects started ... " << std::endl;
    composition.create(width, height);
    checkGLError();
    std::cout << "Finished" << std::endl;
}
