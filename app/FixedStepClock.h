#pragma once
// The demo clock of the programs that render slower than real time (the recorder, the
// benchmark): frame k sees demo time k / fps, whatever the frame cost.

// Sets the window library's timer and the scene's held time to `seconds` and returns the step
// that brings the film's clock there from where it stands (0 for the very first frame).
float stepDemoClockTo(double seconds);

class StateArchive;
// Where the stepping stands, for a snapshot of the film (StateArchive).
void keepDemoClock(StateArchive& archive);
