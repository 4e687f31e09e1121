#include "content/models/PictureFrame.h"

#include "content/models/MeshCollada.h"

#include <glm/geometric.hpp>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/trigonometric.hpp>
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include <algorithm>
#include <cmath>
#include <functional>
#include <vector>

namespace {

constexpr float Pi = 3.14159265358979f;

// A point of the moulding's cross-section: d outward from the canvas's edge, z off the wall,
// and how sheltered it is (the gold texture's v: 0 rubbed ridge, 1 deep hollow).
struct ProfilePoint {
    glm::vec2 p;
    float cavity;
};
// A run of the cross-section that is shaded smoothly; runs meet at hard edges.
using ProfileRun = std::vector<ProfilePoint>;

ProfileRun line(glm::vec2 a, glm::vec2 b, float cavityA, float cavityB, int steps = 1)
{
    ProfileRun run;
    for (int i = 0; i <= steps; ++i) {
        const float t = float(i) / float(steps);
        run.push_back({glm::mix(a, b, t), cavityA + (cavityB - cavityA) * t});
    }
    return run;
}

// An elliptical arc from angle a0 to a1 (degrees); cavity(t) along it for t in [0, 1].
ProfileRun arc(glm::vec2 centre, glm::vec2 radii, float a0, float a1, int steps,
               const std::function<float(float)>& cavity)
{
    ProfileRun run;
    for (int i = 0; i <= steps; ++i) {
        const float t = float(i) / float(steps);
        const float a = glm::radians(a0 + (a1 - a0) * t);
        run.push_back({centre + radii * glm::vec2(std::cos(a), std::sin(a)), cavity(t)});
    }
    return run;
}

// The main round that carries the gadroons: index of its run in the profile.
constexpr size_t TorusRun = 4;
const glm::vec2 TorusCentre(0.685f, 0.78f);
const glm::vec2 TorusRadii(0.275f, 0.21f);

// From the rebate behind the canvas, over the carving, down the outer face and back along the
// wall; walked so that the frame's body lies to the right.
std::vector<ProfileRun> moulding()
{
    auto ridge = [](float t) { return 0.45f * std::abs(2.0f * t - 1.0f) + 0.05f; };
    const float w = MouldingWidth;
    return {
        line({0.0f, 0.50f}, {0.0f, 0.63f}, 0.9f, 0.7f),                              // sight edge
        line({0.0f, 0.63f}, {0.145f, 0.63f}, 0.7f, 0.7f),                            // bead bed
        arc({0.145f, 0.78f}, {0.22f, 0.15f}, -90.0f, 0.0f, 10,                       // cove
            [](float t) { return 0.95f - 0.35f * std::abs(2.0f * t - 1.0f); }),
        line({0.365f, 0.78f}, {0.41f, 0.78f}, 0.6f, 0.55f),                          // fillet
        arc(TorusCentre, TorusRadii, 180.0f, 0.0f, 10, ridge),                       // main round
        line({0.96f, 0.78f}, {0.985f, 0.74f}, 0.6f, 0.7f),                           // step
        line({0.985f, 0.74f}, {1.13f, 0.74f}, 0.7f, 0.6f),                           // flat
        arc({1.175f, 0.74f}, {0.045f, 0.045f}, 180.0f, 0.0f, 6, ridge),              // outer bead
        arc({1.22f, 0.60f}, {w - 1.22f, 0.14f}, 90.0f, 0.0f, 8,                      // outer round
            [](float t) { return 0.25f + 0.35f * t; }),
        line({w, 0.60f}, {w, 0.0f}, 0.6f, 0.9f),                                     // outer face
        line({w, 0.0f}, {0.26f, 0.0f}, 0.95f, 0.95f),                                // back
        line({0.26f, 0.0f}, {0.26f, 0.50f}, 0.95f, 0.95f),                           // rebate
        line({0.26f, 0.50f}, {0.0f, 0.50f}, 0.95f, 0.9f),                            // rebate floor
    };
}

// Outward normals of a smooth run in the (d, z) plane: the walk turned a quarter to the left.
std::vector<glm::vec2> runNormals(const ProfileRun& run)
{
    std::vector<glm::vec2> normals;
    for (size_t i = 0; i < run.size(); ++i) {
        const glm::vec2 a = run[i > 0 ? i - 1 : i].p;
        const glm::vec2 b = run[i + 1 < run.size() ? i + 1 : i].p;
        const glm::vec2 t = glm::normalize(b - a);
        normals.emplace_back(-t.y, t.x);
    }
    return normals;
}

// One side of the frame, seen from the front: it runs from `start` to `end` along the canvas's
// edge (at d = 0), and `outward` points away from the canvas. The sides go round
// counter-clockwise, so the mitres of neighbours meet.
struct Side {
    glm::vec2 start;
    glm::vec2 end;
    glm::vec2 outward;

