// The melodic voices: pad, bass, lead, pluck, bell, chip, riser and impact. Each is a small
// subtractive or FM patch; a note at full velocity peaks at roughly a quarter to a half of full
// scale, leaving the bus levels to balance the mix.
#include "content/music/Envelope.h"
#include "content/music/Filters.h"
#include "content/music/Oscillators.h"
#include "content/music/Voice.h"

#include <array>

namespace music {
namespace {

// Small per-note variation from the note's seed, in [-1, 1).
float jitter(uint32_t seed, uint32_t salt)
{
    WhiteNoise n(seed * 2654435761u + salt * 40503u + 1u);
    n.next();
    return n.next();
}

int gateFrames(const Note& note) { return std::max(1, secondsToFrames(note.length)); }

// Detuned saws spread across the stereo field, each side through a low-pass of its own.
template <int N>
struct StereoSaws {
    std::array<SawOsc, N> saw{};
    std::array<float, N> gainL{}, gainR{};
    Svf filterL, filterR;

    void setupFilters(float cutoff, float resonance)
    {
        filterL.setup(cutoff, resonance);
        filterR.setup(cutoff, resonance);
    }

    // One frame: the saws over `body` (in both sides), filtered, times e, added to the output.
    void addFrame(const std::array<float, N>& dt, float body, float e, float& left, float& right)
    {
        float l = body, r = body;
        for (int k = 0; k < N; ++k) {
            const float v = saw[size_t(k)].next(dt[size_t(k)]);
            l += v * gainL[size_t(k)];
            r += v * gainR[size_t(k)];
        }
        left += filterL.lowpass(l) * e;
        right += filterR.lowpass(r) * e;
    }
};

// Detuned saws spread across the stereo field through a low-pass that the PadCutoff lane
// sweeps, with a slow per-note wobble so held chords keep moving. param: attack seconds.
class PadVoice final : public Voice {
public:
    PadVoice(const Note& note, const Score& s)
        : score(s), gate(gateFrames(note)), velocity(note.velocity),
          env(note.param > 0.0f ? note.param : 1.2f, 1.5f, 0.85f, 0.65f),
          lfoPhase(0.5f + 0.5f * jitter(note.seed, 1))
    {
        static constexpr std::array<float, Saws> cents = {-11.0f, 0.0f, 9.0f};
        static constexpr std::array<float, Saws> pans = {-0.85f, 0.05f, 0.8f};
        for (int i = 0; i < Saws; ++i) {
            const float c = cents[size_t(i)] + 2.0f * jitter(note.seed, uint32_t(10 + i));
            dt[size_t(i)] = midiToHz(note.pitch + c / 100.0f) / SampleRateF;
            saws.saw[size_t(i)] = SawOsc(0.5f + 0.5f * jitter(note.seed, uint32_t(20 + i)));
            panGains(pans[size_t(i)], saws.gainL[size_t(i)], saws.gainR[size_t(i)]);
        }
        lfoStep = (0.07f + 0.03f * jitter(note.seed, 2)) * float(MaxBlock) / SampleRateF;
    }

    bool render(float* left, float* right, int frames, double time) override
    {
        const float wobble = 1.0f + 0.3f * sine(lfoPhase);
        lfoPhase += lfoStep;
        const float cutoff = score.lane(Lane::PadCutoff).at(time) * (0.65f + 0.35f * velocity) * wobble;
        saws.setupFilters(cutoff, 0.9f);
        const float gain = 0.09f * velocity;
        for (int i = 0; i < frames; ++i) {
            if (gate-- == 0)
                env.noteOff();
            const float e = env.next() * gain;
            saws.addFrame(dt, 0.0f, e, left[i], right[i]);
        }
        return !env.finished();
    }

private:
    static constexpr int Saws = 3;
    const Score& score;
    int gate;
    float velocity;
    Adsr env;
    float lfoPhase;
    float lfoStep = 0.0f;
    std::array<float, Saws> dt{};
    StereoSaws<Saws> saws;
};

// A saw and a sine on the root through a low-pass with a short "pluck" of its own, lightly
// driven: round under the kick, with enough upper harmonics to be heard on small speakers.
class BassVoice final : public Voice {
public:
    BassVoice(const Note& note, const Score& s)
        : score(s), gate(gateFrames(note)), velocity(note.velocity), env(0.004f, 0.35f, 0.75f, 0.05f),
          dt(midiToHz(note.pitch) / SampleRateF), filterDecay(std::exp(-float(MaxBlock) / (0.14f * SampleRateF)))
    {
    }

