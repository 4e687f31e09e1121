// The piece. D minor, 96 bpm (a bar is 2.5 s, so the film's cuts at 15, 25, 65, 115 and 155 s
// of music fall on bar lines), a four-chord cycle Dm-Bb-F-C, and one motif that is heard on
// bells over the title cards, sung by the lead as the birds leave the nest and burn, echoed
// in fragments under the lake, and resolved into D major when colour returns. Time slows to
// a standstill before the mechanical section, which keeps its own tempo (16 bars in 37 s).
#include "content/music/Composition.h"

#include "content/music/Arranger.h"
#include "content/music/Sections.h"

#include <array>

namespace music {
namespace {

using namespace chords;
namespace S = sections;

const std::array<const Chord*, 4> Cycle = {&Dm, &Bb, &F, &C};

// Drum and bass figures, one bar each (see Arranger::steps for the letters).
const std::string KickHalf = "x.......x.......";
const std::string KickDrive = "x.....x.x.....o.";
const std::string KickFour = "x...x...x...x...";
const std::string Backbeat = "....x.......x...";
const std::string HatEighths = "o.x.o.x.o.x.o.x.";
const std::string HatSixteenths = "x-o-x-o-x-o-x-o-";
const std::string HatDrive = "x-.-x-.-x-.-x-.-";
const std::string HatOpenOffbeats = "..o...o...o...o.";
const std::string BassPulse = "x==x==x=x==x==x=";
const std::string BassOctaves = "x.o.x.o.x.o.x.o.";
const std::string BassHeld = "x===============";
const std::string RollSixteenths = "----oooooooxxxxx";

const std::vector<int> ArpRolling = {0, 2, 1, 3, 2, 4, 3, 5};
const std::vector<int> ArpClimbing = {0, 1, 2, 3, 4, 5, 6, 7};
const std::vector<int> ArpBreathing = {0, 1, 2, 3, 2, 1};

void automate(Score& score)
{
    auto set = [&](Lane lane, double time, float value, double ramp = 0.5) { score.lane(lane).ramp(time, ramp, value); };
    auto start = [&](Lane lane, float value) { score.lane(lane).to(0.0, value); };

    start(Lane::PadCutoff, 350.0f);
    set(Lane::PadCutoff, 0.0, 1600.0f, 12.0);
    set(Lane::PadCutoff, S::Theme, 2000.0f, 38.0);
    set(Lane::PadCutoff, S::Climax, 3000.0f, 4.0);
    set(Lane::PadCutoff, S::Breakdown, 1100.0f, 2.0);
    set(Lane::PadCutoff, S::Rise, 900.0f, 3.0);
    set(Lane::PadCutoff, S::Rise + 5.0, 4500.0f, 24.0);
    set(Lane::PadCutoff, S::Matrix, 600.0f, 0.1);
    set(Lane::PadCutoff, S::Breakup, 1500.0f, 11.0);
    set(Lane::PadCutoff, S::Reloaded, 2800.0f, 1.0);
    set(Lane::PadCutoff, S::Fade + 4.0, 500.0f, 24.0);

    start(Lane::PluckCutoff, 800.0f);
    set(Lane::PluckCutoff, S::BeatEntry, 700.0f, 0.5);
    set(Lane::PluckCutoff, S::BeatEntry + 0.5, 2600.0f, 9.5);
    set(Lane::PluckCutoff, S::Climax, 3800.0f, 2.0);
    set(Lane::PluckCutoff, S::Breakdown, 2000.0f, 2.0);
    set(Lane::PluckCutoff, S::Rise, 1200.0f, 1.0);
    set(Lane::PluckCutoff, S::Rise + 1.0, 5000.0f, 28.0);
    set(Lane::PluckCutoff, S::Reloaded, 3800.0f, 1.0);
    set(Lane::PluckCutoff, S::Fade, 2500.0f, 4.0);

    start(Lane::LeadCutoff, 1600.0f);
    set(Lane::LeadCutoff, S::Theme, 1600.0f, 0.1);
    set(Lane::LeadCutoff, S::Theme + 0.1, 2600.0f, 39.0);
    set(Lane::LeadCutoff, S::Climax, 3400.0f, 1.0);
    set(Lane::LeadCutoff, S::Reloaded, 3000.0f, 1.0);

    start(Lane::BassCutoff, 220.0f);
    set(Lane::BassCutoff, S::BeatEntry, 220.0f, 0.1);
    set(Lane::BassCutoff, S::BeatEntry + 0.1, 380.0f, 9.9);
    set(Lane::BassCutoff, S::Theme, 380.0f, 0.1);
    set(Lane::BassCutoff, S::Theme + 0.1, 550.0f, 39.0);
    set(Lane::BassCutoff, S::Climax, 650.0f, 1.0);
    set(Lane::BassCutoff, S::Rise, 350.0f, 1.0);
    set(Lane::BassCutoff, S::Matrix, 300.0f, 0.5);
    set(Lane::BassCutoff, S::Breakup, 500.0f, 11.0);
    set(Lane::BassCutoff, S::Reloaded, 600.0f, 1.0);

    start(Lane::ChipCutoff, 450.0f);
    set(Lane::ChipCutoff, S::Matrix, 450.0f, 0.1);
    set(Lane::ChipCutoff, S::Matrix + 0.1, 1500.0f, 25.0);
    set(Lane::ChipCutoff, S::Breakup, 4000.0f, 11.5);
    start(Lane::Crush, 0.35f);
    set(Lane::Crush, S::Breakup, 0.9f, 11.5);

    start(Lane::KeysDelay, 0.4f);
    set(Lane::KeysDelay, S::BeatEntry, 0.25f);
    set(Lane::KeysDelay, S::Theme, 0.15f);
    set(Lane::KeysDelay, S::Climax, 0.1f);
    set(Lane::KeysDelay, S::Breakdown, 0.6f, 1.0);
    set(Lane::KeysDelay, S::Rise, 0.3f, 2.0);
    set(Lane::KeysDelay, S::Slowing, 0.7f, 6.0);
    set(Lane::KeysDelay, S::Matrix, 0.06f, 0.2);
    set(Lane::KeysDelay, S::Reloaded, 0.15f, 0.5);
    set(Lane::KeysDelay, S::Fade, 0.5f, 2.0);

    start(Lane::LeadDelay, 0.15f);
    set(Lane::LeadDelay, S::Climax, 0.2f);
    set(Lane::LeadDelay, S::Fade, 0.4f, 2.0);

    start(Lane::ReverbSend, 1.2f);
    set(Lane::ReverbSend, S::BeatEntry, 1.0f, 2.0);
    set(Lane::ReverbSend, S::Climax, 0.9f, 2.0);
    set(Lane::ReverbSend, S::Breakdown, 1.7f, 1.0);
    set(Lane::ReverbSend, S::Rise, 1.3f, 3.0);
    set(Lane::ReverbSend, S::Slowing, 2.2f, 6.0);
    set(Lane::ReverbSend, S::Matrix, 0.5f, 0.3);
    set(Lane::ReverbSend, S::Reloaded, 1.0f, 0.5);
    set(Lane::ReverbSend, S::Fade, 1.6f, 3.0);

    // Bus rides: the pad steps back under the climax and the lead, and almost out of the way
    // of the mechanical pulse; the lead sits lower while the theme is still building.
    start(Lane::PadGain, 1.0f);
    set(Lane::PadGain, S::Climax, 0.85f, 1.0);
    set(Lane::PadGain, S::Breakdown, 1.0f, 1.0);
    set(Lane::PadGain, S::Rise, 0.9f, 1.0);
    set(Lane::PadGain, S::Rise + 5.0, 1.1f, 24.0);
    set(Lane::PadGain, S::Matrix, 0.45f, 0.2);
    set(Lane::PadGain, S::Reloaded, 0.85f, 0.5);
    set(Lane::PadGain, S::Fade, 1.1f, 2.0);
    start(Lane::LeadGain, 0.85f);
    set(Lane::LeadGain, S::Climax - 0.5, 1.0f, 0.5);
    set(Lane::LeadGain, S::Reloaded, 0.95f, 0.5);
    // Drums and bass grow through the first half: the beat enters held back and reaches full
    // strength only when the birds burn.
    start(Lane::DrumsGain, 0.55f);
    set(Lane::DrumsGain, S::Theme, 0.6f, 1.0);
    set(Lane::DrumsGain, S::Theme + 1.0, 0.85f, 39.0);
    set(Lane::DrumsGain, S::Climax, 1.0f, 0.5);
    set(Lane::DrumsGain, S::Rise, 0.75f, 0.5);
    set(Lane::DrumsGain, S::Matrix, 0.8f, 0.5);
    set(Lane::DrumsGain, S::Breakup, 0.9f, 11.0);
    set(Lane::DrumsGain, S::Reloaded, 0.95f, 0.5);
    start(Lane::BassGain, 0.65f);
    set(Lane::BassGain, S::Theme, 0.65f, 1.0);
    set(Lane::BassGain, S::Theme + 1.0, 0.9f, 39.0);
    set(Lane::BassGain, S::Climax, 1.0f, 0.5);
    set(Lane::BassGain, S::Rise, 0.8f, 0.5);
    set(Lane::BassGain, S::Matrix, 0.85f, 0.5);
    set(Lane::BassGain, S::Reloaded, 0.95f, 0.5);
    start(Lane::KeysGain, 1.0f);
    start(Lane::FxGain, 1.0f);

    // The long fade: slow at first, then falling away to silence two seconds before the end.
    start(Lane::MasterGain, 1.0f);
    set(Lane::MasterGain, S::Fade + 2.0, 0.7f, 6.0);
    set(Lane::MasterGain, S::Fade + 8.0, 0.4f, 6.0);
    set(Lane::MasterGain, S::Fade + 14.0, 0.15f, 6.0);
    set(Lane::MasterGain, S::Fade + 20.0, 0.03f, 4.0);
    set(Lane::MasterGain, S::Fade + 24.0, 0.0f, 2.0);
}

// Pads follow the chords bar by bar; consecutive bars of one chord are held as one note.
void padBars(Arranger& a, const Grid& grid, double firstBar, const std::vector<const Chord*>& bars, float velocity,
             float attack = 0.0f)
{
    size_t i = 0;
    while (i < bars.size()) {
        size_t j = i + 1;
        while (j < bars.size() && bars[j] == bars[i])
            ++j;
        a.padChord(*bars[i], grid.bar(firstBar + double(i)), grid.bar(firstBar + double(j)), velocity, attack);
        i = j;
    }
}

std::vector<const Chord*> cycles(int count)
{
    std::vector<const Chord*> bars;
    for (int i = 0; i < count; ++i)
        bars.insert(bars.end(), Cycle.begin(), Cycle.end());
    return bars;
}

// Title cards, bars 0-5: the pad fades in on D minor, bells answer from far away, and the
// motif is heard once, softly, over the whole chord cycle.
void writeIntro(Arranger& a, const Grid& g)
{
    a.padChord(Dm, 0.0, g.bar(3), 0.55f, 4.0f);
    padBars(a, g, 3, {&Bb, &F, &C}, 0.55f, 0.8f);
    // A first bell with the card, while the pad is still rising.
    a.noteAt(g, 0.0, 2.0, Instrument::Bell, 69.0f, 0.3f, 0.2f);
    a.noteAt(g, 4.0, 2.0, Instrument::Bell, 74.0f, 0.35f, -0.3f);
    a.noteAt(g, 6.0, 2.0, Instrument::Bell, 69.0f, 0.3f, 0.3f);
    a.phrase(g, 2, phrases::Motif, Instrument::Bell, 0.5f, 0, 0.1f);
    a.riser(11.0, S::BeatEntry, 0.35f);
}

// The intro flight, bars 6-9: kick, hats, a syncopated bass and the rolling arpeggio,
// whose filter opens over the four bars.
void writeBeatEntry(Arranger& a, const Grid& g)
{
    a.note(Instrument::Crash, S::BeatEntry, 0.1, 0.0f, 0.5f);
    a.note(Instrument::Impact, S::BeatEntry, 0.1, 0.0f, 0.45f);
    padBars(a, g, 6, cycles(1), 0.6f, 0.6f);
    for (int i = 0; i < 4; ++i) {
        const double bar = 6 + i;
        const Chord& chord = *Cycle[size_t(i)];
        a.steps(g, bar, i == 3 ? KickDrive : KickHalf, Instrument::Kick, 0.85f);
        a.steps(g, bar, HatEighths, Instrument::HatClosed, 0.5f, 0.0f, 0.25f);
        a.bassBar(g, bar, chord, BassPulse, 0.8f);
        a.arpeggio(g, bar, 1, chord, ArpRolling, 0.6f);
    }
    a.steps(g, 9, "............----", Instrument::Snare, 0.5f);
}

// Birds leave the nest, bars 10-25: four rounds of the cycle, each adding a layer: the lead
// sings the motif, the backbeat arrives, the hats double, the answer gets a harmony a third
// below; the last bar rolls up into the climax.
void writeTheme(Arranger& a, const Grid& g)
{
    padBars(a, g, 10, cycles(4), 0.6f, 0.5f);
    for (int round = 0; round < 4; ++round) {
        const double first = 10 + 4 * round;
        if (round == 0 || round == 2)
            a.note(Instrument::Crash, g.bar(first), 0.1, 0.0f, 0.45f + 0.1f * float(round));
        for (int i = 0; i < 4; ++i) {
            const double bar = first + i;
            const Chord& chord = *Cycle[size_t(i)];
            const bool lastBar = round == 3 && i == 3;
            a.steps(g, bar, lastBar ? "x.....x.x......." : round < 2 ? KickHalf : KickDrive, Instrument::Kick, 0.9f);
            if (round >= 1 && !lastBar)
                a.steps(g, bar, Backbeat, Instrument::Snare, 0.7f + 0.05f * float(round));
            if (round >= 2 && !lastBar)
                a.steps(g, bar, Backbeat, Instrument::Clap, 0.5f, 0.0f, 0.15f);
            a.steps(g, bar, round < 2 ? HatEighths : HatSixteenths, Instrument::HatClosed, 0.55f, 0.0f, 0.25f);
            a.bassBar(g, bar, chord, round < 2 ? BassPulse : BassOctaves, 0.85f);
            a.arpeggio(g, bar, 1, chord, ArpRolling, 0.55f + 0.05f * float(round));
        }
        const Phrase& line = round % 2 == 0 ? phrases::Motif : phrases::Answer;
        a.phrase(g, first, line, Instrument::Lead, 0.6f + 0.08f * float(round), 0, 0.0f);
        if (round == 2)
            a.phrase(g, first, line, Instrument::Bell, 0.3f, 12, 0.35f);
        if (round == 3)
            a.harmony(g, first, line, Instrument::Lead, 0.45f, -2, -0.2f);
    }
    a.steps(g, 25, RollSixteenths, Instrument::Snare, 0.75f, 0.0f, 0.1f);
    a.riser(57.5, S::Climax, 0.6f);
}

// Burning birds, bars 26-45: everything at once. Five rounds: motif, answer, the bridge at
// the top of the lead's range over Gm-Bb-F-A (while the flocks close around the fires), the
// motif again with harmony and bells, and the answer; each round ends in a snare fill.
void writeClimax(Arranger& a, const Grid& g)
{
    a.note(Instrument::Impact, S::Climax, 0.1, 0.0f, 0.8f);
    const std::array<const Chord*, 4> bridge = {&Gm, &Bb, &F, &A};
    for (int round = 0; round < 5; ++round) {
        const double first = 26 + 4 * round;
        const bool isBridge = round == 2;
        const auto& chords = isBridge ? bridge : Cycle;
        padBars(a, g, first, {chords[0], chords[1], chords[2], chords[3]}, 0.65f, 0.3f);
        a.note(Instrument::Crash, g.bar(first), 0.1, 0.0f, 0.75f);
        for (int i = 0; i < 4; ++i) {
            const double bar = first + i;
            const Chord& chord = *chords[size_t(i)];
            const bool fillBar = i == 3;
            a.steps(g, bar, KickDrive, Instrument::Kick, 1.0f);
            a.steps(g, bar, fillBar ? "....x..........." : Backbeat, Instrument::Snare, 0.85f);
            a.steps(g, bar, Backbeat, Instrument::Clap, 0.6f, 0.0f, -0.15f);
            a.steps(g, bar, HatDrive, Instrument::HatClosed, 0.6f, 0.0f, 0.25f);
            a.steps(g, bar, HatOpenOffbeats, Instrument::HatOpen, 0.45f, 0.0f, -0.25f);
            a.bassBar(g, bar, chord, BassOctaves, 0.95f);
            a.arpeggio(g, bar, 1, chord, ArpRolling, 0.6f, 12);
        }
        a.steps(g, first + 3, "............-oox", Instrument::Snare, 0.8f, 0.0f, 0.2f);
        const Phrase& line = isBridge ? phrases::Bridge : round % 2 == 0 ? phrases::Motif : phrases::Answer;
        a.phrase(g, first, line, Instrument::Lead, 0.95f);
        a.phrase(g, first, line, Instrument::Lead, 0.5f, -12, 0.0f);
        if (round >= 3)
            a.harmony(g, first, line, Instrument::Lead, 0.55f, -2, 0.3f);
        if (round == 2 || round == 3)
            a.phrase(g, first, line, Instrument::Bell, 0.35f, 12, -0.3f);
    }
    a.riser(113.0, 119.0, 0.55f, true);
}

// Into the lake, bars 46-61: no kick and no bass. A dark pad over Bb-F-Gm-A two bars each,
// the motif's cell in fragments on bells with long ping-pong echoes, and in the second half a
// slow, soft arpeggio and a few brushed hits.
void writeBreakdown(Arranger& a, const Grid& g)
{
    a.note(Instrument::Crash, S::Breakdown, 0.1, 0.0f, 0.55f);
    const std::array<const Chord*, 4> changes = {&Bb, &F, &Gm, &A};
    const std::array<Phrase, 4> fragments = {
        Phrase{{0.0, 1.5, 77}, {1.5, 0.5, 74}, {2.0, 2.0, 70}},
        Phrase{{0.0, 1.5, 77}, {1.5, 0.5, 76}, {2.0, 1.0, 72}, {3.0, 1.0, 69}},
        Phrase{{0.0, 1.5, 74}, {1.5, 0.5, 70}, {2.0, 2.0, 67}},
        Phrase{{0.0, 1.5, 73}, {1.5, 0.5, 76}, {2.0, 2.0, 81}},
    };
    for (int half = 0; half < 2; ++half)
        for (int i = 0; i < 4; ++i) {
            const double bar = 46 + 8 * half + 2 * i;
            const bool last = half == 1 && i == 3;
            a.padChord(last ? Asus4 : *changes[size_t(i)], g.bar(bar), g.bar(bar + (last ? 1 : 2)), 0.5f, 1.2f);
            if (last)
                a.padChord(A, g.bar(bar + 1), g.bar(bar + 2), 0.5f, 1.0f);
            a.phrase(g, bar + (half == 0 ? 0.0 : 0.5), fragments[size_t(i)], Instrument::Bell, 0.45f - 0.05f * float(half),
                     half * 12, i % 2 == 0 ? -0.4f : 0.4f);
            if (half == 1) {
                a.arpeggio(g, bar, 2, *changes[size_t(i)], ArpBreathing, 0.3f, 0, 0.9f, 0.5);
                a.steps(g, bar, "........o.......", Instrument::Snare, 0.22f, 0.0f, 0.0f, 1.0f);
                a.steps(g, bar + 1, "..-...-...-...-.", Instrument::HatClosed, 0.3f, 0.0f, 0.4f);
            }
        }
}

// Dawn, birds rise out of the lake, bars 62-70 and on: held chords swell and brighten, the
// arpeggio climbs, a quiet four-on-the-floor pulse joins, and a long riser grows. From 177.5 s
// the tempo decays towards a standstill: the arpeggio's notes spread out and stretch, until a
// single A major chord hangs, frozen, with high bells in its echo.
void writeRise(Arranger& a)
{
    Grid slow;
    slow.slowFrom = 71 * 4;
    slow.slowTau = 3.0;
    slow.stopAt = S::Frozen + 1.5;

    const std::vector<std::pair<const Chord*, int>> held = {{&Bbmaj7, 2}, {&C, 2}, {&Dm, 2}, {&Bb, 2}};
    double bar = 62;
    for (const auto& [chord, bars] : held) {
        a.padChord(*chord, slow.bar(bar), slow.bar(bar + bars), 0.6f + 0.03f * float(bar - 62), 1.5f);
        for (int i = 0; i < bars; ++i)
            a.arpeggio(slow, bar + i, 1, *chord, ArpClimbing, 0.4f + 0.03f * float(bar + i - 62), 0, 0.2f);
        bar += bars;
    }
    a.padChord(Asus4, slow.bar(70), S::Frozen, 0.85f, 1.5f);
    a.padChord(A, S::Frozen, S::Matrix + 0.3, 0.6f, 2.0f);
    // Past bar 71 the grid slows: the same figures keep going and stretch with it.
    for (int i = 0; i < 4; ++i)
        a.arpeggio(slow, 70 + i, 1, i == 0 ? Asus4 : A, ArpClimbing, 0.6f, 0, 0.4f);

    for (int i = 0; i < 8; ++i) {
        const double b = 66 + i;
        a.steps(slow, b, KickFour, Instrument::Kick, 0.5f + 0.04f * float(i), 0.0f, 0.0f, 0.0f);
        if (i >= 2)
            a.steps(slow, b, HatEighths, Instrument::HatClosed, 0.4f, 0.0f, 0.25f);
    }
    a.bassBar(slow, 66, Dm, BassHeld, 0.6f);
    a.bassBar(slow, 67, Dm, BassHeld, 0.6f);
    a.bassBar(slow, 68, Bb, BassHeld, 0.65f);
    a.bassBar(slow, 69, Bb, BassHeld, 0.65f);
    a.bassBar(slow, 70, A, BassHeld, 0.7f);
    a.bassBar(slow, 71, A, BassHeld, 0.7f);

    a.riser(163.0, S::Matrix, 0.5f, false, 45.0f);
    a.riser(181.0, S::Matrix, 0.25f, false, 57.0f);
    // Frozen: bells hang high over the held chord, their echoes doing the moving.
    a.note(Instrument::Bell, S::Frozen, 1.5, 81.0f, 0.3f, -0.5f);
    a.note(Instrument::Bell, S::Frozen + 1.6, 1.5, 88.0f, 0.25f, 0.5f);
    a.note(Instrument::Bell, S::Frozen + 3.1, 1.5, 85.0f, 0.22f, 0.0f);
}

// The glyph world, 16 bars of 2.3125 s: a bit-crushed square ostinato on a D pedal with a
// phrygian E flat, then a tight kick, struck metal on the off-beats, ticks and a low pulse.
// When the frozen flock breaks apart (bar 11) a second ostinato an octave up, claps and a
// riser push into the return.
void writeMatrix(Arranger& a)
{
    Grid g;
    g.start = S::Matrix;
    g.beatLength = (S::Reloaded - S::Matrix) / 64.0;
    // The ostinato's E flat is the phrygian colour: at home over E flat and B flat, a rub over D minor.
    const std::array<const Chord*, 4> loop = {&Dm, &Dm, &Eb, &Bb};
    const std::array<int, 16> ostinato = {50, 50, 62, 50, 57, 50, 62, 60, 50, 50, 62, 50, 53, 50, 63, 57};

    a.note(Instrument::Impact, S::Matrix, 0.1, 0.0f, 0.6f);
    a.setHumanise(0.0f);
    for (int bar = 0; bar < 16; ++bar) {
        const Chord& chord = *loop[size_t(bar % 4)];
        if (bar % 4 == 0 || bar % 4 == 2 || bar % 4 == 3)
            a.padChord(chord, g.bar(bar), g.bar(bar + (bar % 4 == 0 ? 2 : 1)), 0.45f, 0.4f);
        const bool breakup = bar >= 11;
        for (int step = 0; step < 16; ++step) {
            const double beat = 4.0 * bar + 0.25 * step;
            const float accent = step % 4 == 0 ? 1.0f : 0.7f;
            a.noteAt(g, beat, 0.12, Instrument::Chip, float(ostinato[size_t(step)]), 0.75f * accent,
                     step % 2 == 0 ? -0.2f : 0.2f);
            if (breakup)
                a.noteAt(g, beat, 0.1, Instrument::Chip, float(ostinato[size_t((step + 8) % 16)] + 12), 0.45f * accent,
                         step % 2 == 0 ? 0.5f : -0.5f);
        }
        a.steps(g, bar, "o-o-o-o-o-o-o-o-", Instrument::Tick, 0.35f, 0.0f, 0.3f);
        if (bar >= 4) {
            a.steps(g, bar, KickFour, Instrument::Kick, 0.95f, 0.0f, 0.0f, 1.0f);
            a.steps(g, bar, "..x...o...x...o.", Instrument::Metal, 0.55f, float(bar % 4 == 2 ? 1 : 0), -0.3f);
            a.steps(g, bar, "x-x-x-x-x-x-x-x-", Instrument::HatClosed, 0.3f, 0.0f, 0.2f);
            a.bassBar(g, bar, chord, "x.x.x.x.x.x.x.x.", 0.75f);
        }
        if (breakup && bar < 15)
            a.steps(g, bar, Backbeat, Instrument::Clap, 0.7f);
    }
    a.steps(g, 15, "o.o.o.o.oooooooo", Instrument::Snare, 0.75f, 0.0f, 0.05f);
    a.riser(S::Breakup + 4.0, S::Reloaded, 0.65f);
    a.setHumanise(0.1f);
}

// Colour returns, 12 bars at the first tempo: the full band again. The motif and its answer
// (now with the harmony) over the cycle, then the resolution: the motif's cell climbs over
// Bb and C and comes home to D major, landing on the downbeat where the painting appears.
void writeReloaded(Arranger& a, const Grid& g)
{
    a.note(Instrument::Impact, S::Reloaded, 0.1, 0.0f, 0.8f);
    const std::array<const Chord*, 4> home = {&Bb, &C, &D, &D};
    for (int round = 0; round < 3; ++round) {
        const double first = 4 * round;
        const auto& chords = round < 2 ? Cycle : home;
        padBars(a, g, first, {chords[0], chords[1], chords[2], chords[3]}, 0.6f, 0.3f);
        a.note(Instrument::Crash, g.bar(first), 0.1, 0.0f, 0.7f);
        for (int i = 0; i < 4; ++i) {
            const double bar = first + i;
            const Chord& chord = *chords[size_t(i)];
            const bool lastBar = round == 2 && i == 3;
            a.steps(g, bar, KickDrive, Instrument::Kick, 0.95f);
            a.steps(g, bar, lastBar ? "....x..........." : Backbeat, Instrument::Snare, 0.8f);
            a.steps(g, bar, Backbeat, Instrument::Clap, 0.5f, 0.0f, -0.15f);
            a.steps(g, bar, round == 0 ? HatSixteenths : HatDrive, Instrument::HatClosed, 0.55f, 0.0f, 0.25f);
            if (round > 0)
                a.steps(g, bar, HatOpenOffbeats, Instrument::HatOpen, 0.4f, 0.0f, -0.25f);
            a.bassBar(g, bar, chord, BassOctaves, 0.9f);
            a.arpeggio(g, bar, 1, chord, ArpRolling, 0.55f, 12);
        }
        const Phrase& line = round == 0 ? phrases::Motif : round == 1 ? phrases::Answer : phrases::Resolution;
        a.phrase(g, first, line, Instrument::Lead, 0.9f);
        if (round == 1)
            a.harmony(g, first, line, Instrument::Lead, 0.5f, -2, 0.3f);
        if (round == 2)
            a.phrase(g, first, line, Instrument::Bell, 0.4f, 12, -0.3f);
    }
    a.steps(g, 11, "........--oo-oox", Instrument::Snare, 0.8f);
}

// The painting, from bar 12 of the return: one last downbeat, then a D major chord with an
// added ninth held while the motif, now in major, is heard once more on the keys and its
// echoes, and an arpeggio that slows as the picture backs away. The master fades it out.
void writeFade(Arranger& a, const Grid& g)
{
    a.note(Instrument::Crash, S::Fade, 0.1, 0.0f, 0.7f);
    a.note(Instrument::Kick, S::Fade, 0.1, 0.0f, 0.9f);
    a.note(Instrument::Impact, S::Fade, 0.1, 0.0f, 0.6f);
    a.padChord(Dadd9, S::Fade, S::Fade + 20.0, 0.65f, 0.4f);
    a.note(Instrument::Bass, S::Fade, 6.0, 38.0f, 0.6f);

    const Phrase home = {{0.0, 1.5, 78}, {1.5, 0.5, 76}, {2.0, 1.0, 74}, {3.0, 1.0, 69},
                         {4.0, 1.5, 71}, {5.5, 0.5, 73}, {6.0, 2.0, 74}};
    a.phrase(g, 13, home, Instrument::Bell, 0.5f, 0, 0.0f, 1.0f);
    a.phrase(g, 13, home, Instrument::Bell, 0.25f, 12, 0.3f);

    Grid slowing = g;
    slowing.slowFrom = 4.0 * 14;
    slowing.slowTau = 9.0;
    slowing.stopAt = S::End - 4.0;
    a.arpeggio(slowing, 12, 6, Dadd9, ArpClimbing, 0.35f, 0, 0.8f, 0.5);
}

} // namespace

Score composeSoundtrack()
{
    Score score;
    score.length = S::End;
    automate(score);

    Arranger a(score, 0x71a5e7u);
    const Grid main;  // 96 bpm from music time 0
    Grid reloaded;
    reloaded.start = S::Reloaded;

    writeIntro(a, main);
    writeBeatEntry(a, main);
    writeTheme(a, main);
    writeClimax(a, main);
    writeBreakdown(a, main);
    writeRise(a);
    writeMatrix(a);
    writeReloaded(a, reloaded);
    writeFade(a, reloaded);

    score.sort();
    return score;
}

} // namespace music
