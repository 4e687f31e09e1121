#pragma once
// A stereo room after Jezar's Freeverb: eight damped feedback combs in parallel and four
// allpasses in series per side, the right side's delays 23 samples longer so the two sides
// decorrelate. One instance serves the whole mix as a send bus; its input is mono.
#include <cstddef>
#include <vector>

namespace music {

class Reverb {
public:
    // roomSize in [0, 1) sets the comb feedback (the decay time); damping in [0, 1] how fast
    // the highs die; preDelay in seconds before the room answers.
    Reverb(float roomSize = 0.86f, float damping = 0.35f, float preDelay = 0.025f);

    // Adds the wet stereo response to `input` (mono, `frames` samples) into left and right.
    void process(const float* input, float* left, float* right, int frames);

private:
    struct Comb {
        std::vector<float> buffer;
        size_t index = 0;
        float store = 0.0f;
    };
    struct Allpass {
        std::vector<float> buffer;
        size_t index = 0;
    };
    float processSide(float x, std::vector<Comb>& combs, std::vector<Allpass>& allpasses);

    float feedback;
    float damp;
    std::vector<float> preDelayLine;
    size_t preDelayIndex = 0;
    std::vector<Comb> combsL, combsR;
    std::vector<Allpass> allpassesL, allpassesR;
};

} // namespace music