    bool render(float* left, float* right, int frames, double time) override
    {
        const float cutoff = score.lane(Lane::BassCutoff).at(time) * (1.0f + 3.0f * filterEnv * velocity);
        filterEnv *= filterDecay;
        filter.setup(cutoff, 1.1f);
        const float gain = 0.22f * velocity;
        for (int i = 0; i < frames; ++i) {
            if (gate-- == 0)
                env.noteOff();
            const float raw = 0.55f * saw.next(dt) + 0.8f * sub.next(dt);
            const float v = softClip(1.4f * filter.lowpass(raw)) * env.next() * gain;
            left[i] += v;
            right[i] += v;
        }
        return !env.finished();
    }

private:
    const Score& score;
    int gate;
    float velocity;
    Adsr env;
    float dt;
    float filterEnv = 1.0f;
    float filterDecay;
    SawOsc saw;
    SineOsc sub{0.25f};
    Svf filter;
};

// Five detuned saws (a "supersaw") spread wide, a square an octave down for body, and a
// vibrato that fades in once the note has been held a moment, as a singer would.
class LeadVoice final : public Voice {
public:
    LeadVoice(const Note& note, const Score& s)
        : score(s), gate(gateFrames(note)), velocity(note.velocity), env(0.012f, 0.5f, 0.8f, 0.18f),
          baseHz(midiToHz(note.pitch)), vibratoPhase(0.5f + 0.5f * jitter(note.seed, 3))
    {
        static constexpr std::array<float, Saws> cents = {-16.0f, -7.0f, 0.0f, 7.5f, 15.0f};
        static constexpr std::array<float, Saws> pans = {-0.75f, -0.35f, 0.0f, 0.35f, 0.75f};
        for (int i = 0; i < Saws; ++i) {
            ratio[size_t(i)] = std::exp2((cents[size_t(i)] + jitter(note.seed, uint32_t(30 + i))) / 1200.0f);
            saws.saw[size_t(i)] = SawOsc(0.5f + 0.5f * jitter(note.seed, uint32_t(40 + i)));
            panGains(pans[size_t(i)], saws.gainL[size_t(i)], saws.gainR[size_t(i)]);
        }
    }

    bool render(float* left, float* right, int frames, double time) override
    {
        const float held = float(age) / SampleRateF;
        const float depth = 0.22f * std::clamp((held - 0.25f) / 0.5f, 0.0f, 1.0f);
        const float hz = baseHz * std::exp2(depth * sine(vibratoPhase) / 12.0f);
        vibratoPhase += 5.3f * float(frames) / SampleRateF;
        age += frames;
        const float cutoff = score.lane(Lane::LeadCutoff).at(time) * (0.7f + 0.6f * velocity)
                             * (1.0f + 1.5f * std::exp(-held / 0.18f));
        saws.setupFilters(cutoff, 0.8f);
        const float dtSub = 0.5f * hz / SampleRateF;
        std::array<float, Saws> dt{};
        for (int k = 0; k < Saws; ++k)
            dt[size_t(k)] = hz * ratio[size_t(k)] / SampleRateF;
        const float gain = 0.1f * velocity;
        for (int i = 0; i < frames; ++i) {
            if (gate-- == 0)
                env.noteOff();
            const float body = 0.5f * sub.next(dtSub, 0.5f);
            const float e = env.next() * gain;
            saws.addFrame(dt, body, e, left[i], right[i]);
        }
        return !env.finished();
    }

private:
    static constexpr int Saws = 5;
    const Score& score;
    int gate;
    float velocity;
    Adsr env;
    float baseHz;
    float vibratoPhase;
    int age = 0;
    std::array<float, Saws> ratio{};
    StereoSaws<Saws> saws;
    PulseOsc sub;
};

// Saw plus narrow pulse through a low-pass whose cutoff snaps open and decays: the classic
// arpeggio pluck. param lengthens the decay (0 short .. 1 long).
class PluckVoice final : public Voice {
public:
    PluckVoice(const Note& note, const Score& s)
        : score(s), gate(gateFrames(note)), velocity(note.velocity),
          env(0.002f, 0.18f + 0.5f * note.param, 0.0f, 0.08f), dt(midiToHz(note.pitch) / SampleRateF),
          filterDecay(std::exp(-float(MaxBlock) / ((0.09f + 0.2f * note.param) * SampleRateF)))
    {
        panGains(note.pan, gainL, gainR);
    }

