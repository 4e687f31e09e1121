#pragma once
// Values the scene sets once and every part reads, and the switches the timeline sets each
// frame for the rest of the program.
#include <cstdint>

// The render size in pixels (the window size), set when the scene is built.
extern uint32_t screenWidth;
extern uint32_t screenHeight;
// The lake's surface height: the plane the mirror camera reflects about.
extern float waterHeight;
// The "matrix" look: set by the timeline and a debug key; the mirrored view is skipped.
extern bool matrixMode;

// The grass shows a title card instead of the field, and which one.
extern bool grassPatternMode;
extern int grassPatternIndex;
// How far the title card's blades have grown, 0 to 1.
extern float grassHeightFactor;
// The final room frames the picture.
extern bool roomMode;
// The main camera flies the camera splines; a key hands it to the free camera.
extern bool cameraFollowsTimeline;
// Moved by keys while the camera does not follow the timeline: 0 is noon, 1 a red sunset.
extern float sunsetValue;
// How bright the finished frame reaches the window: 1 but while the film rises out of the dark.
extern float filmBrightness;

class StateArchive;
// The switches above that the script sets, for a snapshot of the film (StateArchive); the ones
// a person sets with keys stay as they are.
void keepScriptSwitches(StateArchive& archive);

// What a frame's draws sent to the GPU's later stages: blade patches to the tessellation
// stages, birds to the geometry stage. Each frame starts it at zero; the benchmark reads it.
struct DrawCounts {
    uint64_t bladePatches = 0;
    uint64_t birds = 0;
};
extern DrawCounts drawCounts;
