#pragma once
// The edit build's command line: the window's size, where the film starts and how it steps.
#include <string>

struct EditOptions {
    int width = 1280;
    int height = 720;
    int fps = 24;
    double from = 0.0;       // film seconds
    bool paused = false;
    bool loop = false;       // between loopFrom and loopTo, film seconds
    double loopFrom = 0.0;
    double loopTo = 0.0;
    std::string shaders;     // the folder read and watched; empty: the source tree's shaders/
    bool help = false;
};

// Parses argv[1..]; on a mistake returns false with a one-line reason in error.
bool parseEditOptions(int argc, const char* const* argv, EditOptions& options, std::string& error);

// The --help text, with the keys.
std::string editUsage();
