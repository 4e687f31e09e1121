#include "app/GlfwKeyInput.h"

#include <GLFW/glfw3.h>

GlfwKeyInput::GlfwKeyInput(GLFWwindow* win) : window(win)
{
    glfwSetWindowUserPointer(window, this);
    glfwSetScrollCallback(window, [](GLFWwindow* w, double, double yOffset) {
        static_cast<GlfwKeyInput*>(glfwGetWindowUserPointer(w))->wheel += yOffset;
    });
}

bool GlfwKeyInput::held(int key) const
{
    return glfwGetKey(window, key) == GLFW_PRESS;
}
