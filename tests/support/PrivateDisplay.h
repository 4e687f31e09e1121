#pragma once
// An Xvfb server of the test's own, so that several programs can run side by side, each with
// its own keyboard focus. Stopped when the object dies.
#include <string>
#include <sys/types.h>

class PrivateDisplay {
public:
    // screen: WxHxDEPTH; the demo's window follows the screen's size. Throws when Xvfb does not start.
    explicit PrivateDisplay(const std::string& screen = "1280x720x24");
    ~PrivateDisplay();
    PrivateDisplay(const PrivateDisplay&) = delete;
    PrivateDisplay& operator=(const PrivateDisplay&) = delete;

    // ":N", for DISPLAY.
    const std::string& name() const { return display; }

private:
    pid_t server = -1;
    std::string display;
};
