/*
 * Builds meshes and curves from small known inputs and compares them with values that geometry
 * fixes beforehand, such as volumes, triangle counts, normals and lengths. The meshchecks
 * functions do the general measuring: matched edges show that a surface is closed, signed volume
 * that it winds outward, and winding agreement that normals and triangles face the same way.
 * Several tests also index vertices directly and so depend on the order in which the builders emit
 * faces and rings. A ring carries one vertex more than it has sides, because the seam is stored
 * twice, with u = 0 and u = 1.
 */
#include "content/models/Curve.h"
#include "content/models/Mesh.h"

#include "tests/content/MeshChecks.h"

#include <glm/geometric.hpp>
#include <glm/gtc/matrix_transform.hpp>
#include <gtest/gtest.h>

#include <cmath>

using namespace meshchecks;

namespace {

constexpr double Pi = 3.14159265358979;

// Checks that each vertex has a normal and a texture coordinate, that the indices form whole
// triangles and stay in range, and that the normals have unit length.
void expectEveryVertexComplete(const Mesh& mesh)
{
    ASSERT_EQ(mesh.normals.size(), mesh.vertexCount());
    ASSERT_EQ(mesh.uvs.size(), mesh.vertexCount());
    ASSERT_EQ(mesh.indices.size() % 3, 0u);
    for (uint32_t i : mesh.indices)
        ASSERT_LT(i, mesh.vertexCount());
    for (const glm::vec3& n : mesh.normals)
        ASSERT_NEAR(glm::length(n), 1.0f, 1e-4f);
}

// A path that curves and climbs at once: radius 0.5, six radians of turn, and y from 0 to 2. It
// needs at least two points, since the parameter is divided by points - 1.
std::vector<glm::vec3> helix(int points)
{
    std::vector<glm::vec3> path;
    for (int i = 0; i < points; ++i) {
        const float t = float(i) / float(points - 1);
        path.emplace_back(0.5f * std::cos(6.0f * t), 2.0f * t, 0.5f * std::sin(6.0f * t));
    }
    return path;
}

} // namespace

TEST(Mesh, BoxIsClosedWithOutwardWindingAndItsVolume)
{
    const Mesh box = makeBox(glm::vec3(1.0f, 2.0f, 3.0f));
    expectEveryVertexComplete(box);
    EXPECT_EQ(box.triangleCount(), 12u);
    EXPECT_EQ(unmatchedEdges(box), 0);
    // The arguments are half extents, so the sides are 2, 4 and 6 and the volume is 48.
    EXPECT_NEAR(signedVolume(box), 48.0, 1e-4);
    EXPECT_EQ(windingAgreement(box), 1.0);
}

TEST(Mesh, BoxFacesEachShowTheWholeTextureUpright)
{
    const Mesh box = makeBox(glm::vec3(1.0f));
    // Each face owns four consecutive vertices; face 2 starts at vertex 8.
    for (size_t face = 0; face < 6; ++face) {
        // Corners in order: (0,0) (1,0) (1,1) (0,1); u runs along one edge and v along the next.
        EXPECT_EQ(box.uvs[face * 4], glm::vec2(0.0f, 0.0f));
        EXPECT_EQ(box.uvs[face * 4 + 2], glm::vec2(1.0f, 1.0f));
        if (std::abs(box.normals[face * 4].y) < 0.5f) {  // a side: v goes up the y axis
            EXPECT_GT(box.positions[face * 4 + 3].y, box.positions[face * 4].y);
        }
    }
}

