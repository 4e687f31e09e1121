#pragma once
// The key-event entry point of the debug controls; GLFW calls it while the events of a
// frame are processed, so what it switches takes effect in the next frame. Keys act once per
// press; the keys that act while held are read by their users each frame.
struct GLFWwindow;

// Shift with '+' or '-' steers the wind, M the "matrix" look, O the main G-buffer's ambient
// occlusion, Q the grass detail, U the shadows, V the bloom, F1 the camera's following of the
// timeline, F2 the statistics overlay, F3 to F9 the display mode; '+', '-' and the letters are
// the keys that type them on the layout in use. Every other key, and every release or repeat,
// is ignored.
void keyCallback(GLFWwindow* window, int key, int scancode, int action, int mods);

// The ambient-occlusion switch of the main G-buffer, which O toggles; null until it exists.
void setSsaoKeyTarget(bool* mainGBufferSsaoEnabled);

// The held keys that the frame loop itself reads, once per frame.
// K: the point lights lose their falloff for this frame.
void readLightKeys();
// Any digit key: two empty lines end the frame, so that each frame's timing lines stand apart.
void writeTimingSeparator();
