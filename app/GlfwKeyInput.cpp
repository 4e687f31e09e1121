#include "app/GlfwKeyInput.h"

#include <GLFW/glfw3.h>

GlfwKeyInput::GlfwKeyInput(GLFWwindow* win) : window(win)
{
    // A frame can take longer than a tap: a key pressed and released within one frame still
    // reads as held once, instead of being missed.
    glfwSetInputMode(window, GLFW_STICKY_KEYS, GLFW_TRUE);
    glfwSetWindowUserPointer(window, this);
    glfwSetScrollCallback(window, [](GLFWwindow* w, double, double yOffset) {
        static_cast<GlfwKeyInput*>(glfwGetWindowUserPointer(w))->wheel += yOffset;
    });
}

bool GlfwKeyInput::held(int key) const
{
    return glfwGetKey(window, key) == GLFW_PRESS;
}
