#pragma once
// The frame loop's timing: the time step handed to everything else and the frame rate the
// overlay shows. Fed with timer values, so it can be driven by synthetic time.

class FrameClock {
public:
    // Starts counting at the given timer value (seconds).
    void start(double now);
    // The time since the previous frame began; the new frame begins now.
    double tick(double now);
    // Adds one finished frame of length dt; the rate is taken whenever over a second has summed.
    void countFrame(double dt);

    int fps() const { return framesPerSecond; }

private:
    double lastTime = 0.0;
    double fpsAccumulator = 0.0;
    int frameCount = 0;
    int framesPerSecond = 0;
};
