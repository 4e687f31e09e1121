#include "content/splines/BirdSplines.h"

#include "content/splines/FilmPlaces.h"

#include <glm/geometric.hpp>
#include <glm/gtc/constants.hpp>
#include <glm/trigonometric.hpp>
#include <glm/vec2.hpp>

#include <cmath>
#include <initializer_list>
#include <vector>

namespace {

using glm::vec3;

struct Stop {
    vec3 position;
    float width;  // the corridor the flock spreads across
};

// A stop given round a vertical axis: `angle` degrees from the axis' +x direction toward +z,
// `radius` out from it, at world height `height`.
struct Polar {
    float angle;
    float radius;
    float height;
    float width;
};

SplineRecord pointAt(vec3 position, float width)
{
    SplineRecord p;
    p.position = position;
    p.scale = vec3(width);
    return p;
}

vec3 aroundAxis(vec3 axis, float angleDegrees, float radius, float height)
{
    const float a = glm::radians(angleDegrees);
    return {axis.x + radius * std::cos(a), height, axis.z + radius * std::sin(a)};
}

void addStops(SplinePath& path, std::initializer_list<Stop> stops)
{
    for (const Stop& s : stops)
        path.points.push_back(pointAt(s.position, s.width));
}

void addPolar(SplinePath& path, vec3 axis, std::initializer_list<Polar> stops)
{
    for (const Polar& s : stops)
        path.points.push_back(pointAt(aroundAxis(axis, s.angle, s.radius, s.height), s.width));
}

// The curve runs inside its control polygon: round a regular polygon whose corners are `step`
// radians apart it passes at (4 + 2 cos step) / 6 of their radius. Corners this much farther
// out put the curve on the intended circle.
float ringReach(float stepRadians)
{
    return 6.0f / (4.0f + 2.0f * std::cos(stepRadians));
}

float angleOf(vec3 from, vec3 to)
{
    return glm::degrees(std::atan2(to.z - from.z, to.x - from.x));
}

// Leaves the nest in a narrow stream, wheels once round the pillar, crosses the field to the
// statue and spirals down into the fires in its hands.
SplinePath nestOut()
{
    using film::NestPillar;
    using film::Statue;
    SplinePath path{"Spline_Bird_BirdsNestOut", {}};
    addStops(path, {{film::NestBowl, 1.0f}});  // in the bowl on top of the pillar
    addPolar(path, NestPillar, {
        {80.0f, 3.0f, 28.5f, 1.2f},     // lift clear of the rim
        {50.0f, 10.0f, 31.0f, 2.0f},    // stream out south-east
        {15.0f, 20.0f, 32.0f, 3.0f},
        {-25.0f, 27.0f, 31.0f, 4.0f},   // wheel round the pillar: east,
        {-68.0f, 30.0f, 29.0f, 5.0f},   // north over the shore,
        {-112.0f, 31.0f, 28.0f, 5.5f},
        {-155.0f, 31.0f, 28.5f, 6.0f},  // west,
        {-197.0f, 30.0f, 29.5f, 6.0f},
        {-237.0f, 28.0f, 30.0f, 6.0f},  // and back round to the south-west
    });
    addStops(path, {
        {{-9.0f, 29.0f, -6.0f}, 6.0f},    // peel off across the field toward the statue
        {{-21.0f, 28.0f, 4.0f}, 6.0f},
    });
    addPolar(path, Statue, {
        {-50.0f, 17.0f, 27.0f, 6.0f},   // reach the statue from the north-east
        {-105.0f, 12.5f, 26.0f, 5.5f},  // and circle it, sinking
        {-170.0f, 11.5f, 25.0f, 5.0f},
        {-235.0f, 11.0f, 24.0f, 5.0f},
        {-300.0f, 10.5f, 23.0f, 4.5f},
        {-365.0f, 9.5f, 22.5f, 4.0f},
        {-430.0f, 8.0f, 22.0f, 3.0f},
        {-495.0f, 6.0f, 21.0f, 2.0f},
    });
    addStops(path, {{film::HullCentre + vec3(0.0f, -0.5f, 0.0f), 1.0f}});  // into the fires
    return path;
}

// How one burning flock loops the statue before it closes round the fires.
struct BurningLoop {
    float turn;                    // +1 or -1: the sense it circles the statue in
    std::vector<Polar> wide;       // angles relative to its fire, in its sense
    vec3 ringCentre;
    vec3 ringNormal;
};

// The timeline carries the first two points round with the turning fire group, so the flock
// always starts in its flame. It loops the statue wide, then closes into a ring round the fire
// group that its stream (7 of the 40 seconds of the path) fills all the way round, and comes back
// toward its fire.
SplinePath burning(int fire, const BurningLoop& loop)
{
    using film::Statue;
    const vec3 flame = film::StatueFires[fire];
    const float start = angleOf(Statue, flame);
    SplinePath path{"Spline_Bird_BirdsGotFire" + std::to_string(fire), {}};
    path.points.push_back(pointAt(flame + vec3(0.0f, 0.8f, 0.0f), 1.0f));                    // catch fire in the flame
    path.points.push_back(pointAt(aroundAxis(Statue, start, 6.2f, flame.y + 2.0f), 1.5f));  // lift off it
    for (const Polar& s : loop.wide)
        path.points.push_back(pointAt(aroundAxis(Statue, start + loop.turn * s.angle, s.radius, s.height), s.width));

    // The ring, four corners to a turn, starting where the wide loop left off.
    const vec3 n = glm::normalize(loop.ringNormal);
    const vec3 reference = std::abs(n.y) > 0.9f ? vec3(1.0f, 0.0f, 0.0f) : vec3(0.0f, 1.0f, 0.0f);
    const vec3 e1 = glm::normalize(glm::cross(reference, n));
    const vec3 e2 = glm::cross(n, e1);
    const vec3 last = path.points.back().position - loop.ringCentre;
    const vec3 approach = path.points.back().position - path.points[path.points.size() - 2].position;
    const float a0 = std::atan2(glm::dot(last, e2), glm::dot(last, e1));
    // Round the ring the way the flock is already flying, so it does not double back.
    const float sense = glm::dot(-std::sin(a0) * e1 + std::cos(a0) * e2, approach) >= 0.0f ? 1.0f : -1.0f;
    constexpr float RingRadius = 6.5f;
    constexpr int Corners = 18;  // four and a half turns
    const float step = glm::radians(90.0f) * sense;
    const float reach = RingRadius * ringReach(step);
    for (int k = 1; k <= Corners; ++k) {
        const float a = a0 + step * float(k);
        path.points.push_back(pointAt(loop.ringCentre + reach * (std::cos(a) * e1 + std::sin(a) * e2), 2.0f));
    }
    path.points.push_back(pointAt(aroundAxis(Statue, start, 7.0f, flame.y + 3.0f), 2.0f));  // open out toward the fire
    path.points.push_back(pointAt(flame + vec3(0.0f, 1.5f, 0.0f), 1.2f));                   // back into it
    return path;
}

SplinePath gotFire0()
{
    return burning(0, {1.0f,
                       {
                           {40.0f, 8.0f, 21.0f, 1.5f},  // swing out into a high, wide loop
                           {100.0f, 12.0f, 24.0f, 1.5f},
                           {165.0f, 14.0f, 26.0f, 1.5f},
                           {230.0f, 13.0f, 23.0f, 1.5f},
                           {295.0f, 12.0f, 19.0f, 1.5f},  // sink round the far side
                           {360.0f, 10.0f, 16.0f, 1.5f},
                           {420.0f, 8.5f, 17.5f, 1.5f},
                       },
                       film::HullCentre + vec3(0.0f, -1.5f, 0.0f),  // a belt round the hands
                       vec3(0.0f, 1.0f, 0.0f)});
}

SplinePath gotFire1()
{
    return burning(1, {-1.0f,
                       {
                           {40.0f, 8.0f, 19.0f, 1.5f},  // the other way round, low first
                           {100.0f, 11.0f, 16.0f, 1.5f},
                           {165.0f, 13.0f, 15.0f, 1.5f},
                           {230.0f, 14.0f, 19.0f, 1.5f},
                           {295.0f, 12.0f, 24.0f, 1.5f},  // climb over the top
                           {360.0f, 10.0f, 27.0f, 1.5f},
                           {420.0f, 8.5f, 24.0f, 1.5f},
                       },
                       film::HullCentre,
                       vec3(std::sin(glm::radians(55.0f)), std::cos(glm::radians(55.0f)), 0.0f)});  // tilted east
}

SplinePath gotFire2()
{
    const float tilt = glm::radians(55.0f);
    const float azimuth = glm::radians(120.0f);
    return burning(2, {1.0f,
                       {
                           {40.0f, 9.0f, 20.0f, 1.5f},  // spiral outward
                           {100.0f, 14.0f, 22.0f, 1.5f},
                           {165.0f, 15.0f, 18.0f, 1.5f},  // the widest, lowest ring
                           {230.0f, 13.0f, 15.0f, 1.5f},
                           {295.0f, 11.0f, 18.0f, 1.5f},
                           {360.0f, 9.5f, 23.0f, 1.5f},  // and back in, climbing
                           {420.0f, 8.5f, 22.0f, 1.5f},
                       },
                       film::HullCentre,
                       vec3(std::sin(tilt) * std::cos(azimuth), std::cos(tilt), std::sin(tilt) * std::sin(azimuth))});
}

// Twenty-five burning birds break out of the statue's fires at night, glide low over the grass
// (their lights sweep it), pass the nest's pillar and dive into the lake.
SplinePath intoLake()
{
    const vec3 landing = film::LakeLanding;
    SplinePath path{"Spline_Bird_BirdsIntoLake", {}};
    addStops(path, {
        {film::HullCentre + vec3(0.0f, 1.0f, 0.0f), 1.5f},  // out of the heart of the fires
        {{-43.0f, 26.0f, 21.0f}, 2.0f},                      // up through the top
        {{-33.0f, 24.0f, 12.0f}, 2.5f},                      // bank away east
        {{-20.0f, 12.0f, 4.0f}, 2.5f},                       // glide down the slope
        {{-7.0f, 6.5f, -3.0f}, 2.0f},                        // low over the field, lights on the grass
        {{6.0f, 6.0f, -11.0f}, 2.0f},
        {{19.0f, 6.0f, -20.0f}, 2.0f},
        {{29.0f, 6.5f, -31.0f}, 2.0f},                       // past the pillar under the blue fires
        {{35.0f, 8.0f, -44.0f}, 2.5f},
        {{44.0f, 10.0f, -56.0f}, 2.5f},                      // out over the shore
        {{54.0f, 7.0f, -65.0f}, 2.5f},                       // and dive
        {landing + vec3(-4.0f, 3.0f, 3.6f), 2.0f},
        {landing + vec3(0.0f, -0.9f, 0.0f), 1.5f},           // into the lake, deep enough to take its light down too
    });
    return path;
}

// At dawn a flock breaks the surface where the fire went down and climbs in a widening helix
// round RisingAxis; when time stands still the helix hangs whole in the air.
SplinePath outOfLake()
{
    const vec3 axis = film::RisingAxis;
    const vec3 landing = film::LakeLanding;
    SplinePath path{"Spline_Bird_BirdsOutOfLake", {}};
    addStops(path, {{landing, 2.0f}});  // under the surface
    const float start = angleOf(axis, landing);
    const float startRadius = glm::length(glm::vec2(landing.x - axis.x, landing.z - axis.z));
    constexpr int Corners = 15;  // two and a half turns, six corners to a turn
    const float step = 60.0f;
    for (int k = 1; k <= Corners; ++k) {
        const float f = float(k) / float(Corners);
        const float radius = (startRadius + (18.0f - startRadius) * f) * ringReach(glm::radians(step));
        const float height = film::WaterHeight + 2.5f + 54.0f * std::pow(f, 0.9f);
        path.points.push_back(pointAt(aroundAxis(axis, start + step * float(k), radius, height), 3.0f + 4.0f * std::sqrt(f)));
    }
    addStops(path, {
        {{44.0f, 62.0f, -56.0f}, 7.0f},  // then on, high, toward the island
        {{14.0f, 64.0f, -28.0f}, 7.0f},
        {{-16.0f, 64.0f, -4.0f}, 6.0f},
    });
    return path;
}

// The "matrix" flock: a spiral from the bottom of a globe to its top that the hanging flock
// (the first 88 % of the path) covers like a shell; then up and away.
SplinePath whatIsTheMatrix()
{
    const vec3 centre = film::GlobeCentre;
    const float radius = film::GlobeRadius;
    constexpr float Turns = 6.0f;
    constexpr float Spacing = 15.0f;         // along the spiral between corners
    constexpr float MaxStep = glm::radians(60.0f);  // and never more than this round the axis
    SplinePath path{"Spline_Bird_WhatIsTheMatrix", {}};
    // Walk the spiral in fine steps of latitude; a corner falls every Spacing units or MaxStep.
    const float first = glm::radians(-80.0f);
    const float last = glm::radians(80.0f);
    const auto longitude = [&](float latitude) { return 2.0f * Turns * (latitude - first) * glm::pi<float>() / (last - first); };
    const auto onGlobe = [&](float latitude, float reach) {
        const float lon = longitude(latitude);
        return centre + radius * vec3(reach * std::cos(latitude) * std::cos(lon), std::sin(latitude),
                                      reach * std::cos(latitude) * std::sin(lon));
    };
    float lastLatitude = first;
    float travelled = 0.0f;
    vec3 previous = onGlobe(first, 1.0f);
    path.points.push_back(pointAt(previous, 5.0f));
    constexpr int Steps = 4000;
    for (int i = 1; i <= Steps; ++i) {
        const float latitude = first + (last - first) * float(i) / float(Steps);
        const vec3 here = onGlobe(latitude, 1.0f);
        travelled += glm::length(here - previous);
        previous = here;
        const float turned = longitude(latitude) - longitude(lastLatitude);
        if (travelled >= Spacing || turned >= MaxStep || i == Steps) {
            path.points.push_back(pointAt(onGlobe(latitude, ringReach(turned)), 8.0f));
            lastLatitude = latitude;
            travelled = 0.0f;
        }
    }
    // The hanging flock covers the first 88 % of the path. Point i of n governs the curve around
    // its Greville abscissa (i - 1) / (n - 3), so enough points out put the globe's last corner
    // just past that.
    const size_t globe = path.points.size();
    const size_t away = size_t(std::lround(float(globe - 2) / 0.89f)) + 3 - globe;
    const vec3 top = path.points.back().position;
    const vec3 outward = glm::normalize(vec3(0.65f, 0.3f, -0.7f));  // up and off to the north-east
    for (size_t k = 1; k <= away; ++k)
        path.points.push_back(pointAt(top + outward * (Spacing * float(k)), 7.0f - 2.0f * float(k) / float(away)));
    return path;
}

// The reloaded flock comes out of the south-eastern sky, sweeps low across the island past the
// tree and the statue, turns north over the western shore and leaves past the nest.
SplinePath matrixReloaded()
{
    SplinePath path{"Spline_Bird_MatrixReloaded", {}};
    addStops(path, {
        {{100.0f, 48.0f, 100.0f}, 4.0f},  // out of the south-eastern sky
        {{82.0f, 36.0f, 80.0f}, 5.0f},
        {{64.0f, 24.0f, 58.0f}, 6.0f},    // down over the shore
        {{46.0f, 15.0f, 33.0f}, 6.0f},    // past the tree
        {{24.0f, 12.5f, 16.0f}, 6.0f},    // low across the field
        {{2.0f, 12.5f, 5.0f}, 6.0f},
        {{-20.0f, 14.0f, -5.0f}, 6.0f},
        {{-40.0f, 18.0f, -18.0f}, 6.0f},  // north of the statue
        {{-54.0f, 23.0f, -36.0f}, 6.0f},  // out over the western shore, turning north
        {{-48.0f, 29.0f, -58.0f}, 6.0f},
        {{-28.0f, 34.0f, -76.0f}, 5.5f},
        {{2.0f, 39.0f, -88.0f}, 5.0f},    // past the nest, high
        {{36.0f, 45.0f, -98.0f}, 5.0f},
        {{70.0f, 52.0f, -110.0f}, 4.0f},  // and away to the north-east
    });
    return path;
}

} // namespace

std::vector<SplinePath> birdSplines()
{
    return {nestOut(), gotFire0(), gotFire1(), gotFire2(), intoLake(), outOfLake(), whatIsTheMatrix(), matrixReloaded()};
}

bool writeBirdSplines(const std::string& resourceDir)
{
    return writeSplinePaths(resourceDir, birdSplines());
}
