#pragma once
// Values the scene sets once and every part reads.
#include <cstdint>

// The render size in pixels (the window size), set when the scene is built.
extern uint32_t screenWidth;
extern uint32_t screenHeight;
// The lake's surface height: the plane the mirror camera reflects about.
extern float waterHeight;
// The "matrix" look: set by the timeline and a debug key; the mirrored view is skipped.
extern bool matrixMode;
