#pragma once
// One episode of the script: its length and the sun's colour and intensity at its start and end.
#include "app/math/Math.h"

#include <array>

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
