#include "content/music/Harmony.h"

#include <array>
#include <cstddef>

namespace music {

namespace chords {
// Pad voicings stay between D3 and F4 and keep common tones, so changes sound like one
// choir moving rather than blocks being swapped.
const Chord Dm{38, {50, 57, 62, 65}, {62, 65, 69, 74}};
const Chord Bb{34, {53, 58, 62, 65}, {58, 62, 65, 70}};
const Chord F{41, {53, 57, 60, 65}, {60, 65, 69, 72}};
const Chord C{36, {52, 55, 60, 64}, {60, 64, 67, 72}};
const Chord Gm{43, {50, 55, 58, 62}, {55, 58, 62, 67}};
const Chord A{45, {52, 57, 61, 64}, {57, 61, 64, 69}};
const Chord Asus4{45, {52, 57, 62, 64}, {57, 62, 64, 69}};
const Chord Eb{39, {51, 55, 58, 63}, {55, 58, 63, 67}};
const Chord D{38, {50, 57, 62, 66}, {62, 66, 69, 74}};
const Chord Bbmaj7{34, {53, 57, 58, 62}, {58, 62, 65, 69}};
const Chord Dadd9{38, {50, 57, 62, 64, 66, 69}, {62, 66, 69, 76}};
} // namespace chords

namespace phrases {
const Phrase Motif = {
    {0.0, 1.5, 77}, {1.5, 0.5, 76}, {2.0, 1.0, 74}, {3.0, 1.0, 69},     // F E D A     (Dm)
    {4.0, 1.5, 70}, {5.5, 0.5, 72}, {6.0, 2.0, 74},                     // Bb C D      (Bb)
    {8.0, 1.5, 81}, {9.5, 0.5, 79}, {10.0, 1.0, 77}, {11.0, 1.0, 72},   // A G F C     (F)
    {12.0, 1.5, 76}, {13.5, 0.5, 77}, {14.0, 2.0, 76},                  // E F E       (C)
};
const Phrase Answer = {
    {0.0, 1.5, 77}, {1.5, 0.5, 76}, {2.0, 1.0, 74}, {3.0, 1.0, 69},
    {4.0, 1.5, 70}, {5.5, 0.5, 72}, {6.0, 1.0, 74}, {7.0, 1.0, 77},
    {8.0, 1.5, 81}, {9.5, 0.5, 82}, {10.0, 1.0, 81}, {11.0, 1.0, 77},
    {12.0, 1.5, 79}, {13.5, 0.5, 76}, {14.0, 2.0, 72},
};
const Phrase Bridge = {
    {0.0, 1.0, 79}, {1.0, 1.0, 82}, {2.0, 1.5, 86}, {3.5, 0.5, 84},     // G Bb D C    (Gm)
    {4.0, 1.5, 82}, {5.5, 0.5, 81}, {6.0, 2.0, 77},                     // Bb A F      (Bb)
    {8.0, 1.0, 77}, {9.0, 1.0, 81}, {10.0, 1.5, 84}, {11.5, 0.5, 82},   // F A C Bb    (F)
    {12.0, 1.5, 81}, {13.5, 0.5, 79}, {14.0, 1.0, 76}, {15.0, 1.0, 73}, // A G E C#    (A)
};
const Phrase Resolution = {
    {0.0, 1.5, 70}, {1.5, 0.5, 72}, {2.0, 2.0, 74},                     // Bb C D      (Bb)
    {4.0, 1.5, 72}, {5.5, 0.5, 74}, {6.0, 2.0, 76},                     // C D E       (C)
    {8.0, 1.5, 81}, {9.5, 0.5, 79}, {10.0, 1.0, 78}, {11.0, 1.0, 76},   // A G F# E    (D)
    {12.0, 4.0, 74},                                                    // D           (D)
};
} // namespace phrases

int diatonicShift(int pitch, int steps)
{
    // D natural minor as semitones above D.
    static constexpr std::array<int, 7> scale = {0, 2, 3, 5, 7, 8, 10};
    const int fromD = pitch - 62;
    const int octave = (fromD >= 0 ? fromD : fromD - 11) / 12;
    const int within = fromD - 12 * octave;
    int degree = 0;
    for (int d = 0; d < 7; ++d)
        if (scale[size_t(d)] <= within)
            degree = d;
    const int target = degree + steps;
    const int targetOctave = (target >= 0 ? target : target - 6) / 7;
    const int targetDegree = target - 7 * targetOctave;
    return 62 + 12 * (octave + targetOctave) + scale[size_t(targetDegree)];
}

} // namespace music
