#pragma once
// What the timeline switches for the rest of the program, once per frame.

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
