#pragma once
// Recursive filters for voices, buses and analysis. The state-variable filter is the
// trapezoidal (zero-delay feedback) form, which stays stable while its cutoff moves, so
// sweeps can retune it every few samples.
#include "content/music/Dsp.h"

#include <algorithm>

namespace music {

class Svf {
public:
    // cutoff in Hz (clamped below Nyquist), q = 0.707 for a flat response, higher to resonate.
    void setup(float cutoff, float q)
    {
        const float fc = std::clamp(cutoff, 10.0f, 0.45f * SampleRateF);
        const float g = std::tan(Pi * fc / SampleRateF);
        k = 1.0f / q;
        a1 = 1.0f / (1.0f + g * (g + k));
        a2 = g * a1;
        a3 = g * a2;
    }
    void tick(float x, float& low, float& band, float& high)
    {
        const float v3 = x - ic2;
        const float v1 = a1 * ic1 + a2 * v3;
        const float v2 = ic2 + a2 * ic1 + a3 * v3;
        ic1 = 2.0f * v1 - ic1;
        ic2 = 2.0f * v2 - ic2;
        low = v2;
        band = v1;
        high = x - k * v1 - v2;
    }
    float lowpass(float x)
    {
        float l, b, h;
        tick(x, l, b, h);
        return l;
    }
    float highpass(float x)
    {
        float l, b, h;
        tick(x, l, b, h);
        return h;
    }
    float bandpass(float x)
    {
        float l, b, h;
        tick(x, l, b, h);
        return b;
    }
    void reset() { ic1 = ic2 = 0.0f; }

private:
    float k = 1.414f, a1 = 0.0f, a2 = 0.0f, a3 = 0.0f;
    float ic1 = 0.0f, ic2 = 0.0f;
};

// One-pole low-pass (6 dB/octave): damping in feedback loops and gentle tone shaping.
class OnePole {
public:
    void setup(float cutoff) { a = std::exp(-TwoPi * std::min(cutoff, 0.45f * SampleRateF) / SampleRateF); }
    float lowpass(float x)
    {
        z = x + a * (z - x);
        return z;
    }
    float highpass(float x) { return x - lowpass(x); }

private:
    float a = 0.0f;
    float z = 0.0f;
};

} // namespace music
