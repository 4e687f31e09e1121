#include "content/models/BirdsNest.h"

#include "content/models/Curve.h"
#include "content/shared/Canvas.h"
#include "content/shared/Colour.h"
#include "content/shared/Noise.h"
#include "content/shared/Random.h"

#include <glm/common.hpp>
#include <glm/geometric.hpp>
#include <glm/gtc/matrix_transform.hpp>

#include <cmath>

namespace {

constexpr float Pi = 3.14159265358979f;
constexpr float TwoPi = 2.0f * Pi;

constexpr float PillarTop = 3.42f;
constexpr float RimHeight = 4.52f;

glm::vec3 cylindrical(float angle, float radius, float y)
{
    return {radius * std::cos(angle), y, radius * std::sin(angle)};
}

float angleOf(glm::vec3 p)
{
    return std::atan2(p.z, p.x);
}

float radiusOf(glm::vec3 p)
{
    return std::sqrt(p.x * p.x + p.z * p.z);
}

// The outer wall of the bowl: its distance from the axis at height y, from the narrow underside
// up to the rim, which leans a little inward at the top. The wall tapers steeply toward the
// pillar, so the two fires on its outside burn clear of it: a fire billboard is centred on
// its point and its flame reaches about 0.25 above it, and a wall bulging out over the flame
// would swallow its upper half.
float bowlRadius(float y)
{
    static const glm::vec2 wall[] = {{3.28f, 0.40f}, {3.34f, 0.47f}, {3.45f, 0.55f}, {3.60f, 0.63f},
                                     {3.75f, 0.68f}, {3.90f, 0.75f}, {4.05f, 0.82f}, {4.20f, 0.92f},
                                     {4.32f, 1.00f}, {4.42f, 1.05f}, {4.52f, 1.03f}, {4.62f, 0.97f}};
    if (y <= wall[0].x)
        return wall[0].y;
    for (size_t i = 1; i < std::size(wall); ++i)
        if (y <= wall[i].x) {
            const float t = (y - wall[i - 1].x) / (wall[i].x - wall[i - 1].x);
            return glm::mix(wall[i - 1].y, wall[i].y, t * t * (3.0f - 2.0f * t));
        }
    return std::end(wall)[-1].y;
}

// A twig through the control points: thickest near its butt end, tapering to the tip, with
// knobbly swellings. One texture width wraps once around it; the fibres run along it.
Mesh twig(const std::vector<glm::vec3>& controls, float thickness, uint32_t seed, int sides = 5,
          float spacing = 0.1f)
{
    const std::vector<glm::vec3> path = resample(catmullRom(controls, 8), spacing);
    const float length = pathLength(path);
    TubeOptions options;
    options.sides = sides;
    options.vPerUnit = 0.5f / (TwoPi * thickness);
    options.capStart = true;
    options.capEnd = true;
    return makeTube(path, [&](float t) {
        const float knots = 0.14f * gradientNoise(glm::vec2(t * length * 7.0f, 0.5f), seed);
        // Both ends narrow: a broken butt and a thin tip, never a sawn-off disc.
        const float ends = glm::smoothstep(0.0f, 0.1f, t) * (1.0f - 0.75f * glm::smoothstep(0.75f, 1.0f, t));
        return thickness * (1.0f - 0.4f * t) * (0.3f + 0.7f * ends) * (1.0f + knots);
    }, options);
}

// A twig wound part of the way around the bowl at about height y0, `inset` inside the outer
// wall. It waves up and down and in and out, so that neighbours pass over and under each
// other, and its ends stray out of the weave.
Mesh woundTwig(Random& random, float y0, float inset, float thickness)
{
    const float start = random.range(0.0f, TwoPi);
    const float span = random.range(1.3f, 3.0f) * (random.chance(0.5f) ? 1.0f : -1.0f);
    const float frequency = random.range(2.5f, 5.0f);
    const float phase = random.range(0.0f, TwoPi);
    const float wave = random.range(0.02f, 0.06f);
    const float drift = random.range(-0.05f, 0.05f);
    const uint32_t seed = random.nextU32();
    const int count = std::max(4, int(std::abs(span) / 0.3f) + 1);
    std::vector<glm::vec3> controls;
    for (int k = 0; k < count; ++k) {
        const float a = start + span * float(k) / float(count - 1);
        float y = y0 + drift * (a - start) + wave * std::sin(frequency * a + phase);
        float r = bowlRadius(y) - inset + 0.025f * std::cos(frequency * a + phase) +
                  0.02f * gradientNoise(glm::vec2(a * 2.0f, 0.5f), seed);
        if (k == 0 || k == count - 1) {
            r += random.range(0.0f, 0.12f);
            y += random.range(-0.08f, 0.08f);
        }
        controls.push_back(cylindrical(a, r, y));
    }
    return twig(controls, thickness, seed);
}

// A twig laid across the inside of the bowl (or under it) at height y, sagging by `sag` in
// the middle, from one side of a circle of radius `reach` to about the other.
Mesh chordTwig(Random& random, float y, float reach, float sag, float thickness)
{
    const float a = random.range(0.0f, TwoPi);
    const float b = a + Pi + random.range(-0.9f, 0.9f);
    const glm::vec3 from = cylindrical(a, reach * random.range(0.8f, 1.0f), y + random.range(-0.02f, 0.02f));
    const glm::vec3 to = cylindrical(b, reach * random.range(0.8f, 1.0f), y + random.range(-0.02f, 0.02f));
    const glm::vec3 side = glm::normalize(glm::cross(to - from, glm::vec3(0.0f, 1.0f, 0.0f)));
    const float bow = random.range(-0.15f, 0.15f);
    std::vector<glm::vec3> controls;
    for (int k = 0; k <= 4; ++k) {
        const float t = float(k) / 4.0f;
        const float bend = std::sin(Pi * t);
        controls.push_back(glm::mix(from, to, t) + side * (bow * bend) +
                           glm::vec3(0.0f, -sag * bend + random.range(-0.015f, 0.015f), 0.0f));
    }
    return twig(controls, thickness, random.nextU32());
}

// A twig poking out of the wall at (angle, y), bent, pointing outward and up or down.
Mesh strayTwig(Random& random, float angle, float y, float length, float thickness)
{
    const glm::vec3 base = cylindrical(angle, bowlRadius(y) - 0.06f, y);
    const glm::vec3 out = glm::normalize(cylindrical(angle + random.range(-0.7f, 0.7f), 1.0f, 0.0f) +
                                         glm::vec3(0.0f, random.range(-0.5f, 0.9f), 0.0f));
    const glm::vec3 bend = random.unitVector3() * (0.25f * length);
    return twig({base, base + out * (0.5f * length) + 0.5f * bend, base + out * length + bend}, thickness,
                random.nextU32());
}

// The pillar's wandering centre line.
glm::vec3 pillarAxis(float y)
{
    return {0.1f * std::sin(1.7f * y + 0.3f) + 0.04f * std::sin(3.1f * y), y,
            0.09f * std::cos(1.3f * y + 1.0f) - 0.05f};
}

// How far the twisted strands stand from the axis: splayed into roots at the foot, close
// along the shaft, opening under the bowl at the top.
float strandSpread(float y)
{
    const float top = glm::smoothstep(2.75f, PillarTop, y);
    return 0.17f + 0.3f * std::exp(-y / 0.22f) + 0.36f * top * top;
}

// Moves each vertex of a tube along its normal by bumpy noise (u wraps, so the seam stays
// closed) and re-derives the normals: bark that swells into knots and sinks into furrows.
void gnarl(Mesh& mesh, float depth, uint32_t seed)
{
    for (size_t i = 0; i < mesh.vertexCount(); ++i) {
        const glm::vec2 uv = mesh.uvs[i];
        const float bump = fbm(glm::vec2(uv.x * 4.0f, uv.y * 3.0f), glm::ivec2(4, 4096), 3, seed);
        mesh.positions[i] += mesh.normals[i] * (depth * bump);
    }
    computeSmoothNormals(mesh);
}

Mesh pillar(Random& random)
{
    Mesh out;
    // Five strands twisting a little over one turn round each other, as an old vine trunk.
    const int strands = 5;
    for (int k = 0; k < strands; ++k) {
        const uint32_t seed = random.nextU32();
        const float offset = TwoPi * float(k) / float(strands) + random.range(-0.2f, 0.2f);
        std::vector<glm::vec3> controls;
        for (float y = -0.05f; y <= PillarTop + 0.08f; y += 0.1f) {
            const float a = offset + TwoPi * 1.1f * y / PillarTop + 0.15f * std::sin(2.0f * y + float(k));
            const float spread = strandSpread(y) * (1.0f + 0.25f * gradientNoise(glm::vec2(y * 2.0f, 0.5f), seed));
            controls.push_back(pillarAxis(y) + cylindrical(a, spread, 0.0f));
        }
        const std::vector<glm::vec3> path = resample(catmullRom(controls, 4), 0.05f);
        TubeOptions options;
        options.sides = 10;
        options.vPerUnit = 0.5f / (TwoPi * 0.12f);
        options.capEnd = true;
        Mesh strand = makeTube(path, [&](float t) {
            const float y = t * PillarTop;
            return (0.12f - 0.04f * t + 0.06f * std::exp(-y / 0.3f)) *
                   (1.0f + 0.2f * gradientNoise(glm::vec2(t * 9.0f, 1.5f), seed));
        }, options);
        gnarl(strand, 0.05f, seed + 1u);
        out.append(strand);
    }
    // A core fills the gaps between the strands.
    std::vector<glm::vec3> core;
    for (float y = -0.05f; y <= PillarTop + 0.001f; y += 0.1f)
        core.push_back(pillarAxis(y));
    TubeOptions coreOptions;
    coreOptions.sides = 12;
    coreOptions.uRepeat = 2.0f;
    coreOptions.vPerUnit = 0.5f / (TwoPi * 0.1f);
    coreOptions.capEnd = true;
    Mesh coreMesh = makeTube(resample(catmullRom(core, 4), 0.08f), [](float t) {
        return 0.19f + 0.12f * std::exp(-t * 10.0f) + 0.1f * t * t;
    }, coreOptions);
    gnarl(coreMesh, 0.04f, 77u);
    out.append(coreMesh);

    // Burls: old swellings half sunk into the shaft.
    for (int k = 0; k < 4; ++k) {
        const float y = random.range(0.7f, 2.9f);
        const float size = random.range(0.1f, 0.16f);
        Mesh burl = makeUvSphere(1.0f, 8, 12);
        gnarl(burl, 0.15f, random.nextU32());
        burl.transform(glm::translate(glm::mat4(1.0f), pillarAxis(y) + cylindrical(random.range(0.0f, TwoPi), 0.2f, 0.0f)) *
                       glm::scale(glm::mat4(1.0f), glm::vec3(size, 1.4f * size, size)));
        out.append(burl);
    }

    // Roots spread over the ground and sink into it.
    const int roots = 7;
    for (int k = 0; k < roots; ++k) {
        const float a = TwoPi * (float(k) + random.range(-0.3f, 0.3f)) / float(roots);
        const float turn = random.range(-0.35f, 0.35f);
        const float reach = random.range(0.9f, 1.3f);
        const glm::vec3 foot = pillarAxis(0.0f);
        std::vector<glm::vec3> controls{foot + cylindrical(a, 0.12f, 0.5f), foot + cylindrical(a, 0.35f, 0.2f),
                                        foot + cylindrical(a + 0.5f * turn, 0.65f * reach, 0.04f),
                                        foot + cylindrical(a + turn, reach, -0.12f)};
        const std::vector<glm::vec3> path = resample(catmullRom(controls, 8), 0.06f);
        TubeOptions options;
        options.sides = 8;
        options.vPerUnit = 0.5f / (TwoPi * 0.08f);
        options.capEnd = true;
        const float thickness = random.range(0.09f, 0.13f);
        Mesh root = makeTube(path, [&](float t) { return thickness * (1.0f - 0.9f * t); }, options);
        gnarl(root, 0.02f, random.nextU32());
        out.append(root);
    }
    return out;
}

// A closed skin just inside the weave: underside, outer wall, rim, inner wall and bed. It
// keeps the sky from showing through gaps between the twigs; its texture is turned so the
// fibres run round the bowl like the twigs over it.
Mesh bowlSkin()
{
    std::vector<glm::vec2> profile{{0.0f, 3.31f}, {0.25f, 3.31f}, {0.36f, 3.33f}};
    for (float y = 3.38f; y <= 4.481f; y += 0.1f)
        profile.emplace_back(bowlRadius(y) - 0.05f, y);
    const std::vector<glm::vec2> inside{{0.93f, 4.55f}, {0.86f, 4.52f}, {0.84f, 4.42f}, {0.76f, 4.34f},
                                        {0.55f, 4.29f}, {0.28f, 4.265f}, {0.0f, 4.26f}};
    profile.insert(profile.end(), inside.begin(), inside.end());
    Mesh skin = makeLathe(profile, 40, 1.0f, 70.0f);
    for (glm::vec2& uv : skin.uvs)
        uv = glm::vec2(uv.y * 5.0f, uv.x * 12.0f);
    return skin;
}

// The woven bowl: layers of wound twigs from the underside to the rim, an inner wall and a
// bed of crossing twigs inside, a flat weave underneath, and strays poking out.
Mesh bowl(Random& random)
{
    Mesh out = bowlSkin();
    for (int i = 0; i < 88; ++i)  // the outer wall
        out.append(woundTwig(random, random.range(3.38f, 4.42f), 0.0f, random.range(0.026f, 0.042f)));
    for (int i = 0; i < 30; ++i)  // the rim: thicker twigs, bunched
        out.append(woundTwig(random, random.range(4.42f, 4.6f), random.range(-0.02f, 0.08f),
                             random.range(0.034f, 0.05f)));
    for (int i = 0; i < 18; ++i)  // the inner wall
        out.append(woundTwig(random, random.range(4.3f, 4.5f), random.range(0.13f, 0.17f),
                             random.range(0.022f, 0.032f)));
    for (int i = 0; i < 20; ++i)  // the bed inside, dipping toward the middle
        out.append(chordTwig(random, random.range(4.34f, 4.38f), 0.84f, 0.04f, random.range(0.022f, 0.032f)));
    for (int i = 0; i < 12; ++i)  // the underside, bulging downward
        out.append(chordTwig(random, random.range(3.3f, 3.34f), 0.42f, 0.03f, random.range(0.025f, 0.035f)));
    for (int i = 0; i < 18; ++i)  // strays
        out.append(strayTwig(random, random.range(0.0f, TwoPi), random.range(3.45f, 4.55f),
                             random.range(0.25f, 0.55f), random.range(0.02f, 0.03f)));
    return out;
}

// The crown: short twigs rising round the rim and curling inward like the points of a crown,
// and in the middle a twisted sheaf of long twigs gathered into a spire whose top carries the
// highest fire, bound with a twig wound round it.
Mesh crown(Random& random, glm::vec3 top)
{
    Mesh out;
    const int points = 13;
    for (int k = 0; k < points; ++k) {
        const float a = TwoPi * (float(k) + random.range(-0.25f, 0.25f)) / float(points);
        const float h = random.range(0.3f, 0.5f);
        const float lean = random.range(-0.06f, 0.04f);
        out.append(twig({cylindrical(a, 1.0f, 4.42f), cylindrical(a + 0.06f, 1.02f + lean, 4.42f + 0.45f * h),
                         cylindrical(a + 0.12f, 1.0f + 1.5f * lean, 4.42f + 0.85f * h),
                         cylindrical(a + 0.16f, 0.92f + lean, 4.42f + h)},
                        random.range(0.03f, 0.042f), random.nextU32()));
    }

    const float baseY = 4.3f;
    auto axisAt = [&](float y) {
        const float t = glm::clamp((y - baseY) / (top.y - baseY), 0.0f, 1.0f);
        return glm::vec3(top.x * t, y, top.z * t);
    };
    const int sheaf = 12;
    for (int k = 0; k < sheaf; ++k) {
        const float a = TwoPi * (float(k) + random.range(-0.3f, 0.3f)) / float(sheaf);
        const float spread = random.range(0.4f, 0.7f);
        // The highest twig ends just under the top point, so the fire stands on it; the others
        // stop short or splay out of the bundle near the top.
        const float end = k == 0 ? top.y - 0.02f : top.y - random.range(0.03f, 0.3f);
        const float splay = k == 0 ? 0.0f : random.range(0.0f, 0.12f);
        std::vector<glm::vec3> controls;
        const int count = 7;
        for (int s = 0; s < count; ++s) {
            const float t = float(s) / float(count - 1);
            const float y = glm::mix(baseY, end, t);
            const float r = spread * std::pow(1.0f - t, 1.7f) + 0.06f * (1.0f - t * t) + splay * t * t * t;
            controls.push_back(axisAt(y) + cylindrical(a + 2.0f * t, r, 0.0f));
        }
        out.append(twig(controls, random.range(0.036f, 0.05f), random.nextU32(), 6, 0.07f));
    }
    // The binding: a thin twig spiralling up the gathered sheaf.
    std::vector<glm::vec3> wrap;
    for (int s = 0; s <= 24; ++s) {
        const float y = glm::mix(4.86f, 5.12f, float(s) / 24.0f);
        wrap.push_back(axisAt(y) + cylindrical(0.9f * float(s), 0.1f - 0.15f * (y - 4.86f), 0.0f));
    }
    out.append(twig(wrap, 0.016f, random.nextU32(), 5, 0.04f));
    return out;
}

// The twig on the bed that the fire inside the bowl burns on.
Mesh bedFireTwig(Random& random, glm::vec3 fire)
{
    const glm::vec3 p = fire - glm::vec3(0.0f, 0.02f, 0.0f);
    const float a = angleOf(p);
    const float r = radiusOf(p);
    std::vector<glm::vec3> controls;
    for (int k = -2; k <= 2; ++k) {
        const float da = 0.35f * float(k) / std::max(r, 0.35f);
        const float wobble = k == 0 ? 0.0f : random.range(-0.03f, 0.03f);
        controls.push_back(cylindrical(a + da, r + wobble, p.y + wobble));
    }
    return twig(controls, 0.035f, random.nextU32());
}

// A basket of woven twigs around a fire on the outside of the nest, as the statue's dishes
// hold its fires: the billboard is centred on the fire's point, so the lower half of the flame
// hangs below it. The basket swallows that half, and the flame rises out of its rim.
Mesh fireBasket(Random& random, glm::vec3 fire)
{
    const std::vector<glm::vec2> profile{{0.0f, -0.345f}, {0.07f, -0.34f}, {0.115f, -0.315f}, {0.148f, -0.255f},
                                         {0.166f, -0.175f}, {0.174f, -0.095f}, {0.17f, -0.06f}, {0.15f, -0.062f},
                                         {0.13f, -0.1f}, {0.08f, -0.13f}, {0.0f, -0.135f}};
    Mesh out = makeLathe(profile, 24, 2.0f, 70.0f);
    for (glm::vec2& uv : out.uvs)
        uv = glm::vec2(uv.y * 3.0f, uv.x * 4.0f);
    out.transform(glm::translate(glm::mat4(1.0f), fire));
    // Twigs wound round the outside, each most of a turn, the top ones bunched into a rim.
    for (int i = 0; i < 7; ++i) {
        const float y = -0.3f + 0.04f * float(i) + random.range(-0.01f, 0.01f);
        const float reach = glm::mix(0.11f, 0.172f, glm::smoothstep(-0.33f, -0.11f, y));
        const float start = random.range(0.0f, TwoPi);
        std::vector<glm::vec3> controls;
        for (int k = 0; k < 7; ++k) {
            const float a = start + 1.1f * float(k);
            const float r = reach + random.range(-0.008f, 0.012f);
            controls.push_back(fire + cylindrical(a, r, y + random.range(-0.012f, 0.012f)));
        }
        out.append(twig(controls, random.range(0.016f, 0.022f), random.nextU32()));
    }
    return out;
}

// A branch out of the pillar up to the underside of a fire's basket, so the basket stands on
// wood rather than hanging in the air beside the bowl.
Mesh fireBranch(Random& random, glm::vec3 fire, float fromY)
{
    const float a = angleOf(fire);
    const float r = radiusOf(fire);
    const float top = fire.y - 0.33f;
    const std::vector<glm::vec3> controls{
        pillarAxis(fromY) + cylindrical(a, 0.12f, 0.0f),
        pillarAxis(fromY + 0.25f) + cylindrical(a + 0.1f, 0.3f, 0.0f),
        cylindrical(a + 0.06f, glm::mix(0.3f, r, 0.6f), glm::mix(fromY + 0.25f, top, 0.55f)),
        cylindrical(a, r, top - 0.04f), cylindrical(a - 0.02f, r, top + 0.02f)};
    const std::vector<glm::vec3> path = resample(catmullRom(controls, 8), 0.05f);
    TubeOptions options;
    options.sides = 8;
    options.vPerUnit = 0.5f / (TwoPi * 0.06f);
    options.capEnd = true;
    const uint32_t seed = random.nextU32();
    Mesh branch = makeTube(path, [&](float t) { return 0.075f * (1.0f - 0.45f * t); }, options);
    gnarl(branch, 0.015f, seed);
    return branch;
}

// What carries the fires below the crown: a twig on the bed, and a basket on a branch for
// each of the two on the outside of the bowl.
Mesh fireSeats(Random& random)
{
    const std::array<glm::vec3, 4> fires = birdsNestFirePoints();
    Mesh out = bedFireTwig(random, fires[1]);
    out.append(fireBasket(random, fires[2]));
    out.append(fireBranch(random, fires[2], 2.75f));
    out.append(fireBasket(random, fires[3]));
    out.append(fireBranch(random, fires[3], 2.35f));
    return out;
}

} // namespace

