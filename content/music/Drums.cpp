// The drum kit, synthesised: each hit is a few decaying oscillators and filtered noise. A hit
// lasts until its loudest part has decayed below -80 dB; the note's length is ignored.
// pitch shifts the tuning in semitones; param makes the tail longer (snare) or the kick tight.
#include "content/music/Filters.h"
#include "content/music/Oscillators.h"
#include "content/music/Voice.h"

#include <array>

namespace music {
namespace {

// -60 dB under the hit's peak: quieter tails are masked by the mix, and voices are cheaper short.
constexpr float Silent = 1e-3f;

// A pitch-swept sine with a noise click: the sweep from ~160 Hz down to the 46 Hz body gives
// the punch, the click the attack on small speakers. param 1 gives the short mechanical kick.
class KickVoice final : public Voice {
public:
    explicit KickVoice(const Note& note)
        : gain(0.45f * note.velocity), tune(std::exp2(note.pitch / 12.0f)), noise(note.seed | 1u),
          sweepCoef(timeConstantCoef(0.032f)), ampCoef(timeConstantCoef(note.param > 0.5f ? 0.1f : 0.19f)),
          clickCoef(timeConstantCoef(0.003f))
    {
        clickFilter.setup(3000.0f, 0.7f);
    }

    bool render(float* left, float* right, int frames, double) override
    {
        // The click has died away after 20 ms; past that only the body is worth computing.
        const bool clicking = age < ClickFrames;
        for (int i = 0; i < frames; ++i) {
            sweep *= sweepCoef;
            amp *= ampCoef;
            phase += (46.0f + 115.0f * sweep) * tune / SampleRateF;
            if (phase >= 1.0f)
                phase -= 1.0f;
            float x = 1.3f * sine(phase) * amp;
            if (clicking) {
                click *= clickCoef;
                x = x * std::min(1.0f, float(age + i) / 20.0f) + 0.35f * click * clickFilter.highpass(noise.next());
            }
            const float v = softClip(x) * gain;
            left[i] += v;
            right[i] += v;
        }
        age += frames;
        return amp > Silent;
    }

private:
    static constexpr int ClickFrames = 900;
    float gain, tune;
    WhiteNoise noise;
    float sweepCoef, ampCoef, clickCoef;
    float sweep = 1.0f, amp = 1.0f, click = 1.0f, phase = 0.0f;
    int age = 0;
    Svf clickFilter;
};

// Two damped drum-head modes under band-limited noise for the wires. param lengthens the wires.
class SnareVoice final : public Voice {
public:
    explicit SnareVoice(const Note& note)
        : gain(0.42f * note.velocity), tune(std::exp2(note.pitch / 12.0f)), noise(note.seed | 1u),
          bodyCoef(timeConstantCoef(0.055f)), wireCoef(timeConstantCoef(0.11f + 0.15f * note.param))
    {
        panGains(note.pan, gainL, gainR);
        wireHigh.setup(1800.0f, 0.7f);
        wireLow.setup(9000.0f, 0.7f);
    }

    bool render(float* left, float* right, int frames, double) override
    {
        for (int i = 0; i < frames; ++i) {
            body *= bodyCoef;
            wire *= wireCoef;
            phaseA += 185.0f * tune / SampleRateF;
            phaseB += 332.0f * tune / SampleRateF;
            const float attack = std::min(1.0f, float(age++) / 25.0f);
            const float head = (0.6f * sine(phaseA) + 0.35f * sine(phaseB)) * body;
            const float wires = wireLow.lowpass(wireHigh.highpass(noise.next())) * wire;
            const float v = (head + 0.9f * wires) * attack * gain;
            left[i] += v * gainL;
            right[i] += v * gainR;
        }
        return wire > Silent || body > Silent;
    }

private:
    float gain, tune;
    WhiteNoise noise;
    float bodyCoef, wireCoef;
    float body = 1.0f, wire = 1.0f, phaseA = 0.0f, phaseB = 0.25f;
    int age = 0;
    float gainL = 0.7f, gainR = 0.7f;
    Svf wireHigh, wireLow;
};

// Band-passed noise in three quick bursts and a tail: hands that do not clap quite together.
class ClapVoice final : public Voice {
public:
    explicit ClapVoice(const Note& note)
        : gain(0.5f * note.velocity), noise(note.seed | 1u), tailCoef(timeConstantCoef(0.13f))
    {
        panGains(note.pan, gainL, gainR);
        band.setup(1200.0f, 1.3f);
    }

    bool render(float* left, float* right, int frames, double) override
    {
        constexpr int Spacing = 441;  // 10 ms between bursts
        for (int i = 0; i < frames; ++i) {
            float e;
            if (age < 3 * Spacing) {
                const float t = float(age % Spacing) / SampleRateF;
                e = std::exp(-t / 0.004f);
            } else {
                tail *= tailCoef;
                e = tail;
            }
            ++age;
            const float v = band.bandpass(noise.next()) * e * gain * 2.0f;
            left[i] += v * gainL;
            right[i] += v * gainR;
        }
        return tail > Silent;
    }

private:
    float gain;
    WhiteNoise noise;
    float tailCoef;
    float tail = 1.0f;
    int age = 0;
    float gainL = 0.7f, gainR = 0.7f;
    Svf band;
};

// Six square waves at inharmonic ratios (the analogue drum-machine recipe) plus noise, high-
// passed: metallic shimmer for hats and cymbals. decay sets closed, open or crash.
class MetallicVoice final : public Voice {
public:
    MetallicVoice(const Note& note, float decay, float level, float highPass, bool stereo)
        : gain(level * note.velocity), noiseL(note.seed | 1u), noiseR(note.seed * 31u + 7u),
          ampCoef(timeConstantCoef(decay)), wide(stereo)
    {
        static constexpr std::array<float, 6> hz = {205.3f, 304.4f, 369.6f, 522.7f, 540.0f, 800.0f};
        const float tune = 1.7f * std::exp2(note.pitch / 12.0f);
        for (size_t k = 0; k < hz.size(); ++k)
            dt[k] = hz[k] * tune / SampleRateF;
        panGains(note.pan, gainL, gainR);
        highL.setup(highPass, 0.8f);
        highR.setup(highPass, 0.8f);
    }

