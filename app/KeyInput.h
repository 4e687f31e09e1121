#pragma once
// Where held-key and mouse-wheel queries are answered. The program installs the window's
// GLFW state; tests install their own so that controls can be driven without a keyboard.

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

// The keys that type '+' and '-' (Shift with '=' on a US layout) and their keypad twins.
bool plusHeld();
bool minusHeld();
