/*
 * Stores triangle meshes as parallel vertex arrays plus an index list, and builds boxes, surfaces
 * of revolution and swept tubes into them. The generators go through addVertex() and
 * addTriangle(), using the returned index to connect vertices. Spheres and cylinders are just
 * profiles handed to makeLathe(), while makeTube() carries its own moving frame along a path.
 * Finished parts can be moved with transform(), joined with merge() and given new shared normals
 * by computeSmoothNormals().
 */
#include "content/models/Mesh.h"

#include <glm/geometric.hpp>
#include <glm/gtc/matrix_inverse.hpp>
#include <glm/mat3x3.hpp>

#include <cassert>
#include <cmath>
#include <map>
#include <tuple>

namespace {

constexpr float Pi = 3.14159265358979f;

glm::vec3 safeNormalize(glm::vec3 v, glm::vec3 fallback)
{
    // Dividing by a length near zero would put NaN or huge values into the mesh, so such vectors
    // yield the fallback as it stands.
    const float len = glm::length(v);
    return len > 1e-12f ? v / len : fallback;
}

// Any unit vector at a right angle to the unit vector t.
glm::vec3 perpendicular(glm::vec3 t)
{
    // The helper axis must not be nearly parallel to t, or the cross product shrinks toward zero
    // and can't be normalised; from |t.y| = 0.9 on, x replaces y.
    const glm::vec3 other = std::abs(t.y) < 0.9f ? glm::vec3(0.0f, 1.0f, 0.0f) : glm::vec3(1.0f, 0.0f, 0.0f);
    return glm::normalize(glm::cross(other, t));
}

} // namespace

uint32_t Mesh::addVertex(glm::vec3 position, glm::vec3 normal, glm::vec2 uv)
{
    // The three arrays must grow together, since one index addresses all of them.
    positions.push_back(position);
    normals.push_back(normal);
    uvs.push_back(uv);
    return uint32_t(positions.size() - 1);
}

void Mesh::addTriangle(uint32_t a, uint32_t b, uint32_t c)
{
    assert(a < positions.size() && b < positions.size() && c < positions.size() &&
           "Mesh::addTriangle(): index out of range");
    indices.push_back(a);
    indices.push_back(b);
    indices.push_back(c);
}

void Mesh::append(const Mesh& other)
{
    // Taken before the insertions: if this mesh holds 24 vertices, index 0 of the other becomes
    // 24.
    const uint32_t base = uint32_t(positions.size());
    positions.insert(positions.end(), other.positions.begin(), other.positions.end());
    normals.insert(normals.end(), other.normals.begin(), other.normals.end());
    uvs.insert(uvs.end(), other.uvs.begin(), other.uvs.end());
    for (uint32_t i : other.indices)
        indices.push_back(base + i);
}

void Mesh::transform(const glm::mat4& matrix)
{
    // Keeps normals at right angles to the surface under uneven scaling: stretching x by 2 turns
    // the direction (1, 1, 0) into (0.5, 1, 0). The 3x3 part must be invertible, so no axis may be
    // scaled to 0.
    const glm::mat3 normalMatrix = glm::inverseTranspose(glm::mat3(matrix));
    for (glm::vec3& p : positions)
        p = glm::vec3(matrix * glm::vec4(p, 1.0f));
    for (glm::vec3& n : normals)
        n = safeNormalize(normalMatrix * n, n);
    // A negative determinant means the matrix mirrors, as scaling x by -1 does. Swapping two
    // corners of each triangle turns its front outward again.
    if (glm::determinant(glm::mat3(matrix)) < 0.0f)
        for (size_t t = 0; t + 2 < indices.size(); t += 3)
            std::swap(indices[t + 1], indices[t + 2]);
}

Mesh merge(const std::vector<Mesh>& parts)
{
    Mesh out;
    for (const Mesh& part : parts)
        out.append(part);
    return out;
}

