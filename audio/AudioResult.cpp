/*
 * Maps each result code to a fixed English text through a switch. The texts are string literals,
 * so callers may keep the pointer and must not free it.
 */
#include "audio/AudioResult.h"

const char* audioResultText(AudioResult result)
{
    // There is no default case, so a compiler can warn when a new enumerator lacks a text. A
    // number cast to the enum without a match, such as 20, falls through to the last return.
    switch (result) {
    case AudioResult::Ok: return "No errors.";
    case AudioResult::InvalidParameter: return "An invalid parameter was passed to the audio layer.";
    case AudioResult::NotInitialised: return "The audio system has not been initialised.";
    case AudioResult::AlreadyInitialised: return "This setting cannot change after the audio system is initialised.";
    case AudioResult::FileNotFound: return "File not found.";
    case AudioResult::BadFileFormat: return "Unsupported or corrupt sound file.";
    case AudioResult::SoundTooLong: return "The sound is longer than the audio layer accepts.";
    case AudioResult::OutOfMemory: return "Not enough memory for the sound.";
    case AudioResult::DeviceFailed: return "The output device could not be opened.";
    case AudioResult::NoFreeChannel: return "No free channel to play the sound on.";
    // The trailing space is part of the text.
    case AudioResult::HardwareBufferFailed: return "Error creating hardware sound buffer. ";
    }
    return "Unknown error.";
}
