#include "content/splines/CameraSplines.h"

#include "content/splines/BirdSplines.h"
#include "content/splines/FilmPlaces.h"

#include <glm/geometric.hpp>
#include <glm/trigonometric.hpp>
#include <glm/vec2.hpp>

#include <algorithm>
#include <array>
#include <cmath>
#include <functional>
#include <initializer_list>
#include <utility>
#include <optional>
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

// How the camera moves through a shot's first or last key, in units a second. Unset, the path
// takes the difference to the neighbouring key; a join or an ending sets it (see joinShots).
struct EndSlopes {
    std::optional<vec3> position;
    std::optional<vec3> lookAt;
};

struct Shot {
    const char* name;
    float duration;  // seconds of the episode
    std::vector<CameraKey> keys;
    EndSlopes first{};
    EndSlopes last{};
};

// The camera path between keys: cubic Hermite curves whose tangents are the central
// differences of the neighbouring keys (one-sided at the ends unless the shot sets them), so
// the flight keeps its speed through a key instead of turning on the spot.
struct KeyPath {
    const Shot& shot;

    vec3 slope(size_t i, vec3 CameraKey::*field, std::optional<vec3> EndSlopes::*end) const
    {
        const std::vector<CameraKey>& keys = shot.keys;
        const size_t last = keys.size() - 1;
        if (i == 0 && shot.first.*end)
            return *(shot.first.*end);
        if (i == last && shot.last.*end)
            return *(shot.last.*end);
        const size_t lo = i == 0 ? 0 : i - 1;
        const size_t hi = std::min(i + 1, last);
        return (keys[hi].*field - keys[lo].*field) / (keys[hi].time - keys[lo].time);
    }

