#pragma once
// The edit build's live reload: programs rebuilt in place when one of their stage files changes
// in the watched shader folder, and splines read again when their files change on disk (the
// editor's own writes, which hold the points as they are, excepted).
#include "app/edit/FileWatch.h"

#include <string>
#include <vector>

class LiveReload {
public:
    LiveReload(const std::string& shaderFolder, const std::string& splineFolder);

    struct Result {
        std::vector<std::string> messages;  // printed and shown, the newest last
        bool error = false;                 // the last message is a failure
        bool changed = false;               // the frame shown should be drawn again
        bool flocksChanged = false;         // the flocks' program or a flock's spline changed
        bool splinesChanged = false;        // the frame shown must be stepped again to show it
    };
    // Looks at the files once.
    Result poll();

private:
    FileWatch shaders;
    FileWatch splines;
};