    bool render(float* left, float* right, int frames, double time) override
    {
        const float cutoff = 150.0f + score.lane(Lane::PluckCutoff).at(time) * velocity * filterEnv;
        filterEnv *= filterDecay;
        filter.setup(cutoff, 1.4f);
        const float gain = 0.2f * velocity;
        float level = 0.0f;
        for (int i = 0; i < frames; ++i) {
            if (gate-- == 0)
                env.noteOff();
            const float e = env.next();
            level = e;
            const float v = filter.lowpass(0.6f * saw.next(dt) + 0.4f * pulse.next(dt, 0.3f)) * e * gain;
            left[i] += v * gainL;
            right[i] += v * gainR;
        }
        return !env.finished() && level > 1e-4f;
    }

private:
    const Score& score;
    int gate;
    float velocity;
    Adsr env;
    float dt;
    float filterEnv = 1.0f;
    float filterDecay;
    float gainL = 0.7f, gainR = 0.7f;
    SawOsc saw;
    PulseOsc pulse{0.3f};
    Svf filter;
};

// Two-operator FM: an inharmonic modulator (3.5:1) whose index decays faster than the tone,
// so the strike is bright and the ring pure. param 1 makes a softer, harmonic electric-piano
// colour (1:1 modulator) for the keys.
class BellVoice final : public Voice {
public:
    explicit BellVoice(const Note& note)
        : gate(gateFrames(note)), velocity(note.velocity),
          carrierDt(midiToHz(note.pitch) / SampleRateF),
          modDt(carrierDt * (note.param > 0.5f ? 1.0f : 3.5f)),
          index(note.param > 0.5f ? 0.35f : 0.55f),
          indexDecay(timeConstantCoef(note.param > 0.5f ? 0.4f : 0.25f)),
          ampDecay(timeConstantCoef(note.param > 0.5f ? 0.9f : 1.6f)),
          releaseCoef(timeConstantCoef(0.25f))
    {
        panGains(note.pan, gainL, gainR);
    }

    bool render(float* left, float* right, int frames, double) override
    {
        const float gain = 0.26f * velocity;
        for (int i = 0; i < frames; ++i) {
            const bool held = gate-- > 0;
            amp *= held ? ampDecay : releaseCoef;
            index *= indexDecay;
            const float attack = std::min(1.0f, float(age++) / 40.0f);  // a 1 ms ramp, no click
            const float m = modulator.next(modDt);
            const float v = sine(carrier + index * m) * amp * attack * gain;
            carrier += carrierDt;
            if (carrier >= 1.0f)
                carrier -= 1.0f;
            left[i] += v * gainL;
            right[i] += v * gainR;
        }
        return amp > 1e-4f;
    }

private:
    int gate;
    float velocity;
    float carrierDt;
    float modDt;
    float index;
    float indexDecay;
    float ampDecay;
    float releaseCoef;
    float amp = 1.0f;
    float carrier = 0.0f;
    int age = 0;
    float gainL = 0.7f, gainR = 0.7f;
    SineOsc modulator;
};

// A square held at a reduced sample rate and quantised to few levels (the Crush lane sets
// how hard), then a resonant low-pass: the cold, gated ostinato of the mechanical section.
class ChipVoice final : public Voice {
public:
    ChipVoice(const Note& note, const Score& s)
        : score(s), gate(gateFrames(note)), velocity(note.velocity), env(0.001f, 0.09f, 0.35f, 0.02f),
          dt(midiToHz(note.pitch) / SampleRateF)
    {
        panGains(note.pan, gainL, gainR);
    }

    bool render(float* left, float* right, int frames, double time) override
    {
        const float crush = score.lane(Lane::Crush).at(time);
        const int hold = 1 + int(crush * 5.0f);
        const float levels = std::exp2(7.0f - 4.5f * crush);
        filter.setup(score.lane(Lane::ChipCutoff).at(time), 2.2f);
        const float gain = 0.22f * velocity;
        for (int i = 0; i < frames; ++i) {
            if (gate-- == 0)
                env.noteOff();
            advancePhase(phase, dt);
            if (counter-- <= 0) {
                counter = hold - 1;
                const float square = (phase < 0.5f ? 1.0f : -1.0f) + 0.5f * (phase < 0.25f ? 1.0f : -0.33f);
                heldValue = std::round(square * 0.6f * levels) / levels;
            }
            const float v = filter.lowpass(heldValue) * env.next() * gain;
            left[i] += v * gainL;
            right[i] += v * gainR;
        }
        return !env.finished();
    }

private:
    const Score& score;
    int gate;
    float velocity;
    Adsr env;
    float dt;
    float phase = 0.0f;
    int counter = 0;
    float heldValue = 0.0f;
    float gainL = 0.7f, gainR = 0.7f;
    Svf filter;
};

// A sweep over the note's whole length: band-passed noise (independent left and right, for
// width) climbing from 250 Hz to 7 kHz under two saws gliding up two octaves, the level
// growing towards the end. param < 0 turns it into a falling sweep that fades out instead.
class RiserVoice final : public Voice {
public:
    RiserVoice(const Note& note)
        : total(std::max(1, secondsToFrames(note.length))), velocity(note.velocity), falling(note.param < 0.0f),
          baseHz(midiToHz(note.pitch)), noiseL(note.seed * 7u + 1u), noiseR(note.seed * 13u + 5u)
    {
    }

