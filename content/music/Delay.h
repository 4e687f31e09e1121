#pragma once
// A ping-pong echo: the first repeat comes from the left, the next from the right, and so
// on, each a little darker and thinner than the last, so echoes stay behind the dry sound.
#include "content/music/Filters.h"

#include <cstddef>
#include <vector>

namespace music {

class PingPongDelay {
public:
    // time in seconds between repeats, feedback per repeat in [0, 1).
    PingPongDelay(float time, float feedback);

    // Adds the echoes of `input` (mono) into left and right.
    void process(const float* input, float* left, float* right, int frames);

private:
    std::vector<float> lineL, lineR;
    size_t index = 0;
    float feedback;
    OnePole darkL, darkR;
    OnePole thinL, thinR;
};

} // namespace music
