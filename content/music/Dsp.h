#pragma once
// Shared building blocks of the music renderer: the sample rate, unit conversions and a
// table-driven sine. Everything renders in float at 44.1 kHz; the helpers are inline because
// the voices call them once per sample.
#include <array>
#include <cmath>
#include <cstdint>

namespace music {

constexpr int SampleRate = 44100;
constexpr float SampleRateF = 44100.0f;
constexpr float Pi = 3.14159265358979f;
constexpr float TwoPi = 6.28318530717958f;

inline float midiToHz(float note) { return 440.0f * std::exp2((note - 69.0f) / 12.0f); }
inline float dbToGain(float db) { return std::pow(10.0f, db / 20.0f); }
inline float gainToDb(float gain) { return 20.0f * std::log10(gain > 1e-12f ? gain : 1e-12f); }
inline int secondsToFrames(double seconds) { return int(std::lround(seconds * double(SampleRate))); }

// Coefficient of a one-pole smoother that covers 63% of a step in `seconds`.
inline float timeConstantCoef(float seconds)
{
    return seconds <= 0.0f ? 0.0f : std::exp(-1.0f / (seconds * SampleRateF));
}

// Constant-power pan, pan in [-1, 1]; returns the left and right gains.
inline void panGains(float pan, float& left, float& right)
{
    const float angle = (pan + 1.0f) * (Pi / 4.0f);
    left = std::cos(angle);
    right = std::sin(angle);
}

// A 4096-point sine table with linear interpolation: far cheaper than std::sin per sample and
// clean to about -130 dB, below anything the mix can reveal.
class SineTable {
public:
    static constexpr int Size = 4096;
    SineTable()
    {
        for (int i = 0; i <= Size; ++i)
            values[size_t(i)] = float(std::sin(double(i) * 2.0 * 3.14159265358979323846 / Size));
    }
    // phase in cycles; any real value, the table wraps.
    float operator()(float phase) const
    {
        const float p = (phase - std::floor(phase)) * float(Size);
        const int i = int(p);
        const float f = p - float(i);
        return values[size_t(i)] + f * (values[size_t(i) + 1] - values[size_t(i)]);
    }

private:
    std::array<float, Size + 1> values{};
};

inline const SineTable sine{};

// A tiny white-noise source for per-sample use (xorshift32 seeded from the content Random):
// a voice holds one, so each hit's noise is fixed by its seed.
class WhiteNoise {
public:
    explicit WhiteNoise(uint32_t seed) : state(seed ? seed : 0x9e3779b9u) {}
    float next()  // in [-1, 1)
    {
        state ^= state << 13;
        state ^= state >> 17;
        state ^= state << 5;
        return float(int32_t(state)) * (1.0f / 2147483648.0f);
    }

private:
    uint32_t state;
};

} // namespace music
