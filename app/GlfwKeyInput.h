#pragma once
// Key and wheel state read from a GLFW window: what the controls see when a person plays.
#include "base/KeyInput.h"

#include <GLFW/glfw3.h>

#include <array>
#include <cstddef>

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
    // held while it is down, and for one frame after a tap that began and ended within a poll.
    void beginFrame();

private:
    GLFWwindow* window;
    double wheel = 0.0;
    static constexpr size_t kKeyCount = GLFW_KEY_LAST - GLFW_KEY_SPACE + 1;
    std::array<bool, kKeyCount> frameStates{};
    std::array<bool, kKeyCount> downAtLastFrame{};
};
