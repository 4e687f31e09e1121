#pragma once
// The console timing lines that a held digit key asks for, all in one layout: the operation's
// text, for a draw the view's reflectionMode as 1 or 0 and " | ", then the milliseconds since
// the start (GLFW timer) and " ms ".

// The GLFW timer in seconds, read before the timed operation.
double timingStart();
// "Scene::updateScene: 2.5 ms ".
void writeTimingLine(const char* operation, double start);
// "Ground::draw | reflectionMode: 1 | 2.5 ms ".
void writeTimingLine(const char* operation, bool reflectionMode, double start);
