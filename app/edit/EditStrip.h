#pragma once
// The edit build's own drawing, over the bottom of the film's frame: the timeline bar with the
// episodes, the current moment, the loop and how much of the film a restore reaches; a status
// line; up to two message lines; and, while asked for, the panel of keys over the picture.
#include <string>
#include <vector>

class TextRenderer;

// Pixels from the bottom edge the strip covers at most.
constexpr int kEditStripHeight = 96;

struct StripState {
    double seconds = 0.0;     // the frame shown
    double reachable = 0.0;   // the furthest moment stepped so far
    double filmSeconds = 300.0;
    bool playing = false;
    bool realTime = true;     // playing keeps up with the clock
    double speed = 1.0;       // film seconds per wall second while playing
    bool loop = false;
    double loopFrom = 0.0;
    double loopTo = 0.0;
    bool loopMarked = false;  // a start marked, the end not yet
    int episode = 0;
    std::vector<std::string> messages;  // the newest last; two are shown
    bool messageIsError = false;
    bool help = false;
};

// Where the bar lies in the window (pixels, y from the top) and the film moment under x.
struct BarGeometry {
    int left = 0;
    int right = 0;
    int top = 0;
    int bottom = 0;
    double filmSeconds = 300.0;
    bool contains(double x, double y) const { return x >= left && x < right && y >= top - 6 && y < bottom + 4; }
    double secondsAt(double x) const;
    int xOf(double seconds) const;
};
BarGeometry barGeometry(int width, int height, double filmSeconds);

// The status line as the strip shows it.
std::string statusLine(const StripState& state);

// Draws into the window's framebuffer, which is width x height.
void drawEditStrip(TextRenderer& text, int width, int height, const StripState& state);
