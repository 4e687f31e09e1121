#pragma once
// The edit build's own keys, none of them a key of the player's: what each does and how the
// help panel and --help name it.
#include <string>
#include <vector>

enum class EditAction {
    PlayPause,
    SecondBack,
    SecondForward,
    EpisodeBack,
    EpisodeForward,
    FrameBack,
    FrameForward,
    MarkLoop,
    ClearLoop,
    Help,
};

struct EditKey {
    int key;            // GLFW key code
    EditAction action;
    std::string label;  // as the help shows the key
    std::string what;
};

// In the order the help lists them. J and L move ten seconds with Shift.
const std::vector<EditKey>& editKeys();
// The action of a pressed key, or false.
bool editActionOf(int key, EditAction& action);
