#include "content/models/TreeModel.h"

#include "content/models/Curve.h"
#include "content/models/TreeCollada.h"
#include "content/shared/Noise.h"
#include "content/shared/Random.h"
#include "content/textures/TreeTextures.h"

#include <glm/common.hpp>
#include <glm/geometric.hpp>
#include <glm/gtc/matrix_transform.hpp>

#include <algorithm>
#include <cmath>

namespace {

constexpr float Pi = 3.14159265358979f;
constexpr float TwoPi = 2.0f * Pi;
const glm::vec3 Up(0.0f, 0.0f, 1.0f);

// The tree is designed in true proportions (one unit is 1.4 world units) and squashed in z
// on the way into the model; the scene's scale stretches it back.
constexpr float Squash = 1.4f / 2.0f;
const glm::mat4 SquashMatrix = glm::scale(glm::mat4(1.0f), glm::vec3(1.0f, 1.0f, Squash));

constexpr float TrunkTop = 3.5f;

// The crown's outline: an ellipsoid with broad lumps, like the clouds of foliage of an old
// lime or oak.
class Crown {
public:
    explicit Crown(Random& random)
    {
        for (int k = 0; k < 12; ++k) {
            glm::vec3 d = random.unitVector3();
            d.z = std::abs(d.z) * 0.8f;
            lobes.push_back({glm::normalize(d), random.range(0.1f, 0.22f)});
        }
    }

    // The outline's distance from the centre in direction dir (a unit vector), as a factor of
    // the ellipsoid's.
    float reach(glm::vec3 dir) const
    {
        float r = 0.88f;
        for (const Lobe& lobe : lobes)
            r += lobe.amount * std::pow(std::max(glm::dot(dir, lobe.dir), 0.0f), 5.0f);
        return r;
    }

    // The point at `depth` (1 on the outline) in direction dir.
    glm::vec3 point(glm::vec3 dir, float depth) const { return centre + radii * dir * (reach(dir) * depth); }

    // Out of the ellipsoid at p.
    glm::vec3 outward(glm::vec3 p) const { return glm::normalize((p - centre) / (radii * radii)); }

    glm::vec3 centre{0.0f, 0.0f, 5.6f};
    glm::vec3 radii{4.4f, 4.4f, 3.5f};

private:
    struct Lobe {
        glm::vec3 dir;
        float amount;
    };
    std::vector<Lobe> lobes;
};

glm::vec3 trunkAxis(float z)
{
    return {0.1f * std::sin(0.8f * z + 0.5f) - 0.05f, 0.07f * std::cos(1.1f * z + 0.2f), z};
}

float trunkRadius(float z)
{
    return 0.36f - 0.02f * z + 0.34f * std::exp(-std::max(z, 0.0f) / 0.3f);
}

// A limb or a bough: its centre line in design space and its radius from foot to tip.
struct Bough {
    std::vector<glm::vec3> path;
    std::vector<float> along;  // fraction of the length at each path point
    float footRadius = 0.1f;
    float tipRadius = 0.02f;
    int parent = -1;           // index of the limb it grows from; -1 for the trunk
    std::string suffix;        // "3" for limb 3, "3_2" for its second bough
    Mesh bark;                 // design space
    Mesh leaves;               // design space
    glm::mat4 pivot{1.0f};     // the pivot's placement in the model

