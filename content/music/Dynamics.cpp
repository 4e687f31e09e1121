/*
 * Stereo dynamics processing, in place: a compressor that turns down what rises above a threshold,
 * and a limiter that holds peaks under a ceiling. Both derive one gain from the two channels
 * together, so the stereo image stays put. Their state carries over between calls, so a signal
 * must arrive in order, block by block.
 */
#include "content/music/Dynamics.h"

#include "content/music/Dsp.h"

#include <algorithm>
#include <cmath>

namespace music {

// The slope is the share of the overshoot removed: ratio 4 gives 0.75, so 8 dB over becomes a 6 dB
// cut and leaves 2 dB.
Compressor::Compressor(float thresholdDb, float ratio, float attack, float release)
    : threshold(thresholdDb), slope(1.0f - 1.0f / ratio), attackCoef(timeConstantCoef(attack)),
      releaseCoef(timeConstantCoef(release)), gainCoef(timeConstantCoef(0.002f))
{
}

void Compressor::process(float* left, float* right, int frames)
{
    // The gain target is worked out every 16 frames (the log is the costly part) and
    // approached smoothly in between, which keeps it free of zipper noise.
    constexpr int Step = 16;
    float target = gain;
    for (int i = 0; i < frames; ++i) {
        const float power = 0.5f * (left[i] * left[i] + right[i] * right[i]);
        const float coef = power > envelope ? attackCoef : releaseCoef;
        envelope = power + coef * (envelope - power);
        if (i % Step == 0) {
            // The envelope holds power, not amplitude, hence 10 rather than 20; the tiny offset
            // keeps silence out of log10(0).
            const float levelDb = 10.0f * std::log10(envelope + 1e-12f);
            const float over = levelDb - threshold;
            target = over > 0.0f ? dbToGain(-over * slope) : 1.0f;
        }
        gain = target + gainCoef * (gain - target);
        left[i] *= gain;
        right[i] *= gain;
    }
}

// At least two frames, since the delay lines hold window - 1 and must not be empty.
Limiter::Limiter(float ceilingDb, float lookAhead, float release)
    : ceiling(dbToGain(ceilingDb)), window(std::max(2, secondsToFrames(lookAhead))),
      releaseCoef(timeConstantCoef(release)), delayL(size_t(window - 1), 0.0f), delayR(size_t(window - 1), 0.0f),
      queue(size_t(window) + 1, Need{0, 1.0f}), boxRing(size_t(window), 1.0f), boxSum(double(window))
{
}

// A sample leaves window - 1 frames after it entered, and each of the `window` gains averaged by
// then already allowed for it, so their mean cannot exceed what it needs.
void Limiter::process(float* left, float* right, int frames)
{
    const size_t capacity = queue.size();
    for (int i = 0; i < frames; ++i, ++frame) {
        const float peak = std::max(std::abs(left[i]), std::abs(right[i]));
        const float need = peak > ceiling ? ceiling / peak : 1.0f;

        // Running minimum of the needed gain over the last `window` frames (a monotonic queue).
        while (queueCount > 0 && queue[(queueHead + queueCount - 1) % capacity].gain >= need)
            --queueCount;
        queue[(queueHead + queueCount) % capacity] = {frame, need};
        ++queueCount;
        // The entry just pushed never expires, so this stops before the queue empties.
        while (queue[queueHead].frame <= frame - window) {
            queueHead = (queueHead + 1) % capacity;
            --queueCount;
        }
        const float windowMin = queue[queueHead].gain;

        // Recover slowly, never above what the window needs.
        held = std::min(windowMin, 1.0f + releaseCoef * (held - 1.0f));
        boxSum += double(held) - double(boxRing[boxIndex]);
        boxRing[boxIndex] = held;
        if (++boxIndex == boxRing.size())
            boxIndex = 0;
        // The cap keeps rounding in the running sum from lifting the gain above 1.
        const float g = std::min(1.0f, float(boxSum / double(window)));

        const float inL = left[i], inR = right[i];
        left[i] = delayL[delayIndex] * g;
        right[i] = delayR[delayIndex] * g;
        delayL[delayIndex] = inL;
        delayR[delayIndex] = inR;
        if (++delayIndex == delayL.size())
            delayIndex = 0;
    }
}

} // namespace music
