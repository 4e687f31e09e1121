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
    const KeyNames names = [](int key) { return glfwGetKeyName(key, 0); };
    setSignKeys(signKeysOfLayout(names));
    setLetterKeys(letterKeysOfLayout(names));
}

bool GlfwKeyInput::held(int key) const
{
    // A sticky tap answers "pressed" only to the first query, so the answer is kept: every
    // test of the key in this frame, P with X and then P with Y, sees the same state.
    const auto known = frameStates.find(key);
    if (known != frameStates.end())
        return known->second;
    const bool pressed = glfwGetKey(window, key) == GLFW_PRESS;
    frameStates.emplace(key, pressed);
    return pressed;
}
