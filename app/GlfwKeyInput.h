#pragma once
// Key and wheel state read from a GLFW window: what the controls see when a person plays.
#include "base/KeyInput.h"

#include <map>

struct GLFWwindow;

class GlfwKeyInput : public KeyInput {
public:
    // Installs a scroll callback on the window that sums the wheel's notches, and the '+', '-'
    // and letter keys of the layout in use, from the characters GLFW names for its keys.
    explicit GlfwKeyInput(GLFWwindow* window);

    // The state of the key in the current frame: asked of GLFW once, then the same answer until
    // beginFrame.
    bool held(int key) const override;
    double wheelPosition() const override { return wheel; }
    // Called after each event poll: the next queries read the new frame's states.
    void beginFrame() { frameStates.clear(); }

private:
    GLFWwindow* window;
    double wheel = 0.0;
    mutable std::map<int, bool> frameStates;
};
