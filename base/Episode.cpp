#include "base/Episode.h"

std::array<Episode, kEpisodeCount> filmEpisodes()
{
    const vec3 white(1.0f);
    const vec3 orange(1.0f, 0.7f, 0.0f);
    return {{
        {2, white, white, 0, 1},    // 0 title card grows out of the dark
        {3, white, white, 1, 1},    // 1 holds
        {2, white, white, 1, 0},    // 2 sinks
        {2, white, white, 0, 1},    // 3 second card
        {1, white, white, 1, 1},    // 4
        {2, white, white, 1, 0},    // 5
        {3, white, white, 0, 1},    // 6 third card, the music starts
        {3, white, white, 1, 1},    // 7 fourth card
        {3, white, white, 1, 1},    // 8 fifth card
        {3, white, white, 1, 1},    // 9
        {3, white, white, 1, 0},    // 10
        {10, white, white, 0, 1},   // 11 the intro flight
        {40, white, orange, 1, 0.8f},                                              // 12 birds leave the nest
        {50, orange, vec3(1.0f, 1.0f, 0.5f), 0.8f, 0},                             // 13 burning birds, sunset
        {40, vec3(0.3f, 0.3f, 0.6f), vec3(0.0f, 0.0f, 0.8f), 0, 0.4f},             // 14 into the lake at night
        {34, vec3(0.0f, 0.0f, 0.8f), white, 0.4f, 1},                              // 15 dawn, time slows
        {37, white, white, 1, 1},                                                  // 16 the matrix flock
        {30, white, white, 0.8f, 1},                                               // 17 reloaded
        {1000, white, vec3(0.0f), 1, 0.1f},                                        // 18 the final room
    }};
}

std::vector<double> episodeMiddles()
{
    const std::array<Episode, kEpisodeCount> episodes = filmEpisodes();
    std::vector<double> middles;
    double start = 0.0;
    for (size_t e = 0; e < episodes.size(); ++e) {
        const double duration = episodes[e].duration;
        middles.push_back(start + (e + 1 == episodes.size() ? 10.0 : 0.5 * duration));
        start += duration;
    }
    return middles;
}
