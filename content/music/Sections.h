#pragma once
// Where the film's stretches fall in music time. The soundtrack starts when the demo reaches
// 12 s, so music time m plays at demo time m + 12; each constant below is a picture cut.
namespace music::sections {

constexpr double DemoOffset = 12.0;

constexpr double Intro = 0.0;        // title cards: a soft pad and the motif
constexpr double BeatEntry = 15.0;   // the intro flight: the beat enters
constexpr double Theme = 25.0;       // birds leave the nest: the main theme, building
constexpr double Climax = 65.0;      // burning birds: full drums, lead
constexpr double Breakdown = 115.0;  // into the lake at night: sparse, echoing
constexpr double Rise = 155.0;       // dawn, birds rise out of the lake: held chords, a long riser
constexpr double Slowing = 177.5;    // time slows (the bar line nearest the picture's 179)
constexpr double Frozen = 184.0;     // time stands almost still
constexpr double Matrix = 189.0;     // the glyph world: a new, mechanical pulse
constexpr double Breakup = 214.4;    // the frozen flock breaks apart (bar 11 of the pulse)
constexpr double Reloaded = 226.0;   // colour returns: the theme, resolved
constexpr double Fade = 256.0;       // the painting in the room: a long fade to silence
constexpr double End = 284.0;        // silence

} // namespace music::sections
