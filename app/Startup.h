#pragma once
// The start-up steps that the player and the recorder share: the window with its checked
// OpenGL 4.2 core context, the three loading phases and the creation phase.
class FrameComposition;
struct GLFWwindow;

// Opens the "Quillmere" window with a 4.2 core context, makes it current and checks the
// driver. On failure prints the start-up's failure lines and returns null; *exitCode is 1.
GLFWwindow* openDemoWindow(int width, int height, bool fullscreen, int* exitCode);
// Textures, shader programs and models, each phase framed by its console lines; meanwhile the
// soundtrack starts decoding for the creation phase.
void loadAssets();
// "Init Objects started ... ": the render targets, the soundtrack, the scene, the picture room.
void createFrameObjects(FrameComposition& composition, int width, int height);
