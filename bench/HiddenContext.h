#pragma once
// The benchmarks' OpenGL: a hidden window with a 4.2 core context, made current.
#include <GLFW/glfw3.h>

#include <iostream>

// Null (with a line on standard error) when no such context can be had.
inline GLFWwindow* openHiddenContext(int width, int height)
{
    if (!glfwInit())
        return nullptr;
    glfwWindowHint(GLFW_CONTEXT_VERSION_MAJOR, 4);
    glfwWindowHint(GLFW_CONTEXT_VERSION_MINOR, 2);
    glfwWindowHint(GLFW_OPENGL_PROFILE, GLFW_OPENGL_CORE_PROFILE);
    glfwWindowHint(GLFW_VISIBLE, GLFW_FALSE);
    GLFWwindow* window = glfwCreateWindow(width, height, "Quillmere bench", nullptr, nullptr);
    if (!window) {
        std::cerr << "bench: no OpenGL 4.2 core context" << std::endl;
        return nullptr;
    }
    glfwMakeContextCurrent(window);
    return window;
}
