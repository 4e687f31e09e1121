/*
 * One static table ties each GLFW key code to its action and help words. The key lookup, the
 * --help text and the strip's help panel all read it, so a new row reaches all three.
 */
#include "app/edit/EditKeys.h"

#include <GLFW/glfw3.h>

const std::vector<EditKey>& editKeys()
{
    static const std::vector<EditKey> keys = {
        {GLFW_KEY_ENTER, EditAction::PlayPause, "Enter", "pause and play"},
        {GLFW_KEY_J, EditAction::SecondBack, "J", "one second back (Shift: ten)"},
        {GLFW_KEY_L, EditAction::SecondForward, "L", "one second forward (Shift: ten)"},
        {GLFW_KEY_LEFT_BRACKET, EditAction::EpisodeBack, "[", "start of this or the previous episode"},
        {GLFW_KEY_RIGHT_BRACKET, EditAction::EpisodeForward, "]", "start of the next episode"},
        {GLFW_KEY_SEMICOLON, EditAction::FrameBack, ";", "one frame back (paused)"},
        {GLFW_KEY_APOSTROPHE, EditAction::FrameForward, "'", "one frame forward (paused)"},
        {GLFW_KEY_E, EditAction::MarkLoop, "E", "loop: mark its start, then its end"},
        {GLFW_KEY_BACKSPACE, EditAction::ClearLoop, "Backspace", "clear the loop"},
        {GLFW_KEY_H, EditAction::Help, "H", "show and hide this list"},
    };
    return keys;
}

// Scans the table in order, so the first of two rows with the same key would win. On an unknown
// key `action` keeps the caller's value.
bool editActionOf(int key, EditAction& action)
{
    for (const EditKey& k : editKeys())
        if (k.key == key) {
            action = k.action;
            return true;
        }
    return false;
}
