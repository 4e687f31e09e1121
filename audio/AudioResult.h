#pragma once
// Result codes of the audio layer. Every operation returns one; callers print the code and
// its text when it is not Ok.

enum class AudioResult : int {
    Ok = 0,
    InvalidParameter = 1,
    NotInitialised = 2,
    AlreadyInitialised = 3,
    FileNotFound = 4,
    BadFileFormat = 5,
    SoundTooLong = 6,
    OutOfMemory = 7,
    DeviceFailed = 8,
    NoFreeChannel = 9,
    HardwareBufferFailed = 56,
};

// The fixed text of a code; "Unknown error." for a code that has none.
const char* audioResultText(AudioResult result);
