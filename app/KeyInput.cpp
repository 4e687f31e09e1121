#include "app/KeyInput.h"

#include <GLFW/glfw3.h>

namespace {
const KeyInput* current = nullptr;
}

void setKeyInput(const KeyInput* input) { current = input; }

bool keyHeld(int key) { return current != nullptr && current->held(key); }

double wheelPosition() { return current != nullptr ? current->wheelPosition() : 0.0; }

bool plusHeld()
{
    const bool shift = keyHeld(GLFW_KEY_LEFT_SHIFT) || keyHeld(GLFW_KEY_RIGHT_SHIFT);
    return keyHeld(GLFW_KEY_KP_ADD) || (shift && keyHeld(GLFW_KEY_EQUAL));
}

bool minusHeld()
{
    const bool shift = keyHeld(GLFW_KEY_LEFT_SHIFT) || keyHeld(GLFW_KEY_RIGHT_SHIFT);
    return keyHeld(GLFW_KEY_KP_SUBTRACT) || (!shift && keyHeld(GLFW_KEY_MINUS));
}
