#pragma once
// The key-event entry point of the debug controls; GLFW calls it while the events of a
// frame are processed, so what it switches takes effect in the next frame.
struct GLFWwindow;

void keyCallback(GLFWwindow* window, int key, int scancode, int action, int mods);
