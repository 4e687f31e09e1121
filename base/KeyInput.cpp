#include "base/KeyInput.h"

#include <cctype>
#include <cstring>
#include <vector>

namespace {
const KeyInput* current = nullptr;
SignKeys layoutSignKeys;
LetterKeys layoutLetterKeys;

bool isLetter(int key)
{
    return key >= GLFW_KEY_A && key <= GLFW_KEY_Z;
}

// The state of the key itself, wherever the layout puts its character.
bool physicallyHeld(int key)
{
    return current != nullptr && key != GLFW_KEY_UNKNOWN && current->held(key);
}

// Every key of the main block that types a character, by GLFW's (US) code.
std::vector<int> printableKeys()
{
    std::vector<int> keys = {GLFW_KEY_APOSTROPHE,   GLFW_KEY_COMMA,     GLFW_KEY_MINUS,         GLFW_KEY_PERIOD,
                             GLFW_KEY_SLASH,        GLFW_KEY_SEMICOLON, GLFW_KEY_EQUAL,         GLFW_KEY_LEFT_BRACKET,
                             GLFW_KEY_BACKSLASH,    GLFW_KEY_RIGHT_BRACKET, GLFW_KEY_GRAVE_ACCENT, GLFW_KEY_WORLD_1,
                             GLFW_KEY_WORLD_2};
    for (int key = GLFW_KEY_0; key <= GLFW_KEY_9; ++key)
        keys.push_back(key);
    for (int key = GLFW_KEY_A; key <= GLFW_KEY_Z; ++key)
        keys.push_back(key);
    return keys;
}

// The first printable key named exactly `character`, if any.
int keyNamed(const KeyNames& names, const char* character)
{
    for (int key : printableKeys()) {
        const char* name = names(key);
        if (name != nullptr && std::strcmp(name, character) == 0)
            return key;
    }
    return GLFW_KEY_UNKNOWN;
}

} // namespace

void setKeyInput(const KeyInput* input) { current = input; }

bool keyHeld(int key)
{
    return physicallyHeld(isLetter(key) ? layoutLetterKeys.keyOf(key) : key);
}

double wheelPosition() { return current != nullptr ? current->wheelPosition() : 0.0; }

void setSignKeys(const SignKeys& keys) { layoutSignKeys = keys; }

const SignKeys& signKeys() { return layoutSignKeys; }

LetterKeys::LetterKeys()
{
    for (int i = 0; i < 26; ++i)
        keys[size_t(i)] = GLFW_KEY_A + i;
}

int LetterKeys::keyOf(int letter) const
{
    return isLetter(letter) ? keys[size_t(letter - GLFW_KEY_A)] : GLFW_KEY_UNKNOWN;
}

int LetterKeys::letterOf(int key) const
{
    if (key == GLFW_KEY_UNKNOWN)
        return key;
    for (int i = 0; i < 26; ++i)
        if (keys[size_t(i)] == key)
            return GLFW_KEY_A + i;
    return isLetter(key) ? GLFW_KEY_UNKNOWN : key;
}

void LetterKeys::place(int letter, int key)
{
    if (isLetter(letter))
        keys[size_t(letter - GLFW_KEY_A)] = key;
}

void setLetterKeys(const LetterKeys& keys) { layoutLetterKeys = keys; }

const LetterKeys& letterKeys() { return layoutLetterKeys; }

SignKeys signKeysOfLayout(const KeyNames& names)
{
    SignKeys keys;
    const int plus = keyNamed(names, "+");
    if (plus != GLFW_KEY_UNKNOWN) {
        keys.plus = plus;
        keys.plusNeedsShift = false;
    } else {
        // No key types '+' unshifted: it is the shifted '=' (a US or French layout).
        const int equal = keyNamed(names, "=");
        if (equal != GLFW_KEY_UNKNOWN)
            keys.plus = equal;
    }
    const int minus = keyNamed(names, "-");
    if (minus != GLFW_KEY_UNKNOWN)
        keys.minus = minus;
    return keys;
}

LetterKeys letterKeysOfLayout(const KeyNames& names)
{
    LetterKeys letters;
    int found = 0;
    for (int letter = GLFW_KEY_A; letter <= GLFW_KEY_Z; ++letter) {
        const char lower[2] = {char(std::tolower(letter)), '\0'};
        const int key = keyNamed(names, lower);
        letters.place(letter, key);
        found += key != GLFW_KEY_UNKNOWN ? 1 : 0;
    }
    // A layout without Latin letters (or names GLFW cannot give): the keys keep their US letters.
    if (found == 0)
        return LetterKeys();
    // A letter the layout lacks stays on its US place, unless another letter is typed there.
    for (int letter = GLFW_KEY_A; letter <= GLFW_KEY_Z; ++letter)
        if (letters.keyOf(letter) == GLFW_KEY_UNKNOWN && letters.letterOf(letter) == GLFW_KEY_UNKNOWN)
            letters.place(letter, letter);
    return letters;
}

bool plusHeld()
{
    const bool shift = physicallyHeld(GLFW_KEY_LEFT_SHIFT) || physicallyHeld(GLFW_KEY_RIGHT_SHIFT);
    const bool typed = physicallyHeld(layoutSignKeys.plus) && (shift || !layoutSignKeys.plusNeedsShift);
    return physicallyHeld(GLFW_KEY_KP_ADD) || typed;
}

bool minusHeld()
{
    return physicallyHeld(GLFW_KEY_KP_SUBTRACT) || physicallyHeld(layoutSignKeys.minus);
}
