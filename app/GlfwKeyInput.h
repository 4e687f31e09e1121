#pragma once
// Key and wheel state read from a GLFW window: what the controls see when a person plays.
#include "base/KeyInput.h"

#include <GLFW/glfw3.h>

#include <array>

class GlfwKeyInput : public KeyInput {
public:
    // Installs a scroll callback on the window that sums the wheel's notches, and the '+', '-'
    // and letter keys of the layout in use, from the characters GLFW names for its keys. Reads
    // the first frame's key states.
    explicit GlfwKeyInput(GLFWwindow* window);

    // The state of the key in the current frame, as read by the last beginFrame.
    bool held(int key) const override;
    double wheelPosition() const override { return wheel; }
    // Called after each event poll: reads every key's state for the frame that follows. A key is
    // held in a frame when it was down at any moment of the poll before it, and in no later frame
    // unless it is still down.
    void beginFrame();

private:
    GLFWwindow* window;
    double wheel = 0.0;
    std::array<bool, GLFW_KEY_LAST - GLFW_KEY_SPACE + 1> frameStates{};
};