std::array<glm::vec3, 4> birdsNestFirePoints()
{
    return {glm::vec3(-0.134f, 5.275f, -0.127f), glm::vec3(-0.296f, 4.364f, 0.187f),
            glm::vec3(0.884f, 3.820f, -0.231f), glm::vec3(-0.747f, 3.442f, -0.016f)};
}

Mesh makeBirdsNestModel()
{
    Random random(0x6e657374u);
    Mesh mesh = pillar(random);
    mesh.append(bowl(random));
    mesh.append(crown(random, birdsNestFirePoints()[0]));
    mesh.append(fireSeats(random));
    return mesh;
}

Image makeBirdsNestTexture()
{
    const int size = 512;
    const glm::vec3 dark = hexColour(0x3b3128);
    const glm::vec3 mid = hexColour(0x7a6a58);
    const glm::vec3 light = hexColour(0xb0a593);
    const glm::vec3 furrow = hexColour(0x17120e);
    Canvas canvas(size, size);
    canvas.shade(canvas.all(), [&](glm::vec2 p) {
        const glm::vec2 uv = p / float(size);
        // Everything is sampled with whole periods across the tile, so the edges meet.
        const float warp = 0.6f * fbm(uv * glm::vec2(4.0f, 2.0f), glm::ivec2(4, 2), 3, 31u);
        const float fibre = fbm(glm::vec2(uv.x * 48.0f + warp * 6.0f, uv.y * 3.0f), glm::ivec2(48, 3), 5, 32u);
        const float fine = valueNoise(glm::vec2(uv.x * 160.0f, uv.y * 8.0f), glm::ivec2(160, 8), 33u);
        const float ridge = std::abs(fbm(glm::vec2(uv.x * 9.0f + warp * 2.0f, uv.y * 1.0f), glm::ivec2(9, 1), 4, 34u));
        const float patch = fbm(uv * 3.0f, glm::ivec2(3, 3), 3, 35u);

        const float t = glm::clamp(0.5f + 0.9f * fibre + 0.25f * (fine - 0.5f), 0.0f, 1.0f);
        glm::vec3 c = t < 0.5f ? glm::mix(dark, mid, t * 2.0f) : glm::mix(mid, light, (t - 0.5f) * 2.0f);
        c *= 0.9f + 0.25f * patch;                                   // weathered greyer and browner patches
        c = glm::mix(c, furrow, 1.0f - glm::smoothstep(0.0f, 0.07f, ridge));  // deep furrows
        return glm::vec4(c, 1.0f);
    });
    // Knots: dark eyes ringed by the fibres bending round them; drawn at the wrapped copies
    // too, so that a knot cut by an edge continues on the other side.
    Random random(0x6b6e6f74u);
    for (int k = 0; k < 5; ++k) {
        const glm::vec2 centre(random.range(0.0f, float(size)), random.range(0.0f, float(size)));
        const glm::vec2 radii(random.range(6.0f, 11.0f), random.range(14.0f, 26.0f));
        for (int dy = -1; dy <= 1; ++dy)
            for (int dx = -1; dx <= 1; ++dx) {
                const glm::vec2 c = centre + glm::vec2(float(dx * size), float(dy * size));
                const PixelRect area{int(c.x - 3.0f * radii.x), int(c.y - 3.0f * radii.y),
                                     int(c.x + 3.0f * radii.x) + 1, int(c.y + 3.0f * radii.y) + 1};
                canvas.shade(area, [&](glm::vec2 p) {
                    const float d = glm::length((p - c) / radii);
                    const float ring = 0.5f + 0.5f * std::cos(d * 9.0f);
                    const float alpha = (1.0f - glm::smoothstep(0.6f, 2.6f, d)) * (d < 1.0f ? 0.85f : 0.35f * ring);
                    return glm::vec4(d < 1.0f ? furrow : dark, alpha);
                });
            }
    }
    return canvas.toImage(3);
}