    vec3 at(float time, vec3 CameraKey::*field, std::optional<vec3> EndSlopes::*end) const
    {
        const std::vector<CameraKey>& keys = shot.keys;
        const size_t last = keys.size() - 1;
        size_t k = 0;
        while (k + 1 < last && keys[k + 1].time <= time)
            ++k;
        const CameraKey& a = keys[k];
        const CameraKey& b = keys[k + 1];
        const float span = b.time - a.time;
        const float s = std::clamp((time - a.time) / span, 0.0f, 1.0f);
        const float s2 = s * s, s3 = s2 * s;
        return (2 * s3 - 3 * s2 + 1) * a.*field + (s3 - 2 * s2 + s) * span * slope(k, field, end) +
               (-2 * s3 + 3 * s2) * b.*field + (s3 - s2) * span * slope(k + 1, field, end);
    }
    vec3 position(float time) const { return at(time, &CameraKey::position, &EndSlopes::position); }
    vec3 lookAt(float time) const { return at(time, &CameraKey::lookAt, &EndSlopes::lookAt); }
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

// The weights of a curve's n control points at u, with the engine's knots and basis.
std::vector<double> controlWeights(size_t n, float u)
{
    SplinePath unit{"", std::vector<SplineRecord>(n)};
    std::vector<double> weights(n);
    for (size_t j = 0; j < n; ++j) {
        unit.points[j].position.x = 1.0f;
        weights[j] = unit.at(u).position.x;
        unit.points[j].position.x = 0.0f;
    }
    return weights;
}

// Solves rows * x = values for x by Gaussian elimination with partial pivoting; values has
// one column for each of the five fields of a camera point.
using Fields = std::array<double, 5>;
std::vector<Fields> solve(std::vector<std::vector<double>> rows, std::vector<Fields> values)
{
    const size_t n = rows.size();
    for (size_t c = 0; c < n; ++c) {
        size_t pivot = c;
        for (size_t r = c + 1; r < n; ++r)
            if (std::abs(rows[r][c]) > std::abs(rows[pivot][c]))
                pivot = r;
        std::swap(rows[c], rows[pivot]);
        std::swap(values[c], values[pivot]);
        for (size_t r = c + 1; r < n; ++r) {
            const double f = rows[r][c] / rows[c][c];
            for (size_t k = c; k < n; ++k)
                rows[r][k] -= f * rows[c][k];
            for (size_t k = 0; k < 5; ++k)
                values[r][k] -= f * values[c][k];
        }
    }
    std::vector<Fields> x(n);
    for (size_t c = n; c-- > 0;) {
        Fields v = values[c];
        for (size_t k = c + 1; k < n; ++k)
            for (size_t f = 0; f < 5; ++f)
                v[f] -= rows[c][k] * x[k][f];
        for (size_t f = 0; f < 5; ++f)
            x[c][f] = v[f] / rows[c][c];
    }
    return x;
}

// One span of curve a second. The engine's curve does not pass through its control points, so
// they are solved for: the flight goes through the key path's place and view at every whole
// second and at its last key, and leaves its start and reaches its last key with the key
// path's own motion there, so the eased ends and the joins keep the timing they were given.
// (A shot that comes to rest before its end has its last key there.) Yaw is unwrapped so that
// the camera turns the short way between points.
SplinePath flight(const Shot& shot)
{
    const int segments = std::max(1, int(std::lround(shot.duration)));
    const size_t n = size_t(segments) + 3;
    const float end = shot.keys.back().time;
    const KeyPath keys{shot};
    float yaw = yawPitch(keys.position(0.0f), keys.lookAt(0.0f)).x;
    const auto fields = [&](float time) {
        const vec3 position = keys.position(time);
        glm::vec2 angles = yawPitch(position, keys.lookAt(time));
        angles.x -= 360.0f * std::round((angles.x - yaw) / 360.0f);
        yaw = angles.x;
        return Fields{position.x, position.y, position.z, angles.x - 180.0f, angles.y};
    };
    std::vector<std::vector<double>> rows;
    std::vector<Fields> values;
    // One row: a weighted sum of the curve at some moments equals the key path's.
    const auto matching = [&](std::initializer_list<std::pair<float, double>> terms) {
        std::vector<double> row(n, 0.0);
        Fields value{};
        float yawAfter = yaw;  // unwrapping goes on from the row's first moment
        bool first = true;
        for (const auto& [time, weight] : terms) {
            const float yawThen = yaw;
            const Fields f = fields(time);
            if (first)
                yawAfter = yaw;
            first = false;
            yaw = yawThen;
            const std::vector<double> w = controlWeights(n, time / shot.duration);
            for (size_t j = 0; j < n; ++j)
                row[j] += weight * w[j];
            for (size_t k = 0; k < 5; ++k)
                value[k] += weight * f[k];
        }
        yaw = yawAfter;
        rows.push_back(row);
        values.push_back(value);
    };
    const float step = 1e-3f * shot.duration;
    matching({{step, 1.0}, {0.0f, -1.0}});  // the motion at the start
    // A shot that comes to rest before its end has the last span of the curve to itself, in
    // place of the last whole second: the curve stops there without bending, so that it eases
    // in and overshoots nothing after it.
    const bool rests = end < shot.duration;
    for (int j = 0; float(j) < end - (rests ? 1.0f : 0.5f); ++j)
        matching({{float(j), 1.0}});
    matching({{end, 1.0}});
    matching({{end, 1.0}, {end - step, -1.0}});  // the motion at the end
    if (rests) {
        const float bend = 2e-2f;
        matching({{end, 1.0}, {end - bend, -2.0}, {end - 2.0f * bend, 1.0}});
        values.back() = Fields{};
    }
    SplinePath path{std::string("Spline_Camera_") + shot.name, {}};
    for (const Fields& x : solve(rows, values)) {
        SplineRecord p;
        p.position = vec3(float(x[0]), float(x[1]), float(x[2]));
        p.rotation = vec3(0.0f, float(x[3]), float(x[4]));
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

// How the eye and the look-at point move through one of a shot's keys, and how far apart they
// are there.
struct KeyMotion {
    vec3 eye;
    vec3 lookAt;
    float distance;
};

KeyMotion motionThrough(const Shot& shot, size_t key)
{
    const KeyPath path{shot};
    const CameraKey& k = shot.keys[key];
    return {path.slope(key, &CameraKey::position, &EndSlopes::position),
            path.slope(key, &CameraKey::lookAt, &EndSlopes::lookAt), glm::length(k.lookAt - k.position)};
}

vec3 across(vec3 v, vec3 direction)
{
    return v - glm::dot(v, direction) * direction;
}

// Where one flight hands the camera to the next, both pass through the join with the slower of
// their own motions (the eye's speed and the view's turn), so neither jumps at the change of
// episode. The slower join also lets the engine's still last 1/256 of a shot pass unseen.
void joinShots(Shot& from, Shot& to)
{
    const KeyMotion a = motionThrough(from, from.keys.size() - 1);
    const KeyMotion b = motionThrough(to, 0);
    const CameraKey& end = from.keys.back();
    const vec3 direction = glm::normalize(end.lookAt - end.position);
    // The eye goes on at the slower speed, along the bisector of the two headings, so that
    // neither flight has to hook round into the other's.
    const auto heading = [](vec3 v) { return glm::length(v) > 1e-4f ? glm::normalize(v) : vec3(0.0f); };
    const vec3 bisector = heading(heading(a.eye) + heading(b.eye));
    const vec3 eye = std::min(glm::length(a.eye), glm::length(b.eye)) * bisector;
    // Each shot's turn with the eye moving so: the look-at point's motion across the view, per
    // unit of its distance.
    const vec3 turnA = across(a.lookAt - eye, direction) / a.distance;
    const vec3 turnB = across(b.lookAt - eye, direction) / b.distance;
    const vec3 turn = glm::length(turnA) < glm::length(turnB) ? turnA : turnB;
    const auto through = [&](const CameraKey& key) {
        return EndSlopes{eye, eye + turn * glm::length(key.lookAt - key.position)};
    };
    from.last = through(end);
    to.first = through(to.keys.front());
}

// A shot that ends on a cut eases to rest on its last view and stays there over its last
// 2/256: the engine holds the flight's last sample over the last 1/256 and moves between its
// samples at an even pace, so resting any later makes the held frames a stall after a glide.
Shot comingToRest(Shot shot)
{
    for (CameraKey& key : shot.keys)
        key.time *= 254.0f / 256.0f;
    shot.last = {vec3(0.0f), vec3(0.0f)};
    return shot;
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
        {8.0f, {-28.0f, 24.0f, -1.0f}, nest},                   // past the statue, turning to the nest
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
    // starts on the last frame of the one before and carries on its motion.
    const std::vector<SplinePath> birds = birdSplines();
    const std::function<Shot(const LastFrame&)> handedOver[] = {
        [&](const LastFrame& from) { return birdsNestOut(from, birds[0]); },
        birdsGotFire,
        [&](const LastFrame& from) { return birdsIntoLake(from, birds[4]); },
        birdsOutOfLake,
    };
    std::vector<SplinePath> flights;
    Shot shot = intro();
    for (const auto& next : handedOver) {
        Shot following = next(lastFrame(flight(shot)));
        joinShots(shot, following);
        flights.push_back(flight(shot));
        // Started again on the view that the joined flight now leaves.
        const EndSlopes joined = following.first;
        following = next(lastFrame(flights.back()));
        following.first = joined;
        shot = following;
    }
    flights.push_back(flight(comingToRest(shot)));
    flights.push_back(flight(comingToRest(whatIsTheMatrix())));
    flights.push_back(flight(comingToRest(matrixReloaded(birds[7]))));
    return flights;
}

bool writeCameraSplines(const std::string& resourceDir)
{
    return writeSplinePaths(resourceDir, cameraSplines());
}