void computeSmoothNormals(Mesh& mesh, float weld)
{
    // Vertices are grouped by their position rounded to the weld grid; an ordered map keeps the
    // summation order, and so the result, the same on every run.
    using Key = std::tuple<long long, long long, long long>;
    std::map<Key, uint32_t> groupOf;
    std::vector<uint32_t> group(mesh.vertexCount());
    for (size_t i = 0; i < mesh.vertexCount(); ++i) {
        const glm::vec3 q = mesh.positions[i] / weld;
        const Key key{std::llround(q.x), std::llround(q.y), std::llround(q.z)};
        // emplace() inserts only a new key and otherwise returns the existing entry, so groups are
        // numbered 0, 1, 2 in order of first appearance.
        group[i] = groupOf.emplace(key, uint32_t(groupOf.size())).first->second;
    }
    std::vector<glm::vec3> sum(groupOf.size(), glm::vec3(0.0f));
    for (size_t t = 0; t + 2 < mesh.indices.size(); t += 3) {
        const uint32_t a = mesh.indices[t], b = mesh.indices[t + 1], c = mesh.indices[t + 2];
        // The cross product's length is twice the area: larger faces weigh more.
        const glm::vec3 n = glm::cross(mesh.positions[b] - mesh.positions[a], mesh.positions[c] - mesh.positions[a]);
        sum[group[a]] += n;
        sum[group[b]] += n;
        sum[group[c]] += n;
    }
    // A vertex used by no triangle, or one whose face normals cancel out, keeps the normal it had.
    for (size_t i = 0; i < mesh.vertexCount(); ++i)
        mesh.normals[i] = safeNormalize(sum[group[i]], mesh.normals[i]);
}

Mesh makeBox(glm::vec3 h)
{
    struct Face {
        glm::vec3 normal, right, up;  // right x up == normal: counter-clockwise seen from outside
    };
    // Each face gets four vertices of its own, 24 in all, because a corner shared between faces
    // could hold only one normal.
    const Face faces[] = {
        {{0, 0, 1}, {1, 0, 0}, {0, 1, 0}},   {{0, 0, -1}, {-1, 0, 0}, {0, 1, 0}},
        {{1, 0, 0}, {0, 0, -1}, {0, 1, 0}},  {{-1, 0, 0}, {0, 0, 1}, {0, 1, 0}},
        {{0, 1, 0}, {1, 0, 0}, {0, 0, -1}},  {{0, -1, 0}, {1, 0, 0}, {0, 0, 1}},
    };
    Mesh mesh;
    for (const Face& f : faces) {
        // Multiplying by h component by component picks the half size along each axis. For h = (1,
        // 2, 3) the +x face has centre (1, 0, 0), right (0, 0, -3) and up (0, 2, 0), so its first
        // corner is (1, -2, 3).
        const glm::vec3 centre = f.normal * h;
        const glm::vec3 right = f.right * h;
        const glm::vec3 up = f.up * h;
        const uint32_t a = mesh.addVertex(centre - right - up, f.normal, {0.0f, 0.0f});
        const uint32_t b = mesh.addVertex(centre + right - up, f.normal, {1.0f, 0.0f});
        const uint32_t c = mesh.addVertex(centre + right + up, f.normal, {1.0f, 1.0f});
        const uint32_t d = mesh.addVertex(centre - right + up, f.normal, {0.0f, 1.0f});
        mesh.addTriangle(a, b, c);
        mesh.addTriangle(a, c, d);
    }
    return mesh;
}

