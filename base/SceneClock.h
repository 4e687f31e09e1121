#pragma once
// The time every animation reads: the window library's running timer, or a held moment.

// The timer in seconds when the window library runs, otherwise 0; or, once held, the held time.
double sceneTime();
// Makes every animation read this time until the next call: the recorder renders a frame at
// a fixed moment however long the frame takes (the window library's timer runs on meanwhile).
void holdSceneTime(double seconds);
// Lets animations read the running timer again.
void releaseSceneTime();
