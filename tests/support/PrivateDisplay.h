#pragma once
// An Xvfb server of the test's own, so that several programs can run side by side, each with
// its own keyboard focus. Stopped when the object dies.
#include <string>
#include <sys/types.h>

class PrivateDisplay {
public:
    PrivateDisplay();  // throws when Xvfb does not start
    ~PrivateDisplay();
    PrivateDisplay(const PrivateDisplay&) = delete;
    PrivateDisplay& operator=(const PrivateDisplay&) = delete;

    // ":N", for DISPLAY.
    const std::string& name() const { return display; }

private:
    pid_t server = -1;
    std::string display;
};
