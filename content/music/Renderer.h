#pragma once
// Plays a score through the voices and the mixer into a stereo float buffer at 44.1 kHz.
#include "content/music/Score.h"

#include <vector>

namespace music {

struct StereoBuffer {
    std::vector<float> left, right;
    int frames() const { return int(left.size()); }
    double seconds() const { return double(left.size()) / 44100.0; }
};

// Renders music time [from, to) (to < 0: the score's whole length) of a score whose notes are
// in time order (Score::sort). An excerpt starts its engine eight seconds early, so the notes
// and echoes of those seconds still sounding at `from` are there.
StereoBuffer renderScore(const Score& score, double from = 0.0, double to = -1.0);

} // namespace music
