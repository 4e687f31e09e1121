#pragma once
// The program: start-up in its fixed order, the frame loop, and the exit code.

// Returns 0 after a normal end, 1 when the window or the OpenGL check fails.
int runQuillmere(int argc, char** argv);
