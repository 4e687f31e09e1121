/*
 * Turns bars, beats and pattern strings into notes in the score. The rhythmic figures count four
 * beats to the bar and go through noteAt(), which uses the grid to get seconds and then calls
 * note(), the one place where notes are added. padChord() and riser() take seconds and skip the
 * grid. Note seeds, step velocities and arpeggio panning draw on one random stream, so inserting
 * or reordering calls changes the values that later notes receive.
 */
#include "content/music/Arranger.h"

#include <algorithm>
#include <cmath>

namespace music {

double Grid::time(double beats) const
{
    if (beats <= slowFrom)
        return start + beats * beatLength;
    const double t0 = start + slowFrom * beatLength;
    // The share of the remaining beats already used up; inverting the exponential decay gives the
    // time. With a beat of 0.625 s and slowTau 3, 4.8 beats remain: 2.4 beats in, the fraction is
    // 0.5 and the time t0 + 2.08 s, against 1.5 s at steady tempo.
    const double fraction = (beats - slowFrom) * beatLength / slowTau;
    // The logarithm has no finite value from here on, so a huge time stands in for it, which
    // noteAt() can still compare and cap.
    if (fraction >= 1.0)
        return 1e9;  // beyond the standstill
    return t0 - slowTau * std::log(1.0 - fraction);
}

void Arranger::note(Instrument instrument, double start, double length, float pitch, float velocity, float pan,
                    float param)
{
    Note n;
    n.start = start;
    n.length = length;
    n.instrument = instrument;
    n.pitch = pitch;
    // Accent and random variation together can push a velocity above 1.
    n.velocity = std::clamp(velocity, 0.0f, 1.0f);
    n.pan = pan;
    n.param = param;
    n.seed = random.nextU32();
    score.add(n);
}

void Arranger::noteAt(const Grid& grid, double beat, double beats, Instrument instrument, float pitch,
                      float velocity, float pan, float param)
{
    const double start = grid.time(beat);
    if (start >= grid.stopAt)
        return;
    // Converting the end separately lets a slowed note stretch. The cap stops a note that reaches
    // past the standstill from lasting almost forever.
    const double end = std::min(grid.time(beat + beats), grid.stopAt + 4.0);
    note(instrument, start, end - start, pitch, velocity, pan, param);
}

void Arranger::padChord(const Chord& chord, double start, double end, float velocity, float attack, int transpose)
{
    const size_t count = chord.pad.size();
    for (size_t i = 0; i < count; ++i) {
        // Outer voices a touch louder than inner ones: the chord keeps its shape when dark.
        const float weight = (i == 0 || i + 1 == count) ? 1.0f : 0.85f;
        // The attack time travels in the note's param. Chords on a slowing grid need their times
        // converted by the caller.
        note(Instrument::Pad, start, end - start, float(chord.pad[i] + transpose), velocity * weight, 0.0f, attack);
    }
}

int Arranger::steps(const Grid& grid, double bar, const std::string& pattern, Instrument instrument, float velocity,
                    float pitch, float pan, float param, float gate)
{
    // Sixteen characters give steps of 0.25 beats, twelve give thirds of a beat.
    const double stepBeats = 4.0 / double(pattern.size());
    int hits = 0;
    for (size_t i = 0; i < pattern.size(); ++i) {
        const char c = pattern[i];
        const float accent = c == 'x' ? 1.0f : c == 'o' ? 0.75f : c == '-' ? 0.45f : 0.0f;
        if (accent == 0.0f)
            continue;
        // Drawn even when humanise is 0, so that setting does not shift the random stream; rests
        // draw nothing.
        const float feel = 1.0f + humanise * (2.0f * random.uniform() - 1.0f);
        noteAt(grid, 4.0 * bar + double(i) * stepBeats, stepBeats * gate, instrument, pitch, velocity * accent * feel,
               pan, param);
        ++hits;
    }
    return hits;
}

void Arranger::bassBar(const Grid& grid, double bar, const Chord& chord, const std::string& pattern, float velocity)
{
    const double stepBeats = 4.0 / double(pattern.size());
    for (size_t i = 0; i < pattern.size(); ++i) {
        const char c = pattern[i];
        // A '=' is consumed by the hit before it; after a rest it stays silent.
        if (c != 'x' && c != 'o' && c != '-')
            continue;
        // A held note lasts through the '=' steps that follow it.
        size_t held = 1;
        // In "x==x==x=x==x==x=" the first hit spans 3 steps and sounds for 3 * 0.25 * 0.85 = 0.64
        // beats. A hold cannot cross into the next bar.
        while (i + held < pattern.size() && pattern[i + held] == '=')
            ++held;
        const int pitch = chord.bass + (c == 'o' ? 12 : 0);
        const float v = velocity * (c == '-' ? 0.6f : 1.0f);
        noteAt(grid, 4.0 * bar + double(i) * stepBeats, double(held) * stepBeats * 0.85, Instrument::Bass,
               float(pitch), v);
    }
}

void Arranger::arpeggio(const Grid& grid, double bar, double bars, const Chord& chord, const std::vector<int>& order,
                        float velocity, int transpose, float decay, double stepBeats)
{
    // Rounded, so a quotient just below a whole number does not lose the last note.
    const int count = int(std::lround(4.0 * bars / stepBeats));
    for (int i = 0; i < count; ++i) {
        // The order repeats without regard to bar lines, so its length may differ from the notes
        // in a bar. It must not be empty.
        const int index = order[size_t(i) % order.size()];
        // Index 5 plays arp tone 1 an octave up.
        const int pitch = chord.arp[size_t(index % 4)] + 12 * (index / 4) + transpose;
        const double beat = 4.0 * bar + double(i) * stepBeats;
        // Downbeats lean, off-beats lighten: the figure breathes instead of ticking.
        const double inBeat = std::fmod(double(i) * stepBeats, 1.0);
        const float accent = inBeat < 1e-6 ? 1.0f : std::abs(inBeat - 0.5) < 1e-6 ? 0.8f : 0.65f;
        const float pan = (i % 2 == 0 ? -0.35f : 0.35f) * (0.6f + 0.4f * random.uniform());
        noteAt(grid, beat, stepBeats * 0.8, Instrument::Pluck, float(pitch), velocity * accent, pan, decay);
    }
}

void Arranger::phrase(const Grid& grid, double bar, const Phrase& notes, Instrument instrument, float velocity,
                      int transpose, float pan, float param, int firstNote, int noteCount)
{
    // Clipping to the phrase's size lets the large default count mean "to the end".
    const int last = std::min(int(notes.size()), firstNote + noteCount);
    for (int i = firstNote; i < last; ++i) {
        // The weight grows with length and reaches 1.0 at 1.5 beats.
        const PhraseNote& n = notes[size_t(i)];
        // Longer notes carry a little more weight, as a player would give them.
        const float v = velocity * (0.85f + 0.1f * float(std::min(n.length, 1.5)));
        noteAt(grid, 4.0 * bar + n.beat, n.length * 0.92, instrument, float(n.pitch + transpose), v, pan, param);
    }
}

void Arranger::harmony(const Grid& grid, double bar, const Phrase& notes, Instrument instrument, float velocity,
                       int stepsAway, float pan)
{
    // Works on a copy, so the caller's melody stays as it was. The shift counts scale degrees, so
    // it is applied per note instead of through phrase()'s fixed transpose.
    Phrase moved = notes;
    for (PhraseNote& n : moved)
        n.pitch = diatonicShift(n.pitch, stepsAway);
    phrase(grid, bar, moved, instrument, velocity, 0, pan);
}

void Arranger::riser(double start, double end, float velocity, bool falling, float pitch)
{
    // The sign of param carries the direction.
    note(Instrument::Riser, start, end - start, pitch, velocity, 0.0f, falling ? -1.0f : 1.0f);
}

} // namespace music
