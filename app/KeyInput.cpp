#include "app/KeyInput.h"

namespace {
const KeyInput* current = nullptr;
}

void setKeyInput(const KeyInput* input) { current = input; }

bool keyHeld(int key) { return current != nullptr && current->held(key); }

double wheelPosition() { return current != nullptr ? current->wheelPosition() : 0.0; }