TEST(Mesh, SphereIsClosedRoundAndWoundOutward)
{
    const Mesh sphere = makeUvSphere(2.0f, 16, 24);
    expectEveryVertexComplete(sphere);
    // Of the 16 bands, 14 have two triangles per slice and the two at the poles have one: 24 * (28
    // + 2) = 720.
    EXPECT_EQ(sphere.triangleCount(), size_t(2 * 24 * 15));  // the pole bands have one triangle per slice
    EXPECT_EQ(unmatchedEdges(sphere), 0);
    EXPECT_EQ(windingAgreement(sphere), 1.0);
    // The vertices lie on the sphere and the flat triangles cut inside it, so the mesh must hold
    // slightly less than the true ball.
    const double ball = 4.0 / 3.0 * Pi * 8.0;
    EXPECT_GT(signedVolume(sphere), 0.95 * ball);
    EXPECT_LT(signedVolume(sphere), ball);
    for (size_t i = 0; i < sphere.vertexCount(); ++i) {
        EXPECT_NEAR(glm::length(sphere.positions[i]), 2.0f, 1e-5f);
        EXPECT_GT(glm::dot(sphere.normals[i], glm::normalize(sphere.positions[i])), 0.9999f);
    }
}

TEST(Mesh, LatheTextureReadsLeftToRightSeenFromOutside)
{
    // Seen from outside, u must grow to the viewer's right (v up), or pictures come out mirrored.
    const Mesh sphere = makeUvSphere(1.0f, 8, 16);
    for (size_t t = 0; t + 2 < sphere.indices.size(); t += 3) {
        const uint32_t a = sphere.indices[t], b = sphere.indices[t + 1], c = sphere.indices[t + 2];
        const glm::vec3 e1 = sphere.positions[b] - sphere.positions[a], e2 = sphere.positions[c] - sphere.positions[a];
        const glm::vec2 d1 = sphere.uvs[b] - sphere.uvs[a], d2 = sphere.uvs[c] - sphere.uvs[a];
        // Counter-clockwise in space must be counter-clockwise in the texture too.
        const float uvArea = d1.x * d2.y - d1.y * d2.x;
        ASSERT_GT(uvArea, 0.0f) << "triangle " << t / 3;
        // The sphere is centred on the origin, so a corner's position also serves as the outward
        // direction.
        ASSERT_GT(glm::dot(glm::cross(e1, e2), sphere.positions[a]), 0.0f);
    }
}

TEST(Mesh, CylinderHasFlatCapsAndTheRightVolume)
{
    const Mesh cylinder = makeCylinder(0.5f, 1.0f, 64);
    expectEveryVertexComplete(cylinder);
    EXPECT_EQ(unmatchedEdges(cylinder), 0);
    EXPECT_EQ(windingAgreement(cylinder), 1.0);
    // The second argument is half the height, giving a cylinder 2 high. Its 64 flat sides lose
    // about 0.0025 of the volume, well within the tolerance.
    EXPECT_NEAR(signedVolume(cylinder), Pi * 0.25 * 2.0, 0.01);
    // Creased joints: cap normals are straight up or down, wall normals horizontal.
    for (size_t i = 0; i < cylinder.vertexCount(); ++i)
        EXPECT_TRUE(std::abs(cylinder.normals[i].y) > 0.9999f || std::abs(cylinder.normals[i].y) < 1e-5f);
}

TEST(Mesh, SmoothLatheJointsShareOneNormal)
{
    // A cone-and-cylinder profile bending by 20 degrees (below the crease) shades smoothly: the
    // two rings at the joint carry the same normal.
    const float bend = std::tan(20.0f * float(Pi) / 180.0f);
    const Mesh mesh = makeLathe({{1.0f, 0.0f}, {1.0f, 1.0f}, {1.0f - bend, 2.0f}}, 12);
    int jointVertices = 0;
    for (size_t i = 0; i < mesh.vertexCount(); ++i)
        if (std::abs(mesh.positions[i].y - 1.0f) < 1e-6f) {
            ++jointVertices;
            const glm::vec3 radial = glm::normalize(glm::vec3(mesh.positions[i].x, 0.0f, mesh.positions[i].z));
            // The wall's normal is horizontal and the cone's is tilted up by 20 degrees. The
            // shared normal lies halfway, 10 degrees from radial.
            EXPECT_NEAR(glm::dot(mesh.normals[i], radial), std::cos(10.0f * float(Pi) / 180.0f), 1e-4f);
        }
    // Two rings meet at the joint, each with 12 slices and the repeated seam vertex.
    EXPECT_EQ(jointVertices, 2 * 13);
}