    float radius(float t) const { return glm::mix(footRadius, tipRadius, std::pow(t, 0.75f)); }
};

void measure(Bough& bough)
{
    bough.along.assign(bough.path.size(), 0.0f);
    float total = 0.0f;
    for (size_t i = 1; i < bough.path.size(); ++i) {
        total += glm::distance(bough.path[i - 1], bough.path[i]);
        bough.along[i] = total;
    }
    for (float& a : bough.along)
        a /= total;
}

// Bark tubes: u wraps `uRepeat` times around, v runs along so that the texels stay square
// at the foot.
Mesh barkTube(const std::vector<glm::vec3>& path, const std::function<float(float)>& radius, int sides,
              float uRepeat, bool capEnd)
{
    TubeOptions options;
    options.sides = sides;
    options.uRepeat = uRepeat;
    options.vPerUnit = uRepeat / (TwoPi * std::max(radius(0.0f), 0.01f));
    options.capEnd = capEnd;
    return makeTube(path, radius, options);
}

// Bumps and hollows along the normals (u wraps, so the seam stays closed).
void gnarl(Mesh& mesh, float depth, glm::ivec2 frequency, uint32_t seed)
{
    for (size_t i = 0; i < mesh.vertexCount(); ++i) {
        const glm::vec2 uv = mesh.uvs[i];
        const float bump = fbm(glm::vec2(uv.x * float(frequency.x), uv.y * float(frequency.y)),
                               glm::ivec2(frequency.x, 4096), 3, seed);
        mesh.positions[i] += mesh.normals[i] * (depth * bump);
    }
    computeSmoothNormals(mesh);
}

Mesh makeTrunk(Random& random)
{
    std::vector<glm::vec3> axis;
    for (float z = -0.3f; z <= TrunkTop + 0.001f; z += 0.15f)
        axis.push_back(trunkAxis(z));
    Mesh trunk = barkTube(axis, [](float t) { return trunkRadius(-0.3f + t * (TrunkTop + 0.3f)); }, 18, 3.0f, true);
    gnarl(trunk, 0.035f, glm::ivec2(3, 5), random.nextU32());

    // Buttress roots: spread over the ground and sink into it.
    const int roots = 6;
    for (int k = 0; k < roots; ++k) {
        const float a = TwoPi * (float(k) + random.range(-0.25f, 0.25f)) / float(roots);
        const float reach = random.range(0.9f, 1.3f);
        const float turn = random.range(-0.3f, 0.3f);
        auto at = [&](float r, float da, float z) {
            return trunkAxis(0.0f) + glm::vec3(r * std::cos(a + da), r * std::sin(a + da), z);
        };
        const std::vector<glm::vec3> path =
            resample(catmullRom({at(0.1f, 0.0f, 0.8f), at(0.45f, 0.0f, 0.3f), at(0.75f * reach, 0.5f * turn, 0.0f),
                                 at(reach, turn, -0.3f)},
                                6),
                     0.12f);
        const float thick = random.range(0.16f, 0.22f);
        Mesh root = barkTube(path, [&](float t) { return thick * (1.0f - 0.85f * t); }, 9, 1.0f, true);
        gnarl(root, 0.02f, glm::ivec2(2, 4), random.nextU32());
        trunk.append(root);
    }
    return trunk;
}

// A limb from the trunk at height footZ toward `end`, rising steeply first and then arching
// out, as the limbs of an open-grown tree do.
Bough makeLimb(Random& random, float footZ, glm::vec3 end, float footRadius)
{
    Bough limb;
    const glm::vec3 foot = trunkAxis(footZ);
    const glm::vec3 span = end - foot;
    const glm::vec3 out = glm::normalize(glm::vec3(span.x, span.y, 0.0f));
    const glm::vec3 side = glm::cross(Up, out);
    const float reachOut = glm::length(glm::vec3(span.x, span.y, 0.0f));
    const float rise = span.z;
    std::vector<glm::vec3> controls{
        foot,
        foot + out * (0.14f * reachOut) + Up * (0.32f * rise) + side * random.range(-0.2f, 0.2f),
        foot + out * (0.5f * reachOut) + Up * (0.75f * rise) + side * random.range(-0.35f, 0.35f),
        end};
    limb.path = resample(catmullRom(controls, 8), 0.3f);
    measure(limb);
    limb.footRadius = footRadius;
    limb.tipRadius = 0.03f;
    return limb;
}

// A bough from a point of a limb out to `end` in the crown, bowing upward.
Bough makeBranch(Random& random, glm::vec3 foot, glm::vec3 end, float footRadius)
{
    Bough bough;
    const glm::vec3 span = end - foot;
    const float length = glm::length(span);
    const glm::vec3 side = glm::normalize(glm::cross(Up, span) + glm::vec3(1e-4f, 0.0f, 0.0f));
    std::vector<glm::vec3> controls{foot,
                                    glm::mix(foot, end, 0.45f) + Up * (0.12f * length) +
                                        side * (random.range(-0.12f, 0.12f) * length),
                                    end};
    bough.path = resample(catmullRom(controls, 6), 0.3f);
    measure(bough);
    bough.footRadius = footRadius;
    bough.tipRadius = 0.014f;
    return bough;
}

// A point of a bough and where it is.
struct Anchor {
    int bough = -1;
    size_t index = 0;
    float distance = 1e30f;
};

// The cluster of the leaf atlas a card shows: deep shade inside the crown, sunny yellow-green
// high on its outside, mid greens elsewhere.
int atlasCell(Random& random, float depth, glm::vec3 dir)
{
    if (depth < 0.8f && random.chance(0.65f))
        return 3;
    if (dir.z > 0.25f && depth > 0.9f && random.chance(0.45f))
        return 2;
    return random.chance(0.5f) ? 0 : 1;
}

// A card showing one leaf cluster, its twig end at `at` and leaning along `up`. Its normals
// lean out of the clump it belongs to and out of the crown, so that the foliage shades as
// clumps of one mass rather than as single cards.
void addCard(Mesh& mesh, const Crown& crown, glm::vec3 clumpCentre, glm::vec3 at, glm::vec3 up, glm::vec3 side,
             float size, int cell)
{
    const glm::vec3 base = at - up * (0.12f * size);
    const glm::vec3 corners[4] = {base - side * (0.5f * size), base + side * (0.5f * size),
                                  base + side * (0.5f * size) + up * size, base - side * (0.5f * size) + up * size};
    const float cellSize = 1.0f / float(LeafAtlasCells);
    const glm::vec2 origin(float(cell % LeafAtlasCells) * cellSize, float(cell / LeafAtlasCells) * cellSize);
    const glm::vec2 uvs[4] = {origin, origin + glm::vec2(cellSize, 0.0f), origin + glm::vec2(cellSize),
                              origin + glm::vec2(0.0f, cellSize)};
    auto shading = [&](glm::vec3 p) {
        const glm::vec3 fromClump = p - clumpCentre;
        const glm::vec3 clumpOut = glm::length(fromClump) > 1e-4f ? glm::normalize(fromClump) : crown.outward(p);
        return glm::normalize(0.5f * clumpOut + 0.5f * crown.outward(p));
    };
    glm::vec3 facing = glm::normalize(glm::cross(side, up));
    if (glm::dot(facing, shading(at)) < 0.0f)
        facing = -facing;
    uint32_t index[4];
    for (int k = 0; k < 4; ++k)
        index[k] = mesh.addVertex(corners[k], glm::normalize(0.75f * shading(corners[k]) + 0.25f * facing), uvs[k]);
    // Drawn from both sides; wound to face outward.
    if (glm::dot(glm::cross(corners[1] - corners[0], corners[2] - corners[0]), facing) > 0.0f) {
        mesh.addTriangle(index[0], index[1], index[2]);
        mesh.addTriangle(index[0], index[2], index[3]);
    } else {
        mesh.addTriangle(index[0], index[2], index[1]);
        mesh.addTriangle(index[0], index[3], index[2]);
    }
}

// A clump of foliage round the outer end of every bough and limb: twigs from the bough out to
// points in a cushion round its end, each twig carrying a few leaf cards. The clumps overlap
// into the crown, with shade between them.
void growFoliage(Random& random, const Crown& crown, std::vector<Bough>& boughs, int twigsPerClump)
{
    for (Bough& bough : boughs) {
        const bool limb = bough.parent < 0;
        const glm::vec3 end = bough.path.back();
        const glm::vec3 out = crown.outward(end);
        const glm::vec3 centre = end - out * (limb ? 0.1f : 0.3f);
        const float radius = limb ? random.range(1.2f, 1.5f) : random.range(1.0f, 1.6f);
        const int twigs = limb ? twigsPerClump + twigsPerClump / 2 : twigsPerClump;
        const float from = limb ? 0.6f : 0.3f;
        for (int k = 0; k < twigs; ++k) {
            // In a cushion, flatter than round, mostly toward its surface.
            glm::vec3 offset = random.unitVector3() * (0.5f + 0.5f * std::sqrt(random.uniform()));
            offset.z *= 0.75f;
            glm::vec3 tip = centre + radius * offset;
            // Nothing far outside the crown's outline, nor beneath its middle.
            const glm::vec3 fromCentre = tip - crown.centre;
            const float extent = glm::length(fromCentre / crown.radii);
            const glm::vec3 dir = glm::normalize(fromCentre);
            if (extent > 1.08f * crown.reach(dir) || dir.z < -0.75f)
                continue;

            Anchor best;
            for (size_t i = 0; i < bough.path.size(); ++i) {
                if (bough.along[i] < from)
                    continue;
                const float d = glm::distance(bough.path[i], tip);
                if (d < best.distance)
                    best = {0, i, d};
            }
            const glm::vec3 foot = bough.path[best.index];
            const glm::vec3 span = tip - foot;
            const float length = glm::length(span);
            const glm::vec3 twigDir = length > 1e-4f ? span / length : out;
            if (length > 0.15f) {
                const std::vector<glm::vec3> path{foot, glm::mix(foot, tip, 0.5f) + Up * (0.06f * length), tip};
                bough.bark.append(barkTube(path, [](float t) { return 0.022f - 0.012f * t; }, 3, 1.0f, false));
            }
            const float depth = extent / crown.reach(dir);
            const int cards = random.chance(0.4f) ? 3 : 2;
            for (int c = 0; c < cards; ++c) {
                const float t = c == 0 ? 1.0f : random.range(0.45f, 0.85f);
                const glm::vec3 at = length > 0.15f ? glm::mix(foot, tip, t) : tip;
                const glm::vec3 lean =
                    glm::normalize(twigDir + 0.6f * crown.outward(at) + 0.35f * random.unitVector3() + 0.2f * Up);
                const glm::vec3 side =
                    glm::normalize(glm::cross(lean, random.unitVector3()) + glm::vec3(0.0f, 1e-4f, 0.0f));
                addCard(bough.leaves, crown, centre, at, lean, glm::normalize(side - lean * glm::dot(side, lean)),
                        random.range(0.85f, 1.1f), atlasCell(random, depth, dir));
            }
        }
    }
}

// Points spread evenly over the sphere (a Fibonacci spiral), for the boughs to aim at.
std::vector<glm::vec3> spiralDirections(int count)
{
    std::vector<glm::vec3> dirs;
    const float golden = Pi * (3.0f - std::sqrt(5.0f));
    for (int i = 0; i < count; ++i) {
        const float z = 1.0f - 2.0f * (float(i) + 0.5f) / float(count);
        const float r = std::sqrt(std::max(0.0f, 1.0f - z * z));
        dirs.emplace_back(r * std::cos(golden * float(i)), r * std::sin(golden * float(i)), z);
    }
    return dirs;
}

// The pivot at the foot of a bough, turned so that the bough grows along its +x: the wind
// then swings it up and down about an axis across it.
glm::mat4 pivotPlacement(const Bough& bough)
{
    const glm::vec3 foot = bough.path.front();
    const glm::vec3 span = bough.path.back() - foot;
    const float heading = std::atan2(span.y, span.x);
    return glm::rotate(glm::translate(glm::mat4(1.0f), glm::vec3(SquashMatrix * glm::vec4(foot, 1.0f))), heading, Up);
}

// The design-space mesh in the node's own frame of the model.
Mesh inNodeSpace(Mesh mesh, const glm::mat4& nodeInModel)
{
    mesh.transform(glm::inverse(nodeInModel) * SquashMatrix);
    return mesh;
}

// The leaves of a limb or bough: a node of their own beside its bark, in the same space.
TreeModelNode leavesNode(const std::string& suffix, const Mesh& leaves, const glm::mat4& pivot)
{
    TreeModelNode node;
    node.name = "Leaves_" + suffix;
    node.mesh = inNodeSpace(leaves, pivot);
    node.leaves = true;
    return node;
}

// The pivot a limb or bough turns about (the tree's sway), holding it.
TreeModelNode pivotNode(const std::string& suffix, const glm::mat4& transform, TreeModelNode child)
{
    TreeModelNode node;
    node.name = "BranchT_" + suffix;
    node.transform = transform;
    node.children.push_back(std::move(child));
    return node;
}

} // namespace

