#include "app/GlfwKeyInput.h"

GlfwKeyInput::GlfwKeyInput(GLFWwindow* win) : window(win)
{
    // A frame can take longer than a tap: a key pressed and released within one frame still
    // reads as held in the frame after it, instead of being missed.
    glfwSetInputMode(window, GLFW_STICKY_KEYS, GLFW_TRUE);
    glfwSetWindowUserPointer(window, this);
    glfwSetScrollCallback(window, [](GLFWwindow* w, double, double yOffset) {
        static_cast<GlfwKeyInput*>(glfwGetWindowUserPointer(w))->wheel += yOffset;
    });
    const KeyNames names = [](int key) { return glfwGetKeyName(key, 0); };
    setSignKeys(signKeysOfLayout(names));
    setLetterKeys(letterKeysOfLayout(names));
    beginFrame();
}

void GlfwKeyInput::beginFrame()
{
    // GLFW keeps a released sticky key "pressed" until the key is next asked about, which for a
    // key tested only together with another may be seconds later. Asking about every key once,
    // straight after the poll, gives each key that was down at some moment since the last frame
    // (held, or tapped within the poll, or let go in it) that one frame and clears it for the
    // next: keys pressed together between two frames still meet in one.
    for (int key = GLFW_KEY_SPACE; key <= GLFW_KEY_LAST; ++key)
        frameStates[size_t(key - GLFW_KEY_SPACE)] = glfwGetKey(window, key) == GLFW_PRESS;
}

bool GlfwKeyInput::held(int key) const
{
    if (key < GLFW_KEY_SPACE || key > GLFW_KEY_LAST)
        return false;
    return frameStates[size_t(key - GLFW_KEY_SPACE)];
}