    bool render(float* left, float* right, int frames, double) override
    {
        const float p = std::min(1.0f, float(age) / float(total));
        const float sweep = falling ? 1.0f - p : p;
        const float centre = 250.0f * std::pow(28.0f, sweep);
        bandL.setup(centre, 2.5f);
        bandR.setup(centre, 2.5f);
        const float hz = baseHz * std::exp2(2.0f * sweep);
        toneFilter.setup(600.0f + 5000.0f * sweep, 0.7f);
        const float shape = falling ? (1.0f - p) * (1.0f - p) : p * p * (0.3f + 0.7f * p);
        const float fadeIn = std::min(1.0f, float(age) / (0.03f * SampleRateF));
        const float gain = 0.3f * velocity;
        for (int i = 0; i < frames; ++i) {
            const int n = age + i;
            float tail = 1.0f;
            if (n >= total)
                tail = std::max(0.0f, 1.0f - float(n - total) / (0.04f * SampleRateF));
            const float g = gain * shape * fadeIn * tail;
            const float tone = 0.25f * toneFilter.lowpass(sawA.next(hz / SampleRateF) + sawB.next(hz * 1.007f / SampleRateF));
            left[i] += (bandL.bandpass(noiseL.next()) + tone) * g;
            right[i] += (bandR.bandpass(noiseR.next()) + tone) * g;
        }
        age += frames;
        return age < total + int(0.05f * SampleRateF);
    }

private:
    int total;
    float velocity;
    bool falling;
    float baseHz;
    int age = 0;
    WhiteNoise noiseL, noiseR;
    Svf bandL, bandR, toneFilter;
    SawOsc sawA, sawB{0.37f};
};

// The boom that lands on a downbeat after a build: a sine falling from 110 to 38 Hz with a
// long decay, and a short wide noise burst on top.
class ImpactVoice final : public Voice {
public:
    explicit ImpactVoice(const Note& note)
        : velocity(note.velocity), noiseL(note.seed * 3u + 11u), noiseR(note.seed * 5u + 17u),
          pitchCoef(timeConstantCoef(0.12f)), ampCoef(timeConstantCoef(0.7f)), noiseCoef(timeConstantCoef(0.18f))
    {
        toneL.setup(2500.0f);
        toneR.setup(2500.0f);
    }

    bool render(float* left, float* right, int frames, double) override
    {
        const float gain = 0.55f * velocity;
        for (int i = 0; i < frames; ++i) {
            sweep *= pitchCoef;
            amp *= ampCoef;
            noiseAmp *= noiseCoef;
            const float attack = std::min(1.0f, float(age++) / 60.0f);
            phase += (38.0f + 72.0f * sweep) / SampleRateF;
            const float boom = sine(phase) * amp * attack;
            left[i] += (boom + 0.3f * noiseAmp * toneL.lowpass(noiseL.next())) * gain;
            right[i] += (boom + 0.3f * noiseAmp * toneR.lowpass(noiseR.next())) * gain;
        }
        return amp > 1e-4f;
    }

private:
    float velocity;
    WhiteNoise noiseL, noiseR;
    float pitchCoef, ampCoef, noiseCoef;
    float sweep = 1.0f, amp = 1.0f, noiseAmp = 1.0f;
    float phase = 0.0f;
    int age = 0;
    OnePole toneL, toneR;
};

} // namespace

std::unique_ptr<Voice> makeInstrumentVoice(const Note& note, const Score& score)
{
    switch (note.instrument) {
    case Instrument::Pad: return std::make_unique<PadVoice>(note, score);
    case Instrument::Bass: return std::make_unique<BassVoice>(note, score);
    case Instrument::Lead: return std::make_unique<LeadVoice>(note, score);
    case Instrument::Pluck: return std::make_unique<PluckVoice>(note, score);
    case Instrument::Bell: return std::make_unique<BellVoice>(note);
    case Instrument::Chip: return std::make_unique<ChipVoice>(note, score);
    case Instrument::Riser: return std::make_unique<RiserVoice>(note);
    case Instrument::Impact: return std::make_unique<ImpactVoice>(note);
    default: return nullptr;
    }
}

std::unique_ptr<Voice> makeVoice(const Note& note, const Score& score)
{
    if (auto voice = makeInstrumentVoice(note, score))
        return voice;
    return makeDrumVoice(note);
}

} // namespace music
