#pragma once
// What the composition hands to the renderer: timed notes for the instruments and
// automation lanes (filter sweeps, bus levels, sends, the master fade). Times are music
// seconds; music time 0 is the moment the demo starts the soundtrack.
#include <array>
#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

namespace music {

enum class Instrument {
    Pad,      // detuned saws through a slowly moving low-pass
    Bass,     // saw and sine through an enveloped low-pass
    Lead,     // supersaw with delayed vibrato
    Pluck,    // short filtered saw-pulse for arpeggios
    Bell,     // two-operator FM with a decaying index
    Chip,     // bit-crushed, sample-held square for the mechanical ostinato
    Riser,    // noise and saws sweeping up (param < 0 sweeps down)
    Impact,   // a falling sine boom with a noise burst, for downbeats after a build
    Kick,
    Snare,
    Clap,
    HatClosed,
    HatOpen,
    Crash,
    Metal,    // inharmonic FM hit for the mechanical section
    Tick,     // a dry click
    Count
};

struct Note {
    double start = 0.0;     // seconds
    double length = 0.0;    // seconds the key is held; release tails follow
    Instrument instrument = Instrument::Pad;
    float pitch = 60.0f;    // MIDI note number (drums: tuning offset in semitones)
    float velocity = 1.0f;  // 0..1
    float pan = 0.0f;       // -1 left .. 1 right
    float param = 0.0f;     // instrument-specific colour (see each voice)
    uint32_t seed = 1;      // noise and detune variation of this note
};

enum class Lane {
    PadCutoff,     // Hz
    PluckCutoff,   // Hz, the peak of the pluck's filter envelope
    LeadCutoff,    // Hz
    BassCutoff,    // Hz
    ChipCutoff,    // Hz
    DrumsGain,     // linear bus gains
    BassGain,
    PadGain,
    LeadGain,
    KeysGain,
    FxGain,
    KeysDelay,     // send amounts
    LeadDelay,
    ReverbSend,    // scales every bus's reverb send
    Crush,         // 0 clean .. 1 hard bit-crush on the chip voice
    MasterGain,
    Count
};

// A piecewise-linear curve; before the first and after the last point it holds that value.
class Automation {
public:
    explicit Automation(float initial = 1.0f) { points.emplace_back(0.0, initial); }
    // Points must be added in time order; a point at an existing time makes a step.
    void to(double time, float value)
    {
        if (points.size() == 1 && time <= points.front().first)
            points.front().second = value;  // setting the start value
        else
            points.emplace_back(time, value);
    }
    // Holds the current value until `time`, then ramps to `value` by `time + ramp`.
    void ramp(double time, double rampLength, float value)
    {
        to(time, at(time));
        to(time + rampLength, value);
    }
    float at(double time) const;

private:
    std::vector<std::pair<double, float>> points;
};

struct Score {
    double length = 0.0;  // seconds of music, tails included
    std::vector<Note> notes;
    std::array<Automation, size_t(Lane::Count)> lanes;

    Automation& lane(Lane l) { return lanes[size_t(l)]; }
    const Automation& lane(Lane l) const { return lanes[size_t(l)]; }
    void add(const Note& note) { notes.push_back(note); }
    // Stable time order, as the renderer consumes the notes.
    void sort();
};

} // namespace music
