#pragma once
// Band-limited oscillators for the synth voices. The saw and pulse use polyBLEP corrections,
// which remove most aliasing for the cost of a few multiplies; phases are in cycles [0, 1).
#include "content/music/Dsp.h"

namespace music {

// One step of a phase that runs from 0 to 1 and wraps round.
inline void advancePhase(float& phase, float dt)
{
    phase += dt;
    if (phase >= 1.0f)
        phase -= 1.0f;
}

// The polynomial band-limited step residual at phase t for a phase increment dt.
inline float polyBlep(float t, float dt)
{
    if (t < dt) {
        t /= dt;
        return t + t - t * t - 1.0f;
    }
    if (t > 1.0f - dt) {
        t = (t - 1.0f) / dt;
        return t * t + t + t + 1.0f;
    }
    return 0.0f;
}

class SawOsc {
public:
    SawOsc() = default;
    explicit SawOsc(float startPhase) : phase(startPhase) {}
    // dt = frequency / sample rate, below 0.5.
    float next(float dt)
    {
        const float v = 2.0f * phase - 1.0f - polyBlep(phase, dt);
        advancePhase(phase, dt);
        return v;
    }

private:
    float phase = 0.0f;
};

class PulseOsc {
public:
    PulseOsc() = default;
    explicit PulseOsc(float startPhase) : phase(startPhase) {}
    // width in (0, 1): 0.5 is a square.
    float next(float dt, float width)
    {
        float v = phase < width ? 1.0f : -1.0f;
        v += polyBlep(phase, dt);
        float down = phase + 1.0f - width;
        if (down >= 1.0f)
            down -= 1.0f;
        v -= polyBlep(down, dt);
        advancePhase(phase, dt);
        return v;
    }

private:
    float phase = 0.0f;
};

class SineOsc {
public:
    SineOsc() = default;
    explicit SineOsc(float startPhase) : phase(startPhase) {}
    float next(float dt)
    {
        const float v = sine(phase);
        advancePhase(phase, dt);
        return v;
    }
    float current() const { return phase; }

private:
    float phase = 0.0f;
};

} // namespace music
