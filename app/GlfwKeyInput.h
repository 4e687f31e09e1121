#pragma once
// Key and wheel state read from a GLFW window: what the controls see when a person plays.
#include "app/KeyInput.h"

struct GLFWwindow;

class GlfwKeyInput : public KeyInput {
public:
    // Installs a scroll callback on the window that sums the wheel's notches.
    explicit GlfwKeyInput(GLFWwindow* window);

    bool held(int key) const override;
    double wheelPosition() const override { return wheel; }

private:
    GLFWwindow* window;
    double wheel = 0.0;
};
