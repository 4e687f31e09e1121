#pragma once
// One episode of the script: its length and the sun's colour and intensity at its start and end.
#include "app/math/Math.h"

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

// The script of the film, 1268 seconds in all.
std::array<Episode, kEpisodeCount> filmEpisodes();

// Where each episode is shown and measured, in demo seconds: its middle, and the final room,
// which lasts 1000 s and changes only by the camera backing away, ten seconds in.
std::vector<double> episodeMiddles();
