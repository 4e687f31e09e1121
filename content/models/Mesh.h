#pragma once
// Triangle meshes for the model generators: every vertex carries a position, a normal and a
// texture coordinate, and triangles wind counter-clockwise seen from outside (the engine culls
// back faces). The generators below build the parts (boxes, spheres, lathes, tubes swept along
// curves) that the model generators transform and merge into one mesh per model file.
#include <glm/mat4x4.hpp>
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include <cstdint>
#include <functional>
#include <vector>

struct Mesh {
    std::vector<glm::vec3> positions;
    std::vector<glm::vec3> normals;
    std::vector<glm::vec2> uvs;
    std::vector<uint32_t> indices;  // three per triangle

    size_t vertexCount() const { return positions.size(); }
    size_t triangleCount() const { return indices.size() / 3; }

    uint32_t addVertex(glm::vec3 position, glm::vec3 normal, glm::vec2 uv);
    void addTriangle(uint32_t a, uint32_t b, uint32_t c);

    // Adds another mesh's vertices and triangles after this one's.
    void append(const Mesh& other);
    // Moves the mesh by an affine matrix; normals follow the inverse transpose, and a mirroring
    // matrix reverses the winding so that the outside stays outside.
    void transform(const glm::mat4& matrix);
};

// All parts in order, as one mesh.
Mesh merge(const std::vector<Mesh>& parts);

// Area-weighted vertex normals from the triangles. Vertices at the same position (within
// `weld`) share one normal, so UV seams and the joints of lathe rings shade smoothly.
void computeSmoothNormals(Mesh& mesh, float weld = 1e-5f);

// An axis-aligned box centred on the origin; each face shows the whole texture upright
// (sides with v up the y axis, top and bottom with v toward -z and +z).
Mesh makeBox(glm::vec3 halfSize);

// A sphere of `rings` bands from the south pole (v = 0) to the north pole (v = 1) and
// `segments` slices around the y axis (u = 0 to 1).
Mesh makeUvSphere(float radius, int rings, int segments);

// A surface of revolution about the y axis. `profile` holds (radius, y) points listed from the
// bottom up, going outward before upward and inward across a top, so that the outside is on
// the right of the walk. Joints bending by more than `creaseDegrees` get hard edges. u runs
// around `uRepeat` times, v along the profile from 0 to 1. A radius of 0 closes a pole.
Mesh makeLathe(const std::vector<glm::vec2>& profile, int segments, float uRepeat = 1.0f,
               float creaseDegrees = 40.0f);

// A closed cylinder along the y axis from -halfHeight to halfHeight, with flat caps.
Mesh makeCylinder(float radius, float halfHeight, int segments);

struct TubeOptions {
    int sides = 8;
    float uRepeat = 1.0f;    // texture repeats around the tube
    float vPerUnit = 1.0f;   // texture repeats per unit of length along the tube
    bool capStart = false;   // flat discs closing the ends
    bool capEnd = false;
};

// A tube swept along `path` (at least two points). The cross-section follows a rotation-
// minimising frame, so the tube does not twist; radius(t) gives the radius at the fraction t of
// the length (0 at the start, 1 at the end). u runs around, v along the length.
Mesh makeTube(const std::vector<glm::vec3>& path, const std::function<float(float)>& radius,
              const TubeOptions& options = TubeOptions());