    glm::vec2 along() const { return glm::normalize(end - start); }
    float length() const { return glm::length(end - start); }
    // The side's ends at offset d lie on the mitres, d further out and d further along.
    glm::vec2 at(float d, float lambda) const
    {
        const glm::vec2 a = start + outward * d - along() * d;
        const glm::vec2 b = end + outward * d + along() * d;
        return glm::mix(a, b, lambda);
    }
};

std::vector<Side> sides()
{
    const glm::vec2 bl(CanvasLeft, CanvasBottom), br(CanvasRight, CanvasBottom);
    const glm::vec2 tr(CanvasRight, CanvasTop), tl(CanvasLeft, CanvasTop);
    return {{bl, br, {0.0f, -1.0f}}, {br, tr, {1.0f, 0.0f}}, {tr, tl, {0.0f, 1.0f}}, {tl, bl, {-1.0f, 0.0f}}};
}

// The gold texture repeats every this many units along the moulding.
constexpr float TextureLength = 2.5f;

// Adds the quad a-b-c-d, wound counter-clockwise seen from the side `outside` points to. The
// diagonals give its facing even where two corners meet (at a rosette's centre).
void addQuad(Mesh& mesh, uint32_t a, uint32_t b, uint32_t c, uint32_t d, glm::vec3 outside)
{
    const glm::vec3 n = glm::cross(mesh.positions[c] - mesh.positions[a], mesh.positions[d] - mesh.positions[b]);
    if (glm::dot(n, outside) >= 0.0f) {
        mesh.addTriangle(a, b, c);
        mesh.addTriangle(a, c, d);
    } else {
        mesh.addTriangle(a, c, b);
        mesh.addTriangle(a, d, c);
    }
}

// A plain run swept along one side between its mitres.
Mesh sweepRun(const Side& side, const ProfileRun& run)
{
    Mesh mesh;
    const std::vector<glm::vec2> normals = runNormals(run);
    for (size_t i = 0; i < run.size(); ++i) {
        const glm::vec3 n = glm::vec3(side.outward * normals[i].x, normals[i].y);
        const float d = run[i].p.x;
        for (int end = 0; end < 2; ++end) {
            const glm::vec2 xy = side.at(d, float(end));
            const float u = (float(end) * (side.length() + 2.0f * d) - d) / TextureLength;
            mesh.addVertex(glm::vec3(xy, run[i].p.y), n, glm::vec2(u, run[i].cavity));
        }
    }
    for (uint32_t i = 0; i + 1 < run.size(); ++i) {
        const glm::vec2 mid = 0.5f * (normals[i] + normals[i + 1]);
        addQuad(mesh, 2 * i, 2 * i + 1, 2 * i + 3, 2 * i + 2, glm::vec3(side.outward * mid.x, mid.y));
    }
    return mesh;
}

// The main round of one side with twisted gadroons carved into it: lobes that lean along the
// moulding, mirrored about the side's middle and fading out before the corner rosettes.
Mesh sweepGadroons(const Side& side, const ProfileRun& run)
{
    const float half = 0.5f * side.length();
    const int lobesPerHalf = int(std::lround(half / 0.36f));
    const float period = half / float(lobesPerHalf);
    const int stepsPerLobe = 5;
    const float reach = half + TorusCentre.x + TorusRadii.x;
    const int steps = int(std::ceil(2.0f * reach / period)) * stepsPerLobe;

    Mesh mesh;
    const std::vector<glm::vec2> normals = runNormals(run);
    const int columns = steps + 1;
    for (size_t i = 0; i < run.size(); ++i) {
        const float d = run[i].p.x;
        const float across = float(i) / float(run.size() - 1);
        // Lobes only on the crown of the round, full height in the middle of it.
        const float band = std::pow(std::max(0.0f, std::sin(Pi * glm::clamp((across - 0.12f) / 0.76f, 0.0f, 1.0f))), 0.6f);
        const glm::vec3 n = glm::vec3(side.outward * normals[i].x, normals[i].y);
        for (int j = 0; j < columns; ++j) {
            const float lambda = float(j) / float(steps);
            const glm::vec2 xy = side.at(d, lambda);
            // Distance along the side from its middle, the same on every row of the round.
            const float fromMiddle = glm::dot(xy - 0.5f * (side.start + side.end), side.along());
            const float phase = std::abs(fromMiddle) / period + 0.7f * (across - 0.5f);
            const float lobe = std::sqrt(std::abs(std::sin(Pi * phase)));
            const float fade = 1.0f - glm::smoothstep(half - 0.6f, half + 0.05f, std::abs(fromMiddle));
            const float lift = 0.055f * band * fade * (lobe - 0.35f);
            const float u = (fromMiddle + half) / TextureLength;
            const float cavity = glm::clamp(run[i].cavity + 0.6f * band * fade * (1.0f - lobe), 0.0f, 0.98f);
            mesh.addVertex(glm::vec3(xy, run[i].p.y) + n * lift, n, glm::vec2(u, cavity));
        }
    }
    for (uint32_t i = 0; i + 1 < run.size(); ++i)
        for (int j = 0; j < steps; ++j) {
            const uint32_t a = i * uint32_t(columns) + uint32_t(j);
            const glm::vec2 mid = 0.5f * (normals[i] + normals[i + 1]);
            addQuad(mesh, a, a + 1, a + 1 + uint32_t(columns), a + uint32_t(columns),
                    glm::vec3(side.outward * mid.x, mid.y));
        }
    computeSmoothNormals(mesh);
    return mesh;
}

// An ellipsoid with semi-axes `radii` along (side direction, outward, z), centred at `centre`.
Mesh ellipsoid(const Side& side, glm::vec3 centre, glm::vec3 radii, int rings, int segments, float cavity)
{
    Mesh mesh = makeUvSphere(1.0f, rings, segments);
    // The sphere's poles lie on y; they point along the side.
    const glm::vec3 along(side.along(), 0.0f), out(side.outward, 0.0f), up(0.0f, 0.0f, 1.0f);
    glm::mat4 m(1.0f);
    m[0] = glm::vec4(out * radii.y, 0.0f);
    m[1] = glm::vec4(along * radii.x, 0.0f);
    m[2] = glm::vec4(up * radii.z, 0.0f);
    m[3] = glm::vec4(centre, 1.0f);
    mesh.transform(m);
    for (size_t i = 0; i < mesh.vertexCount(); ++i)
        mesh.uvs[i] = glm::vec2(mesh.uvs[i].x * 0.1f, glm::clamp(cavity + 0.5f * (0.5f - mesh.normals[i].z), 0.0f, 0.98f));
    return mesh;
}

// How far a bead's normals lean toward the bed's (+z): a normal square to it ends up some 39
// degrees off it. Below 1, so that even the hidden underside's still point away from the bead.
constexpr float BeadLean = 0.8f;

// A row of beads along the bed beside the sight edge, a whole number of them per side.
Mesh beads(const Side& side)
{
    const float bedD = 0.072f, bedZ = 0.63f;
    const int count = int(std::lround(side.length() / 0.15f));
    const float pitch = side.length() / float(count);
    Mesh mesh;
    for (int k = 0; k < count; ++k) {
        const glm::vec2 xy = side.start + side.outward * bedD + side.along() * (pitch * (float(k) + 0.5f));
        Mesh bead = ellipsoid(side, glm::vec3(xy, bedZ + 0.028f), glm::vec3(0.06f, 0.055f, 0.045f), 4, 5, 0.1f);
        // A bead is a few pixels across once the room's camera has backed away. Lit as a round
        // ball it shows the lamp in a highlight smaller than a pixel and meets the bed in a dark
        // rim, and both flicker from frame to frame as the view moves; shaded as a low dome,
        // with its normals leaning toward the bed's, its light spreads over it and its rim
        // stays near the bed's tone.
        for (glm::vec3& n : bead.normals)
            n = glm::normalize(n + glm::vec3(0.0f, 0.0f, BeadLean));
        mesh.append(bead);
    }
    return mesh;
}

// A carved rosette of eight pointed petals round a boss, sitting on a corner's mitre over the
// main round; its skirt reaches down into the moulding so no gap shows beneath it.
Mesh rosette(glm::vec2 centre, float turn)
{
    const float radius = 0.52f, base = 0.9f, skirt = 0.62f;
    const int rings = 8, segments = 48;
    auto petalEdge = [&](float a) {
        const float c = std::abs(std::cos(4.0f * (a - turn)));
        return radius * (0.62f + 0.38f * std::pow(c, 0.45f));
    };
    auto height = [&](float r, float a) {
        const float rim = petalEdge(a);
        const float x = glm::clamp(r / rim, 0.0f, 1.0f);
        const float dome = 0.19f * std::sqrt(1.0f - x * x);
        // A vein down each petal, and the round boss in the middle.
        const float vein = 0.018f * std::pow(std::abs(std::sin(4.0f * (a - turn))), 0.3f) * std::sin(Pi * x);
        const float boss = 0.07f * std::sqrt(std::max(0.0f, 1.0f - (r / 0.14f) * (r / 0.14f)));
        return base + dome - vein + boss;
    };

    Mesh mesh;
    const int columns = segments + 1;
    // Rings from the centre out to the petal edge, then one more down the skirt.
    for (int i = 0; i <= rings + 1; ++i)
        for (int j = 0; j < columns; ++j) {
            const float a = 2.0f * Pi * float(j) / float(segments);
            const float rim = petalEdge(a);
            const float r = rim * float(std::min(i, rings)) / float(rings);
            const float z = i <= rings ? height(r, a) : skirt;
            const glm::vec2 xy = centre + r * glm::vec2(std::cos(a), std::sin(a));
            const float cavity = i <= rings ? glm::clamp(0.08f + 0.5f * float(i) / float(rings), 0.0f, 0.9f) : 0.9f;
            mesh.addVertex(glm::vec3(xy, z), glm::vec3(0.0f, 0.0f, 1.0f), glm::vec2(float(j) / float(segments), cavity));
        }
    for (int i = 0; i <= rings; ++i)
        for (int j = 0; j < segments; ++j) {
            const uint32_t a = uint32_t(i * columns + j);
            const glm::vec3 outward = i < rings ? glm::vec3(0.0f, 0.0f, 1.0f)
                                                : glm::vec3(glm::vec2(mesh.positions[a]) - centre, 0.0f);
            addQuad(mesh, a, a + 1, a + 1 + uint32_t(columns), a + uint32_t(columns), outward);
        }
    computeSmoothNormals(mesh);
    return mesh;
}

} // namespace