TreeModelNode makeTreeModel()
{
    Random random(0x74726565u);
    const Crown crown(random);

    std::vector<Bough> boughs;
    // Seven limbs round the trunk at rising heights, and a leader up the middle.
    const int limbs = 7;
    std::vector<int> order(limbs);
    for (int k = 0; k < limbs; ++k)
        order[size_t(k)] = k;
    random.shuffle(order);
    const float start = random.range(0.0f, TwoPi);
    for (int k = 0; k < limbs; ++k) {
        const float heading = start + TwoPi * (float(k) + random.range(-0.2f, 0.2f)) / float(limbs);
        const float elevation = random.range(-0.05f, 0.4f);
        const glm::vec3 dir(std::cos(elevation) * std::cos(heading), std::cos(elevation) * std::sin(heading),
                            std::sin(elevation));
        const float footZ = 1.9f + 1.3f * float(order[size_t(k)]) / float(limbs - 1);
        Bough limb = makeLimb(random, footZ, crown.point(dir, 0.74f), random.range(0.17f, 0.21f));
        limb.suffix = std::to_string(k + 1);
        boughs.push_back(std::move(limb));
    }
    {
        const float heading = random.range(0.0f, TwoPi);
        const glm::vec3 dir(0.3f * std::cos(heading), 0.3f * std::sin(heading), 0.95f);
        Bough leader = makeLimb(random, TrunkTop - 0.25f, crown.point(glm::normalize(dir), 0.78f), 0.22f);
        leader.suffix = std::to_string(limbs + 1);
        boughs.push_back(std::move(leader));
    }
    const size_t limbCount = boughs.size();

    // Boughs fill the crown: each aims at a point of an even spread over the outline and grows
    // from the nearest part of a limb, unless a limb already passes close by.
    std::vector<int> boughsPerLimb(limbCount, 0);
    for (const glm::vec3& dir : spiralDirections(72)) {
        if (dir.z < -0.6f)
            continue;
        const glm::vec3 end = crown.point(dir, random.range(0.78f, 0.97f));
        Anchor best;
        for (size_t b = 0; b < limbCount; ++b)
            for (size_t i = 0; i < boughs[b].path.size(); ++i) {
                const float t = boughs[b].along[i];
                if (t < 0.3f || t > 0.9f)
                    continue;
                const float d = glm::distance(boughs[b].path[i], end);
                if (d < best.distance)
                    best = {int(b), i, d};
            }
        if (best.bough < 0 || best.distance < 1.0f)
            continue;
        const Bough& limb = boughs[size_t(best.bough)];
        const float footRadius = std::min(0.075f, 0.6f * limb.radius(limb.along[best.index]));
        Bough bough = makeBranch(random, limb.path[best.index], end, footRadius);
        bough.parent = best.bough;
        bough.suffix = limb.suffix + "_" + std::to_string(++boughsPerLimb[size_t(best.bough)]);
        boughs.push_back(std::move(bough));
    }

    for (Bough& bough : boughs) {
        const Bough* self = &bough;
        bough.bark = barkTube(bough.path, [self](float t) { return self->radius(t); }, bough.parent < 0 ? 9 : 6,
                              bough.parent < 0 ? 2.0f : 1.0f, true);
    }
    growFoliage(random, crown, boughs, 22);

    // The hierarchy: trunk, then per limb its pivot, the limb, the pivots of its boughs (each
    // with its bough and that bough's leaves) and last the limb's own leaves.
    TreeModelNode trunk;
    trunk.name = "Branch_trunk";
    trunk.mesh = inNodeSpace(makeTrunk(random), glm::mat4(1.0f));
    for (size_t l = 0; l < limbCount; ++l) {
        Bough& limb = boughs[l];
        limb.pivot = pivotPlacement(limb);
        TreeModelNode limbNode;
        limbNode.name = "Branch_" + limb.suffix;
        limbNode.mesh = inNodeSpace(limb.bark, limb.pivot);
        for (size_t b = limbCount; b < boughs.size(); ++b) {
            Bough& bough = boughs[b];
            if (bough.parent != int(l))
                continue;
            bough.pivot = pivotPlacement(bough);
            TreeModelNode branch;
            branch.name = "Branch_" + bough.suffix;
            branch.mesh = inNodeSpace(bough.bark, bough.pivot);
            if (bough.leaves.triangleCount() > 0)
                branch.children.push_back(leavesNode(bough.suffix, bough.leaves, bough.pivot));
            limbNode.children.push_back(
                pivotNode(bough.suffix, glm::inverse(limb.pivot) * bough.pivot, std::move(branch)));
        }
        if (limb.leaves.triangleCount() > 0)
            limbNode.children.push_back(leavesNode(limb.suffix, limb.leaves, limb.pivot));
        trunk.children.push_back(pivotNode(limb.suffix, limb.pivot, std::move(limbNode)));
    }
    return trunk;
}

size_t treeTriangleCount(const TreeModelNode& node)
{
    size_t count = node.mesh.triangleCount();
    for (const TreeModelNode& child : node.children)
        count += treeTriangleCount(child);
    return count;
}

bool writeTree(const std::string& resourceDir)
{
    bool ok = writeTreeCollada(resourceDir + "/models/Tree1.dae", makeTreeModel());
    const std::string textures = resourceDir + "/textures/tree/";
    ok &= writePng(textures + "bark1.png", makeTreeBarkTexture());
    ok &= writePng(textures + "bark1Normal.png", makeTreeBarkNormalTexture());
    ok &= writePng(textures + "leaf2.png", makeTreeLeafTexture());
    return ok;
}