    bool render(float* left, float* right, int frames, double) override
    {
        for (int i = 0; i < frames; ++i) {
            amp *= ampCoef;
            float metal = 0.0f;
            for (size_t k = 0; k < dt.size(); ++k) {
                phase[k] += dt[k];
                if (phase[k] >= 1.0f)
                    phase[k] -= 1.0f;
                metal += phase[k] < 0.5f ? 1.0f : -1.0f;
            }
            metal *= 0.12f;
            const float attack = std::min(1.0f, float(age++) / 12.0f);
            const float e = amp * attack * gain;
            const float nl = noiseL.next();
            const float l = highL.highpass(metal + 0.6f * nl) * e;
            const float r = wide ? highR.highpass(metal + 0.6f * noiseR.next()) * e : l;
            left[i] += l * gainL;
            right[i] += r * gainR;
        }
        return amp > Silent;
    }

private:
    float gain;
    WhiteNoise noiseL, noiseR;
    float ampCoef;
    bool wide;
    float amp = 1.0f;
    int age = 0;
    std::array<float, 6> dt{}, phase{};
    float gainL = 0.7f, gainR = 0.7f;
    Svf highL, highR;
};

// Inharmonic FM (1.41:1) with a fast-falling index, band-passed: a struck metal bar.
class MetalVoice final : public Voice {
public:
    explicit MetalVoice(const Note& note)
        : gain(0.2f * note.velocity), carrierDt(420.0f * std::exp2(note.pitch / 12.0f) / SampleRateF),
          modDt(carrierDt * 1.41f), ampCoef(timeConstantCoef(0.09f + 0.2f * note.param)),
          indexCoef(timeConstantCoef(0.05f))
    {
        panGains(note.pan, gainL, gainR);
        band.setup(2200.0f, 0.9f);
    }

    bool render(float* left, float* right, int frames, double) override
    {
        for (int i = 0; i < frames; ++i) {
            amp *= ampCoef;
            index *= indexCoef;
            const float m = modulator.next(modDt);
            const float attack = std::min(1.0f, float(age++) / 15.0f);
            const float v = band.bandpass(sine(carrier + (0.1f + index) * m)) * amp * attack * gain * 2.0f;
            carrier += carrierDt;
            if (carrier >= 1.0f)
                carrier -= 1.0f;
            left[i] += v * gainL;
            right[i] += v * gainR;
        }
        return amp > Silent;
    }

private:
    float gain, carrierDt, modDt, ampCoef, indexCoef;
    float amp = 1.0f, index = 1.6f, carrier = 0.0f;
    int age = 0;
    SineOsc modulator;
    float gainL = 0.7f, gainR = 0.7f;
    Svf band;
};

// A dry two-millisecond click with a short 2 kHz blip: the clockwork of the mechanical pulse.
class TickVoice final : public Voice {
public:
    explicit TickVoice(const Note& note)
        : gain(0.25f * note.velocity), noise(note.seed | 1u), ampCoef(timeConstantCoef(0.006f))
    {
        panGains(note.pan, gainL, gainR);
        high.setup(3000.0f, 0.7f);
    }

    bool render(float* left, float* right, int frames, double) override
    {
        for (int i = 0; i < frames; ++i) {
            amp *= ampCoef;
            phase += 2000.0f / SampleRateF;
            const float v = (high.highpass(noise.next()) * 0.7f + 0.5f * sine(phase)) * amp * gain;
            left[i] += v * gainL;
            right[i] += v * gainR;
        }
        return amp > Silent;
    }

private:
    float gain;
    WhiteNoise noise;
    float ampCoef;
    float amp = 1.0f, phase = 0.0f;
    float gainL = 0.7f, gainR = 0.7f;
    Svf high;
};

} // namespace

std::unique_ptr<Voice> makeDrumVoice(const Note& note)
{
    switch (note.instrument) {
    case Instrument::Kick: return std::make_unique<KickVoice>(note);
    case Instrument::Snare: return std::make_unique<SnareVoice>(note);
    case Instrument::Clap: return std::make_unique<ClapVoice>(note);
    case Instrument::HatClosed: return std::make_unique<MetallicVoice>(note, 0.03f, 0.3f, 7000.0f, false);
    case Instrument::HatOpen: return std::make_unique<MetallicVoice>(note, 0.2f, 0.22f, 6500.0f, false);
    case Instrument::Crash: return std::make_unique<MetallicVoice>(note, 1.1f, 0.22f, 4000.0f, true);
    case Instrument::Metal: return std::make_unique<MetalVoice>(note);
    case Instrument::Tick: return std::make_unique<TickVoice>(note);
    default: return nullptr;
    }
}

} // namespace music
