/*
 * Turns a mono send into a stereo tail: the input passes a pre-delay, then feeds a separate bank
 * of combs and allpasses for each side. All delay lines are ring buffers whose contents and
 * indices persist between calls, so consecutive blocks join without a seam.
 */
#include "content/music/Reverb.h"

#include "content/music/Dsp.h"

#include <array>

namespace music {
namespace {

// Freeverb's tunings at 44.1 kHz: mutually prime lengths, so the echoes never line up.
constexpr std::array<int, 8> CombLengths = {1116, 1188, 1277, 1356, 1422, 1491, 1557, 1617};
constexpr std::array<int, 4> AllpassLengths = {556, 441, 341, 225};
constexpr int StereoSpread = 23;
constexpr float InputGain = 0.015f;
constexpr float AllpassFeedback = 0.5f;

} // namespace

// The defaults give a feedback of 0.7 + 0.28 * 0.86 = 0.9408 and a damp of 0.4 * 0.35 = 0.14. A
// roomSize below 1 keeps the feedback under 0.98, so the loops die away. The pre-delay line needs
// at least one sample, because process() indexes it even for a zero delay.
Reverb::Reverb(float roomSize, float damping, float preDelay)
    : feedback(0.7f + 0.28f * roomSize), damp(0.4f * damping),
      preDelayLine(size_t(std::max(1, secondsToFrames(preDelay))), 0.0f)
{
    for (int length : CombLengths) {
        combsL.push_back({std::vector<float>(size_t(length), 0.0f)});
        combsR.push_back({std::vector<float>(size_t(length + StereoSpread), 0.0f)});
    }
    for (int length : AllpassLengths) {
        allpassesL.push_back({std::vector<float>(size_t(length), 0.0f)});
        allpassesR.push_back({std::vector<float>(size_t(length + StereoSpread), 0.0f)});
    }
}

float Reverb::processSide(float x, std::vector<Comb>& combs, std::vector<Allpass>& allpasses)
{
    float out = 0.0f;
    for (Comb& c : combs) {
        const float y = c.buffer[c.index];
        // A one-pole low-pass in the loop: each round trip loses more treble, as a room does.
        c.store = y * (1.0f - damp) + c.store * damp;
        c.buffer[c.index] = x + c.store * feedback;
        if (++c.index == c.buffer.size())
            c.index = 0;
        // The combs run in parallel on the same x, and their sum goes through the allpasses one
        // after another.
        out += y;
    }
    for (Allpass& a : allpasses) {
        const float delayed = a.buffer[a.index];
        a.buffer[a.index] = out + delayed * AllpassFeedback;
        out = delayed - out;
        if (++a.index == a.buffer.size())
            a.index = 0;
    }
    return out;
}

void Reverb::process(const float* input, float* left, float* right, int frames)
{
    for (int i = 0; i < frames; ++i) {
        // Read before it is overwritten, so the sample is exactly one line length old.
        const float x = preDelayLine[preDelayIndex] * InputGain;
        preDelayLine[preDelayIndex] = input[i];
        if (++preDelayIndex == preDelayLine.size())
            preDelayIndex = 0;
        left[i] += processSide(x, combsL, allpassesL);
        right[i] += processSide(x, combsR, allpassesR);
    }
}

} // namespace music
