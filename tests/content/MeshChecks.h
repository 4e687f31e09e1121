#pragma once
// Geometric checks shared by the mesh and model tests: closure, winding, volume and distance
// to the surface, computed straight from a Mesh.
#include "content/models/Mesh.h"

#include <glm/geometric.hpp>

#include <algorithm>
#include <cmath>
#include <map>
#include <tuple>

namespace meshchecks {

// Signed volume by the divergence theorem: positive when a closed mesh winds outward.
inline double signedVolume(const Mesh& mesh)
{
    double volume = 0.0;
    for (size_t t = 0; t + 2 < mesh.indices.size(); t += 3) {
        const glm::dvec3 a(mesh.positions[mesh.indices[t]]);
        const glm::dvec3 b(mesh.positions[mesh.indices[t + 1]]);
        const glm::dvec3 c(mesh.positions[mesh.indices[t + 2]]);
        volume += glm::dot(a, glm::cross(b, c)) / 6.0;
    }
    return volume;
}

// Directed edges, with vertices welded by position, that have no partner running the other
// way: 0 for a closed surface whose triangles all wind the same way round.
inline int unmatchedEdges(const Mesh& mesh)
{
    using Key = std::tuple<long long, long long, long long>;
    std::map<Key, int> ids;
    auto id = [&](uint32_t i) {
        const glm::vec3 q = mesh.positions[i] * 1e5f;
        const Key key{std::llround(q.x), std::llround(q.y), std::llround(q.z)};
        return ids.emplace(key, int(ids.size())).first->second;
    };
    std::map<std::pair<int, int>, int> edges;
    for (size_t t = 0; t + 2 < mesh.indices.size(); t += 3) {
        const int v[3] = {id(mesh.indices[t]), id(mesh.indices[t + 1]), id(mesh.indices[t + 2])};
        for (int e = 0; e < 3; ++e)
            if (v[e] != v[(e + 1) % 3])
                ++edges[{v[e], v[(e + 1) % 3]}];
    }
    int unmatched = 0;
    for (const auto& [edge, count] : edges) {
        const auto back = edges.find({edge.second, edge.first});
        unmatched += std::abs(count - (back == edges.end() ? 0 : back->second));
    }
    return unmatched;
}

// The share of (non-degenerate) triangles whose winding agrees with their vertex normals:
// the face normal points the same way as the mean of the three vertex normals.
inline double windingAgreement(const Mesh& mesh)
{
    int counted = 0, agreeing = 0;
    for (size_t t = 0; t + 2 < mesh.indices.size(); t += 3) {
        const uint32_t a = mesh.indices[t], b = mesh.indices[t + 1], c = mesh.indices[t + 2];
        const glm::vec3 face = glm::cross(mesh.positions[b] - mesh.positions[a], mesh.positions[c] - mesh.positions[a]);
        if (glm::length(face) < 1e-10f)
            continue;
        ++counted;
        agreeing += glm::dot(face, mesh.normals[a] + mesh.normals[b] + mesh.normals[c]) > 0.0f;
    }
    return counted ? double(agreeing) / double(counted) : 0.0;
}

// The closest point of triangle abc to p (Ericson, Real-Time Collision Detection, 5.1.5).
inline glm::vec3 closestOnTriangle(glm::vec3 p, glm::vec3 a, glm::vec3 b, glm::vec3 c)
{
    const glm::vec3 ab = b - a, ac = c - a, ap = p - a;
    const float d1 = glm::dot(ab, ap), d2 = glm::dot(ac, ap);
    if (d1 <= 0.0f && d2 <= 0.0f)
        return a;
    const glm::vec3 bp = p - b;
    const float d3 = glm::dot(ab, bp), d4 = glm::dot(ac, bp);
    if (d3 >= 0.0f && d4 <= d3)
        return b;
    const float vc = d1 * d4 - d3 * d2;
    if (vc <= 0.0f && d1 >= 0.0f && d3 <= 0.0f)
        return a + ab * (d1 / (d1 - d3));
    const glm::vec3 cp = p - c;
    const float d5 = glm::dot(ab, cp), d6 = glm::dot(ac, cp);
    if (d6 >= 0.0f && d5 <= d6)
        return c;
    const float vb = d5 * d2 - d1 * d6;
    if (vb <= 0.0f && d2 >= 0.0f && d6 <= 0.0f)
        return a + ac * (d2 / (d2 - d6));
    const float va = d3 * d6 - d5 * d4;
    if (va <= 0.0f && (d4 - d3) >= 0.0f && (d5 - d6) >= 0.0f)
        return b + (c - b) * ((d4 - d3) / ((d4 - d3) + (d5 - d6)));
    const float denom = 1.0f / (va + vb + vc);
    return a + ab * (vb * denom) + ac * (vc * denom);
}

// The distance from p to the nearest point of the mesh's surface.
inline float distanceToSurface(const Mesh& mesh, glm::vec3 p)
{
    float best = 1e30f;
    for (size_t t = 0; t + 2 < mesh.indices.size(); t += 3) {
        const glm::vec3 q = closestOnTriangle(p, mesh.positions[mesh.indices[t]], mesh.positions[mesh.indices[t + 1]],
                                              mesh.positions[mesh.indices[t + 2]]);
        best = std::min(best, glm::distance(p, q));
    }
    return best;
}

// How far along the ray from `origin` in the unit direction `dir` it first meets the mesh
// (Moller-Trumbore, both sides of each triangle), or infinity when it never does.
inline float rayDistance(const Mesh& mesh, glm::vec3 origin, glm::vec3 dir)
{
    float best = INFINITY;
    for (size_t t = 0; t + 2 < mesh.indices.size(); t += 3) {
        const glm::vec3 a = mesh.positions[mesh.indices[t]];
        const glm::vec3 e1 = mesh.positions[mesh.indices[t + 1]] - a;
        const glm::vec3 e2 = mesh.positions[mesh.indices[t + 2]] - a;
        const glm::vec3 p = glm::cross(dir, e2);
        const float det = glm::dot(e1, p);
        if (std::abs(det) < 1e-12f)
            continue;
        const glm::vec3 s = origin - a;
        const float u = glm::dot(s, p) / det;
        if (u < 0.0f || u > 1.0f)
            continue;
        const glm::vec3 q = glm::cross(s, e1);
        const float v = glm::dot(dir, q) / det;
        if (v < 0.0f || u + v > 1.0f)
            continue;
        const float d = glm::dot(e2, q) / det;
        if (d > 0.0f)
            best = std::min(best, d);
    }
    return best;
}

} // namespace meshchecks