Mesh makeLathe(const std::vector<glm::vec2>& profile, int segments, float uRepeat, float creaseDegrees)
{
    assert(profile.size() >= 2 && segments >= 3 && "makeLathe(): needs two profile points and three segments");
    const size_t count = profile.size();
    // Normal of each profile segment in the (radius, y) plane: the walk's right-hand side.
    std::vector<glm::vec2> segmentNormal(count - 1);
    std::vector<float> along(count, 0.0f);
    for (size_t k = 0; k + 1 < count; ++k) {
        const glm::vec2 d = profile[k + 1] - profile[k];
        assert(glm::length(d) > 0.0f && "makeLathe(): repeated profile point");
        // A step straight up, (0, 1), gives the normal (1, 0), away from the axis; a step outward,
        // (1, 0), gives (0, -1), facing down. Listing the profile the other way round would turn
        // the normals inward.
        segmentNormal[k] = glm::normalize(glm::vec2(d.y, -d.x));
        along[k + 1] = along[k] + glm::length(d);
    }
    const float total = along.back() > 0.0f ? along.back() : 1.0f;
    // Joints are compared by cosine: at 40 degrees the limit is about 0.766, so a right-angled
    // joint, with dot product 0, stays hard.
    const float creaseCos = std::cos(creaseDegrees * Pi / 180.0f);

    // The normal at joint k (s or s + 1) as seen from segment s: shared with the neighbouring
    // segment across a smooth joint, the segment's own across a crease or at an end.
    auto jointNormal = [&](size_t k, size_t s) {
        // k == s is the lower end of segment s, whose neighbour is s - 1; otherwise k is s + 1,
        // which is also the number of the segment above.
        const bool hasOther = (k == s) ? k > 0 : k + 1 < count;
        if (!hasOther)
            return segmentNormal[s];
        const size_t other = (k == s) ? s - 1 : k;
        if (glm::dot(segmentNormal[s], segmentNormal[other]) < creaseCos)
            return segmentNormal[s];
        return glm::normalize(segmentNormal[s] + segmentNormal[other]);
    };

    Mesh mesh;
    // Every segment gets two rings of its own, so a joint has two sets of vertices and can carry
    // two different normals at a crease. Across a smooth joint both sets get the same normal.
    for (size_t s = 0; s + 1 < count; ++s) {
        const uint32_t base = uint32_t(mesh.vertexCount());
        for (size_t end = 0; end < 2; ++end) {
            const size_t k = s + end;
            const glm::vec2 n = jointNormal(k, s);
            // The last column repeats the first position with u = uRepeat; without it the final
            // slice would run the texture backwards to u = 0.
            for (int j = 0; j <= segments; ++j) {
                const float a = 2.0f * Pi * float(j) / float(segments);
                // Turning from +x toward -z makes u grow to the right seen from outside.
                const glm::vec3 dir(std::cos(a), 0.0f, -std::sin(a));
                mesh.addVertex(dir * profile[k].x + glm::vec3(0.0f, profile[k].y, 0.0f),
                               dir * n.x + glm::vec3(0.0f, n.y, 0.0f),
                               {uRepeat * float(j) / float(segments), along[k] / total});
            }
        }
        const uint32_t row = uint32_t(segments + 1);
        for (uint32_t j = 0; j < uint32_t(segments); ++j) {
            const uint32_t a = base + j, b = base + row + j;
            // A ring of radius 0 is a pole: its half of the quad collapses.
            if (profile[s].x > 0.0f)
                mesh.addTriangle(a, a + 1, b);
            if (profile[s + 1].x > 0.0f)
                mesh.addTriangle(b, a + 1, b + 1);
        }
    }
    return mesh;
}

Mesh makeUvSphere(float radius, int rings, int segments)
{
    std::vector<glm::vec2> profile;
    // The walk starts at the south pole, as makeLathe() wants its profile from the bottom up. It
    // takes at least 2 rings to get a surface, as 1 leaves just the two poles.
    for (int i = 0; i <= rings; ++i) {
        const float a = Pi * float(i) / float(rings);
        profile.emplace_back(radius * std::sin(a), -radius * std::cos(a));
    }
    // The sine of the float Pi isn't exactly 0, and makeLathe() compares the radius with 0 to
    // recognise a pole.
    profile.front().x = 0.0f;
    profile.back().x = 0.0f;
    Mesh mesh = makeLathe(profile, segments, 1.0f, 180.0f);
    // The sphere is centred on the origin, so the direction of a position is its exact normal,
    // replacing the averaged one from the lathe.
    for (size_t i = 0; i < mesh.vertexCount(); ++i)
        mesh.normals[i] = glm::normalize(mesh.positions[i]);
    return mesh;
}

Mesh makeCylinder(float radius, float halfHeight, int segments)
{
    // The right-angled rims exceed the default crease angle and stay hard. v is spread over caps
    // and side together: with radius 1 and half height 1 the walk is 1 + 2 + 1 long, and the side
    // covers v from 0.25 to 0.75.
    return makeLathe({{0.0f, -halfHeight}, {radius, -halfHeight}, {radius, halfHeight}, {0.0f, halfHeight}},
                     segments);
}

