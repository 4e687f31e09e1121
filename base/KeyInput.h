#pragma once
// Where held-key and mouse-wheel queries are answered. The program installs the window's
// GLFW state; tests install their own so that controls can be driven without a keyboard.
#include <GLFW/glfw3.h>

#include <array>
#include <functional>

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
// A letter ('A' to 'Z', GLFW's codes for them) is the key that types it on the layout in use;
// every other code is the key itself.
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

// The keys that type the letters on the layout in use. GLFW's key codes name the keys by their
// US places, so on a French layout the key GLFW calls Q types 'a', on a German one the key it
// calls Y types 'z'.
class LetterKeys {
public:
    // A US layout: every letter on its own code.
    LetterKeys();
    // The key that types the letter ('A' to 'Z'); GLFW_KEY_UNKNOWN when the layout has none.
    int keyOf(int letter) const;
    // The letter the key types, as its code; GLFW_KEY_UNKNOWN for a key at a US letter's place
    // that types no letter here (',' on a French layout); any other key unchanged.
    int letterOf(int key) const;
    void place(int letter, int key);

private:
    std::array<int, 26> keys{};
};
void setLetterKeys(const LetterKeys& keys);
const LetterKeys& letterKeys();

// What a printable key types without Shift, as GLFW names it ("a", "+", or null).
using KeyNames = std::function<const char*(int key)>;
// The sign and letter keys of the layout whose keys have these names.
SignKeys signKeysOfLayout(const KeyNames& names);
LetterKeys letterKeysOfLayout(const KeyNames& names);

// '+' or the keypad's '+' is held; '-' or the keypad's '-'. A key counts whatever the Shift
// state, as held keys always have, except where '+' exists only with Shift.
bool plusHeld();
bool minusHeld();
