#pragma once
// The composer's toolkit: places notes on a tempo grid by bar and beat and writes the usual
// figures (held chords, bass lines, arpeggios, drum patterns, melodies). Composition.cpp
// uses it to write the piece section by section.
#include "content/music/Harmony.h"
#include "content/music/Score.h"
#include "content/shared/Random.h"

#include <string>

namespace music {

// Maps beats (four to the bar) to music seconds. From `slowFrom` beats on, the tempo decays
// exponentially with time constant `slowTau` seconds, so the beats come ever further apart
// and stop altogether after slowTau / beatLength more beats: time slowing to a standstill.
struct Grid {
    double start = 0.0;       // seconds at beat 0
    double beatLength = 0.625;
    double slowFrom = 1e9;    // beats
    double slowTau = 1.0;     // seconds
    double stopAt = 1e9;      // seconds: notes from here on are not written

    double time(double beats) const;
    double bar(double bars) const { return time(4.0 * bars); }
};

class Arranger {
public:
    Arranger(Score& target, uint64_t seed) : score(target), random(seed) {}

    Random& rng() { return random; }
    // How much the velocities of step patterns vary, as a player's would (0 for a machine).
    void setHumanise(float amount) { humanise = amount; }

    void note(Instrument instrument, double start, double length, float pitch, float velocity, float pan = 0.0f,
              float param = 0.0f);
    // A note placed in beats on the grid; its length follows the grid, so slowed notes stretch.
    void noteAt(const Grid& grid, double beat, double beats, Instrument instrument, float pitch, float velocity,
                float pan = 0.0f, float param = 0.0f);

    // The chord's pad voicing held from start to end (seconds); attack in seconds (0: default).
    void padChord(const Chord& chord, double start, double end, float velocity, float attack = 0.0f,
                  int transpose = 0);

    // The bar starting at `bar` as a step pattern: the string's characters divide that one bar
    // evenly ('x' accent, 'o' normal, '-' ghost, anything else a rest). Returns the hit count.
    int steps(const Grid& grid, double bar, const std::string& pattern, Instrument instrument, float velocity,
              float pitch = 0.0f, float pan = 0.0f, float param = 0.0f, float gate = 0.5f);

    // One bar of bass on the chord's root: the steps pattern as above; 'x' hits play the root
    // and 'o' hits the octave above, when octaves is set.
    void bassBar(const Grid& grid, double bar, const Chord& chord, const std::string& pattern, float velocity);

    // Sixteenth-note arpeggio over `bars` bars, walking the chord's arp tones in `order`
    // (indices, >= 4 meaning an octave up), panned gently left and right.
    void arpeggio(const Grid& grid, double bar, double bars, const Chord& chord, const std::vector<int>& order,
                  float velocity, int transpose = 0, float decay = 0.0f, double stepBeats = 0.25);

    // A melody from `bar` on; notes gated slightly short of their length so repeats re-attack.
    void phrase(const Grid& grid, double bar, const Phrase& phrase, Instrument instrument, float velocity,
                int transpose = 0, float pan = 0.0f, float param = 0.0f, int firstNote = 0, int noteCount = 1000);
    // The same melody moved by `steps` scale degrees (a third below is -2).
    void harmony(const Grid& grid, double bar, const Phrase& phrase, Instrument instrument, float velocity,
                 int steps, float pan = 0.0f);

    // A riser (or with falling, a downlifter) sounding from start to end seconds.
    void riser(double start, double end, float velocity, bool falling = false, float pitch = 50.0f);

private:
    Score& score;
    Random random;
    float humanise = 0.1f;
};

} // namespace music
