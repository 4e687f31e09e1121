#pragma once
// Key states fed directly, as a frame would see them; installed for as long as it lives. A
// layout can be given as the names GLFW would give its keys; it is read as the program reads
// the real one, and the US layout is back when the fake goes.
#include "base/KeyInput.h"

#include <initializer_list>
#include <map>
#include <set>
#include <string>
#include <utility>

// What each key types without Shift, by GLFW's (US) key code; keys not named type nothing
// GLFW can name (dead keys).
using FakeLayout = std::map<int, std::string>;

// The letters typed at GLFW's A to Z, the digit row's characters at 1 to 0, then the other keys.
inline FakeLayout fakeLayout(const char* letters, const char* const digits[10],
                             std::initializer_list<std::pair<int, const char*>> others)
{
    FakeLayout layout;
    for (int i = 0; i < 26; ++i)
        layout[GLFW_KEY_A + i] = std::string(1, letters[i]);
    for (int i = 0; i < 10; ++i)
        layout[i == 9 ? GLFW_KEY_0 : GLFW_KEY_1 + i] = digits[i];
    for (const auto& [key, name] : others)
        layout[key] = name;
    return layout;
}

inline FakeLayout usLayout()
{
    static const char* const digits[10] = {"1", "2", "3", "4", "5", "6", "7", "8", "9", "0"};
    return fakeLayout("abcdefghijklmnopqrstuvwxyz", digits,
                      {{GLFW_KEY_MINUS, "-"}, {GLFW_KEY_EQUAL, "="}, {GLFW_KEY_LEFT_BRACKET, "["},
                       {GLFW_KEY_RIGHT_BRACKET, "]"}, {GLFW_KEY_BACKSLASH, "\\"}, {GLFW_KEY_SEMICOLON, ";"},
                       {GLFW_KEY_APOSTROPHE, "'"}, {GLFW_KEY_GRAVE_ACCENT, "`"}, {GLFW_KEY_COMMA, ","},
                       {GLFW_KEY_PERIOD, "."}, {GLFW_KEY_SLASH, "/"}});
}

// AZERTY: A and Q, W and Z change places, M sits where a US ';' is; the digits need Shift, '-' is
// on the 6 and '+' is the shifted '='.
inline FakeLayout frenchLayout()
{
    static const char* const digits[10] = {"&", "\xC3\xA9", "\"", "'", "(",
                                           "-", "\xC3\xA8", "_", "\xC3\xA7", "\xC3\xA0"};
    return fakeLayout("qbcdefghijkl,noparstuvzxyw", digits,
                      {{GLFW_KEY_MINUS, ")"}, {GLFW_KEY_EQUAL, "="}, {GLFW_KEY_RIGHT_BRACKET, "$"},
                       {GLFW_KEY_BACKSLASH, "*"}, {GLFW_KEY_SEMICOLON, "m"}, {GLFW_KEY_APOSTROPHE, "\xC3\xB9"},
                       {GLFW_KEY_GRAVE_ACCENT, "\xC2\xB2"}, {GLFW_KEY_COMMA, ";"}, {GLFW_KEY_PERIOD, ":"},
                       {GLFW_KEY_SLASH, "!"}, {GLFW_KEY_WORLD_2, "<"}});
}

// QWERTZ: Y and Z change places; '+' has a key of its own, '-' sits where a US '/' is.
inline FakeLayout germanLayout()
{
    static const char* const digits[10] = {"1", "2", "3", "4", "5", "6", "7", "8", "9", "0"};
    return fakeLayout("abcdefghijklmnopqrstuvwxzy", digits,
                      {{GLFW_KEY_MINUS, "\xC3\x9F"}, {GLFW_KEY_LEFT_BRACKET, "\xC3\xBC"}, {GLFW_KEY_RIGHT_BRACKET, "+"},
                       {GLFW_KEY_BACKSLASH, "#"}, {GLFW_KEY_SEMICOLON, "\xC3\xB6"}, {GLFW_KEY_APOSTROPHE, "\xC3\xA4"},
                       {GLFW_KEY_COMMA, ","}, {GLFW_KEY_PERIOD, "."}, {GLFW_KEY_SLASH, "-"}, {GLFW_KEY_WORLD_2, "<"}});
}

class FakeKeys : public KeyInput {
public:
    FakeKeys() { setKeyInput(this); }
    ~FakeKeys() override
    {
        setKeyInput(nullptr);
        setSignKeys(SignKeys{});
        setLetterKeys(LetterKeys{});
    }
    FakeKeys(const FakeKeys&) = delete;
    FakeKeys& operator=(const FakeKeys&) = delete;

    bool held(int key) const override { return keys.count(key) > 0; }
    double wheelPosition() const override { return wheel; }

    // The layout's '+', '-' and letters, found from its key names as the program finds them.
    void useLayout(const FakeLayout& layout)
    {
        const KeyNames names = [&layout](int key) -> const char* {
            const auto found = layout.find(key);
            return found == layout.end() ? nullptr : found->second.c_str();
        };
        setSignKeys(signKeysOfLayout(names));
        setLetterKeys(letterKeysOfLayout(names));
    }

    std::set<int> keys;
    double wheel = 0.0;
};
