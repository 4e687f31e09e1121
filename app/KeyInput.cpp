/*
 * Answers key and wheel queries from one installed source, which is borrowed and must outlive its
 * installation; without one, nothing is held.
 */
#include "app/KeyInput.h"

namespace {
const KeyInput* current = nullptr;
SignKeys layoutSignKeys;
}

void setKeyInput(const KeyInput* input) { current = input; }

bool keyHeld(int key) { return current != nullptr && current->held(key); }

double wheelPosition() { return current != nullptr ? current->wheelPosition() : 0.0; }

void setSignKeys(const SignKeys& keys) { layoutSignKeys = keys; }

const SignKeys& signKeys() { return layoutSignKeys; }

bool plusHeld()
{
    const bool shift = keyHeld(GLFW_KEY_LEFT_SHIFT) || keyHeld(GLFW_KEY_RIGHT_SHIFT);
    // With the US defaults '=' alone gives false and Shift with '=' gives true.
    const bool typed = keyHeld(layoutSignKeys.plus) && (shift || !layoutSignKeys.plusNeedsShift);
    return keyHeld(GLFW_KEY_KP_ADD) || typed;
}

bool minusHeld()
{
    return keyHeld(GLFW_KEY_KP_SUBTRACT) || keyHeld(layoutSignKeys.minus);
}
