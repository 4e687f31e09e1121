#include "content/music/Delay.h"

namespace music {

PingPongDelay::PingPongDelay(float time, float feedbackAmount)
    : lineL(size_t(std::max(1, secondsToFrames(time))), 0.0f), lineR(lineL.size(), 0.0f), feedback(feedbackAmount)
{
    darkL.setup(3800.0f);
    darkR.setup(3800.0f);
    thinL.setup(280.0f);
    thinR.setup(280.0f);
}

void PingPongDelay::process(const float* input, float* left, float* right, int frames)
{
    for (int i = 0; i < frames; ++i) {
        const float outL = lineL[index];
        const float outR = lineR[index];
        // The input enters on the left only; each side feeds the other, which makes the echo
        // bounce between the speakers.
        lineL[index] = input[i] + feedback * thinR.highpass(darkR.lowpass(outR));
        lineR[index] = feedback * thinL.highpass(darkL.lowpass(outL));
        if (++index == lineL.size())
            index = 0;
        left[i] += outL;
        right[i] += outR;
    }
}

} // namespace music
