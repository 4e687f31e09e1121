// Entry point of the GL test binaries: one hidden window with an OpenGL 4.2 core context
// for the whole run. Without a context the run fails; GL tests never skip.
#include "base/GLCheck.h"

#include <epoxy/gl.h>
#include <GLFW/glfw3.h>
#include <gtest/gtest.h>

#include <iostream>

// gcc says so with a macro, clang through __has_feature.
#if defined(__SANITIZE_ADDRESS__)
#define QUILLMERE_ADDRESS_SANITIZER 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define QUILLMERE_ADDRESS_SANITIZER 1
#endif
#endif
#ifndef QUILLMERE_ADDRESS_SANITIZER
#define QUILLMERE_ADDRESS_SANITIZER 0
#endif

namespace {

// Every test starts with no GL error pending, whatever the tests before it left behind, so
// that the error reports a test checks are its own.
class ClearGLErrors : public ::testing::EmptyTestEventListener {
    void OnTestStart(const ::testing::TestInfo&) override
    {
        while (glGetError() != GL_NO_ERROR) {
        }
    }
};

} // namespace

int main(int argc, char** argv)
{
    ::testing::InitGoogleTest(&argc, argv);
    if (!glfwInit()) {
        std::cerr << "GL tests: GLFW could not initialise (is there an X display?)" << std::endl;
        return 1;
    }
    glfwWindowHint(GLFW_CONTEXT_VERSION_MAJOR, 4);
    glfwWindowHint(GLFW_CONTEXT_VERSION_MINOR, 2);
    glfwWindowHint(GLFW_OPENGL_PROFILE, GLFW_OPENGL_CORE_PROFILE);
    glfwWindowHint(GLFW_DEPTH_BITS, 24);
    glfwWindowHint(GLFW_STENCIL_BITS, 8);
    glfwWindowHint(GLFW_VISIBLE, GLFW_FALSE);
    GLFWwindow* window = glfwCreateWindow(256, 256, "Quillmere tests", nullptr, nullptr);
    if (!window) {
        std::cerr << "GL tests: no OpenGL 4.2 core context" << std::endl;
        glfwTerminate();
        return 1;
    }
    glfwMakeContextCurrent(window);
    if (!checkCurrentContext(glfwGetWindowAttrib(window, GLFW_CONTEXT_VERSION_MAJOR),
                             glfwGetWindowAttrib(window, GLFW_CONTEXT_VERSION_MINOR))) {
        glfwTerminate();
        return 1;
    }
    ::testing::UnitTest::GetInstance()->listeners().Append(new ClearGLErrors);

    const int result = RUN_ALL_TESTS();
#if QUILLMERE_ADDRESS_SANITIZER
    // Under the leak checker the GL driver stays loaded: once unloaded, what it keeps until
    // exit shows up as leaks from unknown code that no suppression can name.
    (void)window;
#else
    glfwDestroyWindow(window);
    glfwTerminate();
#endif
    return result;
}
