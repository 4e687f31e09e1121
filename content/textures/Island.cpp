#include "content/textures/Island.h"

#include "content/shared/Noise.h"

#include <glm/common.hpp>
#include <glm/geometric.hpp>

#include <algorithm>
#include <cmath>

namespace island {

namespace {

constexpr uint32_t CoastSeed = 0x15a1d001u;
constexpr uint32_t HillSeed = 0x15a1d002u;
constexpr uint32_t KnollSeed = 0x15a1d003u;
constexpr uint32_t LakeBedSeed = 0x15a1d004u;
constexpr uint32_t PathWarpSeed = 0x15a1d005u;
constexpr uint32_t PatchSeed = 0x15a1d006u;

// Inland, the ground bottoms out about this high, well above the water.
constexpr float ValleyFloor = 1.9f;

// The statue stands on a rise above the western shore; this gives the rise room.
constexpr glm::vec2 StatueRise(-43.0f, 24.0f);

glm::vec2 xz(glm::vec3 p)
{
    return {p.x, p.z};
}

// The coast, as a distance from the middle that wanders with the direction and reaches out
// round the statue's rise; always well inside the field, so its edges lie under water.
float coastRadius(glm::vec2 p)
{
    const float wander = 7.0f * fbm(p / 34.0f, 3, CoastSeed);
    const float rise = 12.0f * std::exp(-glm::dot(p - StatueRise, p - StatueRise) / (26.0f * 26.0f));
    return std::min(66.0f + wander + rise, 75.0f);
}

// Rolling hills before the coast and the landmarks shape them.
float hills(glm::vec2 p)
{
    const float broad = fbm(p / 48.0f, 3, HillSeed, 0.45f);
    const float knolls = fbm(p / 21.0f, 2, KnollSeed);
    const float rise = 2.2f * std::exp(-glm::dot(p - StatueRise, p - StatueRise) / (22.0f * 22.0f));
    // A soft floor (softplus) keeps the valleys well above the water without flat-bottoming them.
    const float raw = 3.2f + 4.4f * broad + 0.8f * knolls + rise - ValleyFloor;
    return ValleyFloor + std::log1p(std::exp(1.5f * raw)) / 1.5f;
}

// Chaikin's corner cutting: a few rounds turn the waypoints into a smooth path.
std::vector<glm::vec2> smoothed(std::vector<glm::vec2> points, int rounds)
{
    for (int r = 0; r < rounds; ++r) {
        std::vector<glm::vec2> next{points.front()};
        for (size_t i = 0; i + 1 < points.size(); ++i) {
            next.push_back(glm::mix(points[i], points[i + 1], 0.25f));
            next.push_back(glm::mix(points[i], points[i + 1], 0.75f));
        }
        next.push_back(points.back());
        points = std::move(next);
    }
    return points;
}

struct Path {
    std::vector<glm::vec2> points;
    glm::vec2 lo, hi;  // bounding box of the points
};

Path makePath(const std::vector<glm::vec2>& waypoints)
{
    Path path{smoothed(waypoints, 3), waypoints.front(), waypoints.front()};
    for (const glm::vec2& q : path.points) {
        path.lo = glm::min(path.lo, q);
        path.hi = glm::max(path.hi, q);
    }
    return path;
}

// Footpaths: from the statue down to the nest, a branch off to the tree, and one from the
// nest to the southern shore.
const std::vector<Path>& paths()
{
    static const std::vector<Path> all = [] {
        const glm::vec2 nest = xz(landmarks()[0].base);
        const glm::vec2 statue = xz(landmarks()[1].base);
        const glm::vec2 tree = xz(landmarks()[2].base);
        const glm::vec2 fork(-9.0f, -8.0f);
        return std::vector<Path>{
            makePath({statue, {-36.0f, 16.0f}, {-22.0f, 6.0f}, fork, {2.0f, -22.0f}, nest}),
            makePath({fork, {0.0f, 8.0f}, {14.0f, 20.0f}, {24.0f, 34.0f}, tree}),
            makePath({nest, {20.0f, -50.0f}, {19.0f, -60.0f}, {24.0f, -72.0f}}),
        };
    }();
    return all;
}

float distanceToPath(glm::vec2 p, const Path& path)
{
    // Most of the island is far from any path: the box gives a lower bound without the walk.
    const float outside = glm::length(glm::max(glm::max(path.lo - p, p - path.hi), glm::vec2(0.0f)));
    if (outside > 3.0f)
        return outside;
    float best = 1e9f;
    for (size_t i = 0; i + 1 < path.points.size(); ++i) {
        const glm::vec2 a = path.points[i];
        const glm::vec2 ba = path.points[i + 1] - a;
        const float t = glm::clamp(glm::dot(p - a, ba) / glm::dot(ba, ba), 0.0f, 1.0f);
        best = std::min(best, glm::length(p - a - ba * t));
    }
    return best;
}

}  // namespace

const std::vector<Landmark>& landmarks()
{
    // Footprints: the pillar's roots spread about 5.9 units, the statue's plinth 4.35, the trunk about 1.5.
    static const std::vector<Landmark> all{
        {{14.4937f, 2.1922f, -38.6797f}, 7.0f, 19.0f, 2.6f},
        {{-45.0f, 5.6f, 26.0f}, 8.0f, 22.0f, 4.8f},
        {{32.9469f, 2.6341f, 43.0515f}, 6.0f, 17.0f, 1.6f},
    };
    return all;
}

float height(glm::vec2 p)
{
    const float d = glm::length(p) / coastRadius(p);
    const float land = 1.0f - glm::smoothstep(0.68f, 1.0f, d);
    const float lakeBed = 0.35f + 0.2f * fbm(p / 21.0f, 2, LakeBedSeed);
    float h = glm::mix(lakeBed, hills(p), land);
    for (const Landmark& l : landmarks()) {
        const float w = 1.0f - glm::smoothstep(l.flatRadius, l.blendRadius, glm::length(p - xz(l.base)));
        h = glm::mix(h, l.base.y, w);
    }
    return h;
}

float bareness(glm::vec2 p)
{
    // The paths wander a little off their smooth lines and fade in and out along their length.
    const glm::vec2 warp(fbm(p / 19.0f, 2, PathWarpSeed), fbm(p / 19.0f + glm::vec2(37.0f, 11.0f), 2, PathWarpSeed));
    const glm::vec2 q = p + 3.5f * warp;
    float path = 1e9f;
    for (const Path& line : paths())
        path = std::min(path, distanceToPath(q, line));
    const float wear = 0.8f + 0.2f * warp.x;
    float bare = wear * (1.0f - glm::smoothstep(0.8f, 2.1f, path));

    // Trodden ground round each landmark's foot, with a ragged edge.
    for (const Landmark& l : landmarks()) {
        const float r = glm::length(p - xz(l.base)) + 2.0f * warp.y;
        bare = std::max(bare, 0.85f * (1.0f - glm::smoothstep(l.footRadius + 0.3f, l.footRadius + 2.6f, r)));
    }
    const float patch = glm::smoothstep(0.26f, 0.5f, fbm(p / 16.0f, 3, PatchSeed));
    return glm::clamp(std::max(bare, 0.8f * patch), 0.0f, 1.0f);
}

glm::vec2 texelToWorld(int column, int row, int size)
{
    const float step = (FieldMax - FieldMin) / float(size - 1);
    return {FieldMin + step * float(column), FieldMin + step * float(row)};
}

FieldGrid::FieldGrid(int size, float (*function)(glm::vec2)) : n(size), values(size_t(size) * size_t(size))
{
    for (int row = 0; row < n; ++row)
        for (int column = 0; column < n; ++column)
            values[size_t(row) * size_t(n) + size_t(column)] = function(texelToWorld(column, row, n));
}

float FieldGrid::texel(int column, int row) const
{
    return values[size_t(glm::clamp(row, 0, n - 1)) * size_t(n) + size_t(glm::clamp(column, 0, n - 1))];
}

float FieldGrid::operator()(glm::vec2 p) const
{
    const glm::vec2 s = glm::clamp((p - FieldMin) / (FieldMax - FieldMin), 0.0f, 1.0f) * float(n - 1);
    const int c = std::min(int(s.x), n - 2);
    const int r = std::min(int(s.y), n - 2);
    const glm::vec2 f = s - glm::vec2(float(c), float(r));
    const float lower = glm::mix(texel(c, r), texel(c + 1, r), f.x);
    const float upper = glm::mix(texel(c, r + 1), texel(c + 1, r + 1), f.x);
    return glm::mix(lower, upper, f.y);
}

const FieldGrid& heightGrid()
{
    static const FieldGrid grid(MapSize, height);
    return grid;
}

const FieldGrid& barenessGrid()
{
    static const FieldGrid grid(MapSize, bareness);
    return grid;
}

}  // namespace island
