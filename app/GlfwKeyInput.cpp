#include "app/GlfwKeyInput.h"

#include <GLFW/glfw3.h>

#include <cstring>
#include <initializer_list>

namespace {

// The printable keys of the main block, by their US positions.
int keyNamed(const char* character)
{
    static const std::initializer_list<int> printable = {
        GLFW_KEY_APOSTROPHE, GLFW_KEY_COMMA, GLFW_KEY_MINUS, GLFW_KEY_PERIOD, GLFW_KEY_SLASH, GLFW_KEY_SEMICOLON,
        GLFW_KEY_EQUAL, GLFW_KEY_LEFT_BRACKET, GLFW_KEY_BACKSLASH, GLFW_KEY_RIGHT_BRACKET, GLFW_KEY_GRAVE_ACCENT};
    for (int key : printable) {
        const char* name = glfwGetKeyName(key, 0);
        if (name != nullptr && std::strcmp(name, character) == 0)
            return key;
    }
    for (int key = GLFW_KEY_0; key <= GLFW_KEY_9; ++key) {
        const char* name = glfwGetKeyName(key, 0);
        if (name != nullptr && std::strcmp(name, character) == 0)
            return key;
    }
    return GLFW_KEY_UNKNOWN;
}

} // namespace

GlfwKeyInput::GlfwKeyInput(GLFWwindow* win) : window(win)
{
    // A frame can take longer than a tap: a key pressed and released within one frame still
    // reads as held once, instead of being missed.
    glfwSetInputMode(window, GLFW_STICKY_KEYS, GLFW_TRUE);
    glfwSetWindowUserPointer(window, this);
    glfwSetScrollCallback(window, [](GLFWwindow* w, double, double yOffset) {
        static_cast<GlfwKeyInput*>(glfwGetWindowUserPointer(w))->wheel += yOffset;
    });
    setSignKeys(signKeysOfLayout());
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

SignKeys GlfwKeyInput::signKeysOfLayout()
{
    SignKeys keys;
    const int plus = keyNamed("+");
    if (plus != GLFW_KEY_UNKNOWN) {
        keys.plus = plus;
        keys.plusNeedsShift = false;
    } else {
        // No key types '+' unshifted: it is the shifted '=' (a US layout).
        const int equal = keyNamed("=");
        if (equal != GLFW_KEY_UNKNOWN)
            keys.plus = equal;
    }
    const int minus = keyNamed("-");
    if (minus != GLFW_KEY_UNKNOWN)
        keys.minus = minus;
    return keys;
}