Mesh makeTube(const std::vector<glm::vec3>& path, const std::function<float(float)>& radius,
              const TubeOptions& options)
{
    assert(path.size() >= 2 && options.sides >= 3 && "makeTube(): needs two path points and three sides");
    const size_t count = path.size();
    std::vector<float> along(count, 0.0f);
    for (size_t i = 1; i < count; ++i)
        along[i] = along[i - 1] + glm::length(path[i] - path[i - 1]);
    const float length = along.back() > 0.0f ? along.back() : 1.0f;

    std::vector<glm::vec3> tangent(count);
    for (size_t i = 0; i < count; ++i) {
        // Inner points take the direction between both neighbours, the ends that of their only
        // segment. Where the two points coincide, the previous tangent is carried on.
        const glm::vec3 d = path[std::min(i + 1, count - 1)] - path[i > 0 ? i - 1 : 0];
        tangent[i] = safeNormalize(d, i > 0 ? tangent[i - 1] : glm::vec3(0.0f, 1.0f, 0.0f));
    }
    // Rotation-minimising frames by double reflection (Wang et al. 2008): the reference
    // direction is carried along the curve without spinning about it.
    std::vector<glm::vec3> reference(count);
    reference[0] = perpendicular(tangent[0]);
    for (size_t i = 0; i + 1 < count; ++i) {
        const glm::vec3 v1 = path[i + 1] - path[i];
        const float c1 = glm::dot(v1, v1);
        // Repeated points give no direction to reflect along, and the divisions by c1 below would
        // fail.
        if (c1 < 1e-20f) {
            reference[i + 1] = reference[i];
            continue;
        }
        // The first reflection, across the plane midway between the two points, carries the frame
        // over; the second turns the reflected tangent tL onto the next tangent. If they already
        // agree, c2 is near 0 and the second is skipped.
        const glm::vec3 rL = reference[i] - (2.0f / c1) * glm::dot(v1, reference[i]) * v1;
        const glm::vec3 tL = tangent[i] - (2.0f / c1) * glm::dot(v1, tangent[i]) * v1;
        const glm::vec3 v2 = tangent[i + 1] - tL;
        const float c2 = glm::dot(v2, v2);
        const glm::vec3 r = c2 < 1e-20f ? rL : rL - (2.0f / c2) * glm::dot(v2, rL) * v2;
        // Removing the part along the tangent keeps rounding errors from building up and tilting
        // the rings on long paths.
        reference[i + 1] = safeNormalize(r - glm::dot(r, tangent[i + 1]) * tangent[i + 1], perpendicular(tangent[i + 1]));
    }

    Mesh mesh;
    const int sides = options.sides;
    const uint32_t row = uint32_t(sides + 1);
    for (size_t i = 0; i < count; ++i) {
        const glm::vec3 n = reference[i];
        const glm::vec3 b = glm::cross(tangent[i], n);
        const float r = radius(along[i] / length);
        for (int j = 0; j <= sides; ++j) {
            const float a = 2.0f * Pi * float(j) / float(sides);
            const glm::vec3 out = std::cos(a) * n + std::sin(a) * b;
            mesh.addVertex(path[i] + r * out, out,
                           {options.uRepeat * float(j) / float(sides), options.vPerUnit * along[i]});
        }
        if (i == 0)
            continue;
        // Ring i starts at i * row, which holds only while nothing but rings has been added; the
        // caps therefore come after this loop.
        const uint32_t prev = uint32_t((i - 1) * row);
        const uint32_t cur = uint32_t(i * row);
        for (uint32_t j = 0; j < uint32_t(sides); ++j) {
            mesh.addTriangle(prev + j, prev + j + 1, cur + j);
            mesh.addTriangle(prev + j + 1, cur + j + 1, cur + j);
        }
    }

    // Caps repeat the rim vertices because their normals point along the path, not out from it.
    // Their texture coordinates trace a circle of radius 0.5 round the middle of the picture.
    auto cap = [&](size_t i, float facing) {
        const glm::vec3 n = reference[i];
        const glm::vec3 b = glm::cross(tangent[i], n);
        const glm::vec3 normal = facing * tangent[i];
        const float r = radius(along[i] / length);
        const uint32_t centre = mesh.addVertex(path[i], normal, {0.5f, 0.5f});
        const uint32_t first = uint32_t(mesh.vertexCount());
        for (int j = 0; j <= sides; ++j) {
            const float a = 2.0f * Pi * float(j) / float(sides);
            const glm::vec2 c(std::cos(a), std::sin(a));
            mesh.addVertex(path[i] + r * (c.x * n + c.y * b), normal, 0.5f + 0.5f * c);
        }
        for (uint32_t j = 0; j < uint32_t(sides); ++j) {
            // The rim runs counter-clockwise seen from ahead of the tube's end, so the start cap,
            // seen from behind, needs the reverse order.
            if (facing > 0.0f)
                mesh.addTriangle(centre, first + j, first + j + 1);
            else
                mesh.addTriangle(centre, first + j + 1, first + j);
        }
    };
    if (options.capStart)
        cap(0, -1.0f);
    if (options.capEnd)
        cap(count - 1, 1.0f);
    return mesh;
}
