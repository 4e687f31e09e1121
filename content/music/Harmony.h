#pragma once
// The piece's harmonic material, in D minor: the chords with their voicings, and the motif
// with its variations. Pitches are MIDI note numbers.
#include <vector>

namespace music {

struct Chord {
    int bass;                 // the bass line's root, around octave 2
    std::vector<int> pad;     // the pad voicing, led smoothly from chord to chord
    std::vector<int> arp;     // the tones an arpeggio climbs through
};

namespace chords {
extern const Chord Dm, Bb, F, C, Gm, A, Asus4, Eb, D, Bbmaj7, Dadd9;
}

struct PhraseNote {
    double beat;    // from the phrase's first downbeat
    double length;  // beats
    int pitch;
};
using Phrase = std::vector<PhraseNote>;

namespace phrases {
// The motif: four bars over Dm-Bb-F-C, a long-short-long-long cell falling from F to A, then
// climbing; it ends open on E, asking to go on.
extern const Phrase Motif;
// Its answer: the same opening, then higher, ending on C, leaning back to D minor.
extern const Phrase Answer;
// The climax's bridge over Gm-Bb-F-A: the line at its highest, ending on the dominant.
extern const Phrase Bridge;
// The resolution over Bb-C-D-D: the motif's cell rising in steps and coming home to D major.
extern const Phrase Resolution;
}

// Moves `pitch` by `steps` scale degrees within D natural minor (D E F G A Bb C); pitches off
// the scale move as their lower neighbour would. Used for harmony lines a third or sixth away.
int diatonicShift(int pitch, int steps);

} // namespace music
