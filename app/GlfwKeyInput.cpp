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
    // key tested only together with another may be seconds later. So every key is asked once,
    // straight after the poll: the first answer includes a release since the last frame, the
    // second is the key as it is now. A release counts as held only for a tap (pressed and
    // released within the poll, the key up at the last frame's check); a key released after
    // frames that saw it down is up in this one, like any other.
    for (int key = GLFW_KEY_SPACE; key <= GLFW_KEY_LAST; ++key) {
        const size_t k = size_t(key - GLFW_KEY_SPACE);
        const bool pressedOrReleased = glfwGetKey(window, key) == GLFW_PRESS;
        const bool down = glfwGetKey(window, key) == GLFW_PRESS;
        frameStates[k] = down || (pressedOrReleased && !downAtLastFrame[k]);
        downAtLastFrame[k] = down;
    }
}

bool GlfwKeyInput::held(int key) const
{
    if (key < GLFW_KEY_SPACE || key > GLFW_KEY_LAST)
        return false;
    return frameStates[size_t(key - GLFW_KEY_SPACE)];
}