TEST(Mesh, TubeSurroundsItsPathAtTheGivenRadius)
{
    const std::vector<glm::vec3> path = helix(40);
    TubeOptions options;
    options.sides = 7;
    const Mesh tube = makeTube(path, [](float t) { return 0.05f + 0.05f * t; }, options);
    expectEveryVertexComplete(tube);
    // Seven sides give eight vertices per ring, 320 in all for 40 rings. The 39 gaps between rings
    // hold 14 triangles each, 546 in all, with none for caps.
    EXPECT_EQ(tube.vertexCount(), path.size() * 8);
    EXPECT_EQ(tube.triangleCount(), (path.size() - 1) * 7 * 2);
    EXPECT_EQ(windingAgreement(tube), 1.0);
    const float length = pathLength(path);
    float along = 0.0f;
    for (size_t i = 0; i < path.size(); ++i) {
        if (i > 0)
            along += glm::distance(path[i - 1], path[i]);
        for (size_t j = 0; j < 8; ++j) {
            const size_t v = i * 8 + j;
            const glm::vec3 offset = tube.positions[v] - path[i];
            // The radius function is fed the fraction of path length covered so far, not the
            // point's index, so the expected radius grows with distance from 0.05 to 0.10.
            EXPECT_NEAR(glm::length(offset), 0.05f + 0.05f * along / length, 1e-5f);
            EXPECT_GT(glm::dot(tube.normals[v], offset), 0.0f);
            EXPECT_NEAR(tube.uvs[v].x, float(j) / 7.0f, 1e-6f);
        }
    }
}

TEST(Mesh, CappedStraightTubeIsAClosedCylinder)
{
    TubeOptions options;
    options.sides = 48;
    // Without both caps the end rings would have edges with no partner and the closure check would
    // fail.
    options.capStart = true;
    options.capEnd = true;
    const Mesh tube = makeTube({{0.0f, 0.0f, 0.0f}, {1.0f, 1.0f, 0.0f}, {2.0f, 2.0f, 0.0f}}, [](float) { return 0.3f; },
                               options);
    EXPECT_EQ(unmatchedEdges(tube), 0);
    EXPECT_EQ(windingAgreement(tube), 1.0);
    // The path runs straight from (0,0,0) to (2,2,0), so the cylinder is sqrt(8) long with radius
    // 0.3.
    EXPECT_NEAR(signedVolume(tube), Pi * 0.09 * std::sqrt(8.0), 0.01);
}

TEST(Mesh, TubeCrossSectionDoesNotSpinAlongAPlanarCurve)
{
    // Along a curve in the xy plane the rotation-minimising frame keeps its reference direction
    // out of that plane: the first vertex of every ring stays at the same z.
    std::vector<glm::vec3> path;
    for (int i = 0; i <= 30; ++i) {
        const float a = 2.0f * float(i) / 30.0f;
        path.emplace_back(std::cos(a), std::sin(a), 0.0f);
    }
    const Mesh tube = makeTube(path, [](float) { return 0.1f; });
    const float z0 = tube.positions[0].z;
    // The offset in z is the full radius, so the vertex points straight out of the plane. Either
    // side will do, hence the absolute value.
    EXPECT_NEAR(std::abs(z0), 0.1f, 1e-5f);
    // A stride of 9 relies on the default options giving 8 sides plus the seam vertex; a different
    // default needs a different stride.
    for (size_t i = 0; i < path.size(); ++i)
        EXPECT_NEAR(tube.positions[i * 9].z, z0, 1e-4f) << "ring " << i;
}

