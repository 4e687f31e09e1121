#include "content/splines/CameraSplines.h"

#include "content/splines/BirdSplines.h"
#include "content/splines/FilmPlaces.h"

#include <glm/geometric.hpp>
#include <glm/trigonometric.hpp>
#include <glm/vec2.hpp>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

namespace {

using glm::vec3;

// Where the camera is `time` seconds into its shot and the point it looks at.
struct CameraKey {
    float time;
    vec3 position;
    vec3 lookAt;
};

struct Shot {
    const char* name;
    float duration;  // seconds of the episode
    std::vector<CameraKey> keys;
};

// The camera path between keys: cubic Hermite curves whose tangents are the central
// differences of the neighbouring keys (one-sided at the ends), so the flight keeps its speed
// through a key instead of turning on the spot.
struct KeyPath {
    const std::vector<CameraKey>& keys;

    template <typename Field>
    vec3 at(float time, Field field) const
    {
        const size_t last = keys.size() - 1;
        size_t k = 0;
        while (k + 1 < last && keys[k + 1].time <= time)
            ++k;
        const CameraKey& a = keys[k];
        const CameraKey& b = keys[k + 1];
        const auto slope = [&](size_t i) {
            const size_t lo = i == 0 ? 0 : i - 1;
            const size_t hi = std::min(i + 1, last);
            return (field(keys[hi]) - field(keys[lo])) / (keys[hi].time - keys[lo].time);
        };
        const float span = b.time - a.time;
        const float s = std::clamp((time - a.time) / span, 0.0f, 1.0f);
        const float s2 = s * s, s3 = s2 * s;
        return (2 * s3 - 3 * s2 + 1) * field(a) + (s3 - 2 * s2 + s) * span * slope(k) + (-2 * s3 + 3 * s2) * field(b) +
               (s3 - s2) * span * slope(k + 1);
    }
};

// The camera's view direction for a yaw and pitch in radians.
vec3 viewDirection(float yaw, float pitch)
{
    return {std::cos(pitch) * std::sin(yaw), std::sin(pitch), std::cos(pitch) * std::cos(yaw)};
}

// Yaw and pitch in degrees of the direction from `from` to `to`, the inverse of viewDirection.
glm::vec2 yawPitch(vec3 from, vec3 to)
{
    const vec3 d = to - from;
    return {glm::degrees(std::atan2(d.x, d.z)), glm::degrees(std::atan2(d.y, std::hypot(d.x, d.z)))};
}

// One control point a second. The engine's knots are uniform, so control point i governs the
// curve around its Greville abscissa (the mean of knots i + 1 to i + 3); placing it on the key
// path at that moment makes the flight keep the keys' timing. Yaw is unwrapped so that the
// camera turns the short way between points.
SplinePath flight(const Shot& shot)
{
    const int segments = std::max(1, int(std::lround(shot.duration)));
    const int n = segments + 3;
    const auto knot = [&](int r) { return r < 4 ? 0.0f : r < n ? float(r - 3) / float(segments) : 1.0f; };
    const KeyPath keys{shot.keys};
    SplinePath path{std::string("Spline_Camera_") + shot.name, {}};
    float yaw = 0.0f;
    for (int i = 0; i < n; ++i) {
        const float time = (knot(i + 1) + knot(i + 2) + knot(i + 3)) / 3.0f * shot.duration;
        const vec3 position = keys.at(time, [](const CameraKey& k) { return k.position; });
        const vec3 lookAt = keys.at(time, [](const CameraKey& k) { return k.lookAt; });
        glm::vec2 angles = yawPitch(position, lookAt);
        if (i > 0)
            angles.x -= 360.0f * std::round((angles.x - yaw) / 360.0f);
        yaw = angles.x;
        SplineRecord p;
        p.position = position;
        p.rotation = vec3(0.0f, angles.x - 180.0f, angles.y);
        path.points.push_back(p);
    }
    return path;
}

// Seconds a bird takes along its flock's path: the curve times the scene gives the flocks.
constexpr float NestFlockCurveTime = 30.0f;
constexpr float LakeFlockCurveTime = 30.0f;
constexpr float ReloadedFlockCurveTime = 40.0f;

// A flock's place `seconds` after it first flew: where its leading bird is then.
vec3 flock(const SplinePath& path, float curveTime, float seconds)
{
    return path.at(std::clamp(seconds / curveTime, 0.0f, 1.0f)).position;
}

// Where a flight leaves the camera: the engine's last sample (t = 255/256) and a point straight
// ahead, so the next shot can start on exactly that view.
struct LastFrame {
    vec3 position;
    vec3 lookAt;
};

LastFrame lastFrame(const SplinePath& flight)
{
    const SplineRecord p = flight.at(255.0f / 256.0f);
    const vec3 direction = viewDirection(glm::radians(p.rotation.y + 180.0f), glm::radians(p.rotation.z));
    return {p.position, p.position + 30.0f * direction};
}

// Where the title view looks, far along its line of sight.
vec3 titleLookAt()
{
    return film::TitleTarget + 100.0f * viewDirection(film::TitleYaw, film::TitlePitch);
}

vec3 aroundStatue(float angleDegrees, float radius, float height)
{
    const float a = glm::radians(angleDegrees);
    return {film::Statue.x + radius * std::cos(a), height, film::Statue.z + radius * std::sin(a)};
}

// Episode 11: the title view tilts up and swoops down the west side of the island, past the
// statue, and comes round to face the nest.
Shot intro()
{
    const vec3 nest = film::NestBowl;
    return {"Intro", 10.0f, {
        {0.0f, film::TitleTarget, titleLookAt()},               // the title view
        {2.0f, {-12.0f, 96.0f, -76.0f}, {-3.0f, 3.0f, -5.0f}},  // tilting up, the whole island below
        {4.0f, {-42.0f, 62.0f, -58.0f}, {-5.0f, 5.0f, 10.0f}},  // down the west side, lake all round
        {6.0f, {-62.0f, 36.0f, -18.0f}, {5.0f, 6.0f, 8.0f}},    // low over the western shore
        {8.0f, {-36.0f, 25.0f, 4.0f}, nest},                    // past the statue, turning to the nest
        {10.0f, {-4.0f, 22.0f, -12.0f}, nest},                  // the nest on its pillar
    }};
}

// Episode 12: the birds pour out of the nest and wheel round the pillar; the camera rises to
// see the ring they make, then follows the stream to the statue, which catches fire.
Shot birdsNestOut(const LastFrame& from, const SplinePath& stream)
{
    const vec3 nest = film::NestBowl;
    const vec3 statue(film::Statue.x, 16.0f, film::Statue.z);  // plinth to raised hands in frame
    const auto birds = [&](float seconds) { return flock(stream, NestFlockCurveTime, seconds); };
    return {"BirdsNestOut", 40.0f, {
        {0.0f, from.position, from.lookAt},                            // the nest; the first birds leave
        {3.0f, {-5.0f, 23.0f, -11.0f}, nest + vec3(2.0f, 3.0f, 5.0f)},  // the stream streaks out
        {6.0f, {-10.0f, 30.0f, -6.0f}, vec3(16.0f, 24.0f, -34.0f)},    // pull back as the stream wheels east
        {10.0f, {-18.0f, 40.0f, 2.0f}, vec3(14.0f, 24.0f, -38.0f)},    // the ring round the pillar
        {14.0f, {-24.0f, 46.0f, 12.0f}, birds(10.0f)},                 // it comes round toward us
        {18.0f, {-28.0f, 42.0f, 18.0f}, birds(14.0f)},                 // turn after the stream
        {22.0f, {-24.0f, 34.0f, 24.0f}, birds(18.0f)},                 // down toward the statue
        {28.0f, aroundStatue(14.0f, 26.0f, 25.5f), statue},            // the birds circle its hands
        {36.0f, aroundStatue(19.0f, 22.5f, 21.5f), statue},            // they dive into the fire
        {40.0f, aroundStatue(20.0f, 22.0f, 21.0f), statue},            // the fire group starts to turn
    }};
}

// Episode 13: one slow turn round the statue; closer while the flocks close their hulls.
Shot birdsGotFire(const LastFrame& from)
{
    const vec3 flocks(film::Statue.x, 18.0f, film::Statue.z);
    const vec3 hulls(film::Statue.x, 19.5f, film::Statue.z);
    return {"BirdsGotFire", 50.0f, {
        {0.0f, from.position, from.lookAt},                   // the burning flocks take off
        {5.0f, aroundStatue(56.0f, 34.0f, 25.0f), flocks},    // back off as they spread
        {10.0f, aroundStatue(92.0f, 44.0f, 28.0f), flocks},   // wide loops round the statue
        {15.0f, aroundStatue(128.0f, 44.0f, 29.0f), flocks},
        {20.0f, aroundStatue(164.0f, 36.0f, 27.0f), hulls},   // the hulls close
        {25.0f, aroundStatue(200.0f, 31.0f, 25.0f), hulls},   // in close round the three rings
        {30.0f, aroundStatue(236.0f, 29.0f, 23.0f), hulls},
        {35.0f, aroundStatue(272.0f, 30.0f, 24.0f), hulls},
        {40.0f, aroundStatue(308.0f, 33.0f, 26.0f), flocks},  // and open again
        {45.0f, aroundStatue(344.0f, 36.0f, 27.0f), flocks},  // back off into the dusk
        {50.0f, aroundStatue(380.0f, 36.0f, 26.0f), flocks},  // night falls where it began
    }};
}

// Episode 14: the twenty-five lit birds leave the fires and glide over the grass past the nest;
// the camera follows and reaches the shore as they dive into the lake.
Shot birdsIntoLake(const LastFrame& from, const SplinePath& stream)
{
    const auto birds = [&](float seconds) { return flock(stream, LakeFlockCurveTime, seconds); };
    const vec3 nest = film::NestFires[0];
    const vec3 water = film::LakeLanding + vec3(0.0f, 1.0f, 0.0f);
    return {"BirdsIntoLake", 40.0f, {
        {0.0f, from.position, from.lookAt},                         // night at the statue
        {5.0f, {-12.0f, 21.0f, 30.0f}, glm::mix(birds(4.0f), film::HullCentre, 0.5f)},  // out of the fires
        {10.0f, {-8.0f, 15.0f, 20.0f}, birds(7.0f)},                // and glide down over the field
        {16.0f, {2.0f, 13.0f, 8.0f}, glm::mix(birds(12.0f), nest, 0.35f)},  // lights sweep the grass
        {22.0f, {14.0f, 12.0f, -4.0f}, glm::mix(birds(19.0f), nest, 0.4f)},  // past the nest's blue fires
        {28.0f, {24.0f, 17.0f, -24.0f}, birds(25.5f)},              // over the shore as they dive
        {34.0f, {50.0f, 6.0f, -52.0f}, water},                      // down to the water with the last
        {40.0f, {54.0f, 5.0f, -58.0f}, water},                      // the lake closes over them
    }};
}

// Episode 15: the flock climbs out of the lake in a helix; the camera circles it, rising with
// it, and when time stands still glides in through the frozen birds.
Shot birdsOutOfLake(const LastFrame& from)
{
    const vec3 axis = film::RisingAxis;
    const auto around = [&](float angleDegrees, float radius, float height) {
        const float a = glm::radians(angleDegrees);
        return vec3(axis.x + radius * std::cos(a), height, axis.z + radius * std::sin(a));
    };
    const auto column = [&](float height) { return vec3(axis.x, height, axis.z); };
    return {"BirdsOutOfLake", 34.0f, {
        {0.0f, from.position, from.lookAt},                    // the surface breaks
        {6.0f, around(140.0f, 48.0f, 9.0f), column(12.0f)},    // dawn: round the column as it grows
        {12.0f, around(162.0f, 55.0f, 17.0f), column(18.0f)},  // the helix climbs
        {18.0f, around(185.0f, 66.0f, 24.0f), column(27.0f)},  // up with its head, back to keep it whole
        {24.0f, around(208.0f, 76.0f, 30.0f), column(32.0f)},  // time slows
        {30.0f, around(228.0f, 78.0f, 36.0f), column(34.0f)},  // it stands still
        {34.0f, around(245.0f, 30.0f, 46.0f), column(45.0f)},  // glide in among the frozen birds
    }};
}

// Episode 16: the globe of birds hangs over the field; the camera circles it and pulls away
// when it breaks apart.
Shot whatIsTheMatrix()
{
    const vec3 centre = film::GlobeCentre;
    const auto around = [&](float angleDegrees, float radius, float height) {
        const float a = glm::radians(angleDegrees);
        return vec3(centre.x + radius * std::cos(a), height, centre.z + radius * std::sin(a));
    };
    return {"WhatIsTheMatrix", 37.0f, {
        {0.0f, around(-45.0f, 110.0f, 55.0f), centre},   // the globe hangs in the glyph rain
        {8.0f, around(-10.0f, 88.0f, 48.0f), centre},    // circle in toward it
        {16.0f, around(30.0f, 70.0f, 44.0f), centre},    // close to the shell
        {24.0f, around(70.0f, 75.0f, 46.0f), centre},    // on round it, easing out
        {26.0f, around(80.0f, 84.0f, 50.0f), centre},    // it breaks apart:
        {29.0f, around(92.0f, 140.0f, 60.0f), centre},   // back away from the burst
        {33.0f, around(105.0f, 220.0f, 75.0f), centre},  // as its birds stream out toward us
        {37.0f, around(115.0f, 290.0f, 90.0f), centre},
    }};
}

// Episode 17: colour comes back; the reloaded flock sweeps in from the south-east, low across
// the field, and the camera ends on the island whole.
Shot matrixReloaded(const SplinePath& stream)
{
    const auto birds = [&](float seconds) { return flock(stream, ReloadedFlockCurveTime, seconds); };
    return {"MatrixReloaded", 30.0f, {
        {0.0f, {30.0f, 14.0f, 0.0f}, birds(4.0f)},      // they come out of the south-eastern sky
        {8.0f, {28.0f, 15.0f, 2.0f}, birds(8.0f)},      // over the tree
        {13.0f, {22.0f, 18.0f, -4.0f}, birds(13.0f)},   // past us and across the field
        {18.0f, {10.0f, 26.0f, 14.0f}, birds(18.0f)},   // rise over the stream
        {24.0f, {-10.0f, 38.0f, 56.0f}, glm::mix(birds(24.0f), vec3(0.0f, 10.0f, -10.0f), 0.5f)},  // pull up and away
        {30.0f, {-22.0f, 48.0f, 80.0f}, {-5.0f, 12.0f, -15.0f}},  // the island whole
    }};
}

} // namespace

std::vector<SplinePath> cameraSplines()
{
    // From the title view to the rising flock the film is one flight: each of these shots
    // starts on the last frame of the one before.
    const std::vector<SplinePath> birds = birdSplines();
    std::vector<SplinePath> flights{flight(intro())};
    flights.push_back(flight(birdsNestOut(lastFrame(flights.back()), birds[0])));
    flights.push_back(flight(birdsGotFire(lastFrame(flights.back()))));
    flights.push_back(flight(birdsIntoLake(lastFrame(flights.back()), birds[4])));
    flights.push_back(flight(birdsOutOfLake(lastFrame(flights.back()))));
    flights.push_back(flight(whatIsTheMatrix()));
    flights.push_back(flight(matrixReloaded(birds[7])));
    return flights;
}

bool writeCameraSplines(const std::string& resourceDir)
{
    return writeSplinePaths(resourceDir, cameraSplines());
}
