#pragma once
// Where held-key and mouse-wheel queries are answered. The program installs the window's
// GLFW state; tests install their own so that controls can be driven without a keyboard.
#include <GLFW/glfw3.h>

class KeyInput {
public:
    virtual ~KeyInput() = default;
    // True while the key (a GLFW key code) is held in this frame.
    virtual bool held(int key) const = 0;
    // The accumulated vertical wheel position, in notches.
    virtual double wheelPosition() const = 0;
};

// Installs the source of key states; null means "nothing is held".
void setKeyInput(const KeyInput* input);
bool keyHeld(int key);
double wheelPosition();

// The keys that type '+' and '-' on the keyboard layout in use. A layout with a key of its own
// for '+' types it unshifted; otherwise (a US layout) '+' is Shift with the '=' key.
struct SignKeys {
    int plus = GLFW_KEY_EQUAL;
    bool plusNeedsShift = true;
    int minus = GLFW_KEY_MINUS;
};
// Installed by the program once the layout is known; a US layout until then.
void setSignKeys(const SignKeys& keys);
const SignKeys& signKeys();

// '+' or the keypad's '+' is held; '-' or the keypad's '-'. A key counts whatever the Shift
// state, as held keys always have, except where '+' exists only with Shift.
bool plusHeld();
bool minusHeld();