TEST(Mesh, MirroringTransformKeepsTheOutsideOut)
{
    Mesh box = makeBox(glm::vec3(1.0f));
    // The scale acts first and the shift second. The negative factor mirrors the box, which
    // reverses its winding unless transform turns the triangles back; the volume would then be -16
    // instead of 8 * 2 = 16.
    box.transform(glm::translate(glm::mat4(1.0f), glm::vec3(3.0f, 0.0f, 0.0f)) *
                  glm::scale(glm::mat4(1.0f), glm::vec3(-2.0f, 1.0f, 1.0f)));
    EXPECT_NEAR(signedVolume(box), 16.0, 1e-4);
    EXPECT_EQ(windingAgreement(box), 1.0);
    for (size_t i = 0; i < box.vertexCount(); ++i)
        EXPECT_GT(glm::dot(box.normals[i], box.positions[i] - glm::vec3(3.0f, 0.0f, 0.0f)), 0.0f);
}

TEST(Mesh, MergeKeepsEveryPartAndOffsetsItsIndices)
{
    const Mesh a = makeBox(glm::vec3(1.0f));
    Mesh b = makeBox(glm::vec3(0.5f));
    b.transform(glm::translate(glm::mat4(1.0f), glm::vec3(5.0f, 0.0f, 0.0f)));
    const Mesh both = merge({a, b});
    EXPECT_EQ(both.vertexCount(), 48u);
    EXPECT_EQ(both.triangleCount(), 24u);
    // A box has 24 vertices and 36 indices, so index 36 is the first of the second box and must be
    // shifted past the first box's vertices.
    EXPECT_EQ(both.indices[36], b.indices[0] + 24u);
    EXPECT_NEAR(signedVolume(both), 8.0 + 1.0, 1e-4);
}

TEST(Mesh, SmoothNormalsCloseTheSeamAndFollowTheSurface)
{
    Mesh sphere = makeUvSphere(1.0f, 12, 18);
    for (glm::vec3& n : sphere.normals)
        n = glm::vec3(0.0f, 1.0f, 0.0f);  // wrong on purpose
    computeSmoothNormals(sphere);
    for (size_t i = 0; i < sphere.vertexCount(); ++i)
        EXPECT_GT(glm::dot(sphere.normals[i], sphere.positions[i]), 0.99f);
    // The seam's two copies of a vertex (u = 0 and u = 1) end up with the very same normal.
    EXPECT_EQ(sphere.normals[19 * 3], sphere.normals[19 * 3 + 18]);
}

TEST(Curve, CatmullRomPassesThroughEveryControlPoint)
{
    const std::vector<glm::vec3> controls{{0, 0, 0}, {1, 2, 0}, {3, 1, 1}, {4, 4, 2}};
    const std::vector<glm::vec3> curve = catmullRom(controls, 5);
    // Three spans of five steps, plus the final point, make 16. Control point 2 is therefore found
    // at index 10.
    ASSERT_EQ(curve.size(), 3u * 5u + 1u);
    for (size_t i = 0; i < controls.size(); ++i)
        EXPECT_LT(glm::distance(curve[i * 5], controls[i]), 1e-5f);
}

TEST(Curve, ResampleKeepsTheEndsAndEvensTheSteps)
{
    // The steps are very uneven, 0.1, 2.9 and 2, and the corner lies 3 along, right on sample 6,
    // so no length is lost by cutting across it.
    const std::vector<glm::vec3> path{{0, 0, 0}, {0.1f, 0, 0}, {3, 0, 0}, {3, 2, 0}};
    const std::vector<glm::vec3> even = resample(path, 0.5f);
    ASSERT_EQ(even.size(), 11u);  // length 5 in steps of 0.5
    EXPECT_EQ(even.front(), path.front());
    EXPECT_EQ(even.back(), path.back());
    // Measures the curve from its start up to and including sample i, which should be i steps of
    // 0.5.
    for (size_t i = 1; i + 1 < even.size(); ++i)
        EXPECT_NEAR(pathLength({even.begin(), even.begin() + long(i) + 1}), 0.5f * float(i), 1e-4f);
}
