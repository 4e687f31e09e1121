#pragma once
// One episode of the script: its length and the sun's colour and intensity at its start and end.
#include "base/math/Math.h"

#include <array>
#include <vector>

struct Episode {
    float duration;
    vec3 colorFrom;
    vec3 colorTo;
    float intensityFrom;
    float intensityTo;
};

constexpr int kEpisodeCount = 19;

// The episodes by what they show; the values are their places in the script (and what the
// overlay and the recorder print).
namespace script {
enum : int {
    TitleGrows = 0,
    TitleHolds = 1,
    TitleSinks = 2,
    SubtitleGrows = 3,
    SubtitleHolds = 4,
    SubtitleSinks = 5,
    ThirdCard = 6,  // the music starts
    FourthCard = 7,
    FifthCard = 8,
    FifthCardHolds = 9,
    TitlesFade = 10,
    IntroFlight = 11,
    BirdsLeaveTheNest = 12,
    BurningFlocks = 13,
    IntoTheLake = 14,
    OutOfTheLake = 15,
    MatrixFlock = 16,
    MatrixReloaded = 17,
    PictureRoom = 18,
};
}

// The script of the film, 1268 seconds in all.
std::array<Episode, kEpisodeCount> filmEpisodes();

// Where each episode is shown and measured, in demo seconds: its middle, and the final room,
// which lasts 1000 s and changes only by the camera backing away, ten seconds in.
std::vector<double> episodeMiddles();