glm::mat4 pictureFramePlacement()
{
    const glm::mat4 turn = glm::rotate(glm::mat4(1.0f), glm::radians(90.0f), glm::vec3(0.0f, 0.0f, 1.0f));
    return glm::scale(turn, glm::vec3(0.005f, 0.00675f, 0.005f));
}

Mesh makePictureFrameWorld()
{
    const std::vector<ProfileRun> profile = moulding();
    std::vector<Mesh> parts;
    const std::vector<Side> all = sides();
    for (const Side& side : all) {
        for (size_t r = 0; r < profile.size(); ++r)
            parts.push_back(r == TorusRun ? sweepGadroons(side, profile[r]) : sweepRun(side, profile[r]));
        parts.push_back(beads(side));
        // The rosette on the corner where this side ends, on the mitre over the main round.
        const float d = TorusCentre.x;
        const glm::vec2 corner = side.end + side.outward * d + side.along() * d;
        const float diagonal = std::atan2(corner.y - side.end.y, corner.x - side.end.x);
        parts.push_back(rosette(corner, diagonal));
    }
    return merge(parts);
}

Mesh makePictureFrameModel()
{
    Mesh mesh = makePictureFrameWorld();
    mesh.transform(glm::inverse(pictureFramePlacement()));
    return mesh;
}

bool writePictureFrame(const std::string& resourceDir)
{
    return writeMeshCollada(resourceDir + "/models/Frame.dae", makePictureFrameModel(), "Frame");
}
