#include "content/models/Statue.h"

#include "content/models/Curve.h"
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

constexpr float StatueHeight = 1.7f;  // v = y / StatueHeight
constexpr float PlinthTop = 0.3f;
constexpr float FigureOffset = 0.14f;  // from the axis to each figure's centre line
// How far round from straight ahead each figure raises her right arm, in radians.
constexpr float ArmSwing = 0.85f;

glm::vec2 lerpTable(const std::vector<glm::vec2>& table, float x)
{
    if (x <= table.front().x)
        return {x, table.front().y};
    for (size_t i = 1; i < table.size(); ++i)
        if (x <= table[i].x) {
            const float t = (x - table[i - 1].x) / (table[i].x - table[i - 1].x);
            return {x, glm::mix(table[i - 1].y, table[i].y, t * t * (3.0f - 2.0f * t))};
        }
    return {x, table.back().y};
}

// The shared texture layout: height up the picture, u as the part made it.
void mapByHeight(Mesh& mesh)
{
    for (size_t i = 0; i < mesh.vertexCount(); ++i)
        mesh.uvs[i].y = mesh.positions[i].y / StatueHeight;
}

// A smooth profile through a few (radius, y) points, for the lathe.
std::vector<glm::vec2> smoothProfile(const std::vector<glm::vec2>& points, int samplesPerSpan)
{
    std::vector<glm::vec3> controls;
    for (const glm::vec2& p : points)
        controls.emplace_back(p, 0.0f);
    std::vector<glm::vec2> out;
    for (const glm::vec3& p : catmullRom(controls, samplesPerSpan))
        out.emplace_back(std::max(p.x, 0.0f), p.y);
    return out;
}

Mesh plinth()
{
    // A foot slab, a cove, a plain drum, a rounded bead and a top slab, walking up the outside
    // and in across the top.
    const std::vector<glm::vec2> profile{
        {0.58f, 0.0f},    {0.58f, 0.055f},  {0.552f, 0.055f}, {0.552f, 0.07f},  {0.535f, 0.076f},
        {0.512f, 0.09f},  {0.496f, 0.11f},  {0.49f, 0.13f},   {0.49f, 0.212f},  {0.498f, 0.216f},
        {0.508f, 0.222f}, {0.516f, 0.232f}, {0.518f, 0.242f}, {0.514f, 0.251f}, {0.504f, 0.256f},
        {0.532f, 0.26f},  {0.536f, 0.264f}, {0.536f, 0.296f}, {0.532f, PlinthTop}, {0.0f, PlinthTop}};
    Mesh mesh = makeLathe(profile, 64, 4.0f, 50.0f);
    mapByHeight(mesh);
    // Across the flat top v goes on growing as if the walk inward still climbed, so the
    // texture runs on from the edge without a seam and stays below the soot of the figures.
    const float edge = profile[profile.size() - 2].x;
    for (size_t i = 0; i < mesh.vertexCount(); ++i)
        if (mesh.normals[i].y > 0.9f && mesh.positions[i].y > PlinthTop - 0.001f) {
            const float r = std::sqrt(mesh.positions[i].x * mesh.positions[i].x + mesh.positions[i].z * mesh.positions[i].z);
            mesh.uvs[i].y = (PlinthTop + edge - r) / StatueHeight;
        }
    return mesh;
}

// The figure's body from hem to neck as (radius, y): skirt, hips, waist, bust, shoulders, neck.
const std::vector<glm::vec2> BodyOutline{
    {0.178f, PlinthTop}, {0.186f, 0.33f}, {0.175f, 0.40f}, {0.158f, 0.55f}, {0.14f, 0.70f},  {0.127f, 0.82f},
    {0.121f, 0.90f},     {0.108f, 0.98f}, {0.093f, 1.04f}, {0.085f, 1.08f}, {0.09f, 1.13f},  {0.097f, 1.18f},
    {0.098f, 1.23f},     {0.093f, 1.28f}, {0.08f, 1.32f},  {0.052f, 1.352f}, {0.034f, 1.366f}, {0.031f, 1.40f},
    {0.03f, 1.43f},      {0.0f, 1.44f}};

// The body's radius at height y, between the outline's points.
float bodyRadius(float y)
{
    for (size_t i = 1; i < BodyOutline.size(); ++i)
        if (y <= BodyOutline[i].y) {
            const float t = glm::clamp((y - BodyOutline[i - 1].y) / (BodyOutline[i].y - BodyOutline[i - 1].y), 0.0f, 1.0f);
            return glm::mix(BodyOutline[i - 1].x, BodyOutline[i].x, t);
        }
    return 0.0f;
}

// Squeezes a lathe made about the figure's axis into the body's oval (wide at the shoulders,
// deep at the bust), pushes out pleats by `folds(y)` (roughened by noise of the given
// strength), and sways it in a gentle S.
template <typename Folds>
void shapeBody(Mesh& mesh, uint32_t seed, float phase, float roughness, const Folds& folds)
{
    const std::vector<glm::vec2> width{{0.3f, 1.05f}, {0.9f, 1.16f}, {1.08f, 1.12f}, {1.2f, 1.3f}, {1.3f, 1.6f},
                                       {1.36f, 1.05f}, {1.4f, 1.0f}};
    const std::vector<glm::vec2> depth{{0.3f, 0.95f}, {0.9f, 0.88f}, {1.08f, 0.86f}, {1.18f, 0.98f}, {1.3f, 0.72f},
                                       {1.36f, 1.0f}};
    for (size_t i = 0; i < mesh.vertexCount(); ++i) {
        glm::vec3& p = mesh.positions[i];
        const float a = TwoPi * mesh.uvs[i].x + phase;
        // Pleats plus noise, both whole periods around so the seam closes.
        const float pleats = 0.6f * std::sin(9.0f * a + 0.8f * std::sin(2.0f * a)) +
                             roughness * fbm(glm::vec2(mesh.uvs[i].x * 12.0f, p.y * 6.0f), glm::ivec2(12, 4096), 3, seed);
        const float fold = 1.0f + folds(p.y) * pleats;
        const float lean = 0.012f * std::sin((p.y - 0.5f) * 3.2f);  // hips back, bust forward
        p.x *= lerpTable(width, p.y).y * fold;
        p.z = p.z * lerpTable(depth, p.y).y * fold + lean;
    }
    computeSmoothNormals(mesh);
    mapByHeight(mesh);
}

// The robe, its folds deepening toward the hem.
Mesh robe(uint32_t seed)
{
    Mesh mesh = makeLathe(smoothProfile(BodyOutline, 2), 56, 1.0f, 89.0f);
    shapeBody(mesh, seed, 0.0f, 0.5f, [](float y) { return 0.075f * glm::smoothstep(1.12f, 0.35f, y); });
    return mesh;
}

// A mantle wrapped over the robe from a belt at the waist down to a hem that falls
// diagonally, short over the left hip and long on the right, in deep folds.
Mesh mantle(uint32_t seed)
{
    const float top = 1.07f;
    const int rows = 14;
    // A unit cylinder gives the grid, its winding and u; each column is then stretched from
    // its own hem height up to the belt.
    std::vector<glm::vec2> grid;
    for (int k = 0; k <= rows; ++k)
        grid.emplace_back(1.0f, float(k) / float(rows));
    Mesh mesh = makeLathe(grid, 56, 1.0f, 89.0f);
    for (size_t i = 0; i < mesh.vertexCount(); ++i) {
        glm::vec3& p = mesh.positions[i];
        const float a = TwoPi * mesh.uvs[i].x;  // 0 on her left (+x), a quarter turn at her back
        const float hem = 0.56f + 0.26f * (0.5f + 0.5f * std::cos(a)) + 0.025f * std::sin(7.0f * a);
        const float y = glm::mix(hem, top, p.y);
        const float r = bodyRadius(y) + 0.008f + 0.012f * (1.0f - p.y);
        p = glm::vec3(p.x * r, y, p.z * r);
    }
    shapeBody(mesh, seed, 0.7f, 0.15f, [&](float y) { return 0.09f * glm::smoothstep(top, 0.7f, y); });
    return mesh;
}

// A thin belt round the waist, where the mantle is tucked in: a small torus, shaped as the body.
Mesh belt()
{
    const float y = 1.07f;
    const float r = bodyRadius(y) + 0.008f;
    std::vector<glm::vec2> circle;
    for (int k = 0; k <= 8; ++k) {
        const float a = -0.5f * Pi + TwoPi * float(k) / 8.0f;
        circle.emplace_back(r + 0.008f * std::cos(a), y + 0.008f * std::sin(a));
    }
    Mesh mesh = makeLathe(circle, 40, 1.0f, 89.0f);
    shapeBody(mesh, 0u, 0.0f, 0.0f, [](float) { return 0.0f; });
    return mesh;
}

// An ellipsoid part: a sphere scaled by `radii`, turned by `rotation`, moved to `centre`.
Mesh ellipsoid(glm::vec3 centre, glm::vec3 radii, const glm::mat4& rotation = glm::mat4(1.0f), int rings = 12,
               int segments = 16)
{
    Mesh mesh = makeUvSphere(1.0f, rings, segments);
    mesh.transform(glm::translate(glm::mat4(1.0f), centre) * rotation * glm::scale(glm::mat4(1.0f), radii));
    mapByHeight(mesh);
    return mesh;
}

// A limb through the joints, tapering from `from` to `to` in radius, with rounded ends.
Mesh limb(const std::vector<glm::vec3>& joints, float from, float to)
{
    TubeOptions options;
    options.sides = 12;
    options.capStart = true;
    options.capEnd = true;
    Mesh mesh = makeTube(resample(catmullRom(joints, 8), 0.02f), [&](float t) {
        // Slimmer at the elbow, as the joints in between are.
        return glm::mix(from, to, t) * (1.0f - 0.12f * std::sin(Pi * t) * std::sin(Pi * t));
    }, options);
    mapByHeight(mesh);
    // Round ends: the joints get small balls so the caps never show as flat discs.
    mesh.append(ellipsoid(joints.front(), glm::vec3(from), glm::mat4(1.0f), 8, 12));
    mesh.append(ellipsoid(joints.back(), glm::vec3(to), glm::mat4(1.0f), 8, 12));
    return mesh;
}

// The dish the fire burns in, its inside bottom just under `fire`.
Mesh fireDish(glm::vec3 fire)
{
    const std::vector<glm::vec2> profile{{0.0f, -0.052f},  {0.018f, -0.052f}, {0.02f, -0.04f},  {0.04f, -0.024f},
                                         {0.056f, -0.004f}, {0.062f, 0.01f},  {0.056f, 0.014f}, {0.046f, 0.0f},
                                         {0.026f, -0.016f}, {0.0f, -0.022f}};
    Mesh mesh = makeLathe(profile, 24, 1.0f, 60.0f);
    mesh.transform(glm::translate(glm::mat4(1.0f), fire));
    mapByHeight(mesh);
    return mesh;
}

// The world turn that makes a figure's local +z (her front) face along the yaw.
glm::mat4 yawMatrix(float yaw)
{
    return glm::rotate(glm::mat4(1.0f), yaw, glm::vec3(0.0f, 1.0f, 0.0f));
}

// One figure, built facing +z with her right side toward -x, standing at the origin on the
// plinth; `hand` is where her raised right hand holds the dish, in the same frame.
Mesh figure(glm::vec3 hand, uint32_t seed)
{
    Mesh mesh = robe(seed);

    // Head, tilted a little back and toward the raised hand, with a bun and a hint of a nose.
    const glm::vec3 neckTop(0.0f, 1.412f, 0.005f);
    const glm::mat4 tilt = glm::rotate(glm::mat4(1.0f), -0.22f, glm::vec3(1.0f, 0.0f, 0.0f)) *
                           glm::rotate(glm::mat4(1.0f), 0.12f, glm::vec3(0.0f, 0.0f, 1.0f));
    auto onHead = [&](glm::vec3 local) { return neckTop + glm::vec3(tilt * glm::vec4(local, 1.0f)); };
    mesh.append(ellipsoid(onHead({0.0f, 0.068f, 0.008f}), {0.056f, 0.074f, 0.064f}, tilt, 16, 24));
    mesh.append(ellipsoid(onHead({0.0f, 0.082f, -0.018f}), {0.062f, 0.07f, 0.066f}, tilt, 12, 20));  // hair
    mesh.append(ellipsoid(onHead({0.0f, 0.098f, -0.075f}), {0.038f, 0.036f, 0.034f}, tilt));        // bun
    mesh.append(ellipsoid(onHead({0.0f, 0.06f, 0.066f}), {0.011f, 0.02f, 0.014f},
                          tilt * glm::rotate(glm::mat4(1.0f), 0.25f, glm::vec3(1.0f, 0.0f, 0.0f)), 6, 10));

    // The raised right arm: shoulder, an elbow bent outward and down, the wrist under the dish.
    const glm::vec3 shoulder(-0.112f, 1.30f, -0.004f);
    const glm::vec3 wrist = hand + glm::vec3(0.0f, -0.085f, 0.0f) + 0.05f * glm::normalize(shoulder - hand);
    const glm::vec3 reach = wrist - shoulder;
    const float bone = 0.5f * glm::length(reach) + 0.004f;
    const float bend = std::sqrt(bone * bone - 0.25f * glm::dot(reach, reach));
    glm::vec3 away = glm::vec3(-1.0f, -0.6f, -0.2f);
    away = glm::normalize(away - glm::dot(away, reach) / glm::dot(reach, reach) * reach);
    const glm::vec3 elbow = shoulder + 0.5f * reach + bend * away;
    mesh.append(limb({shoulder, elbow, wrist}, 0.042f, 0.022f));
    // The hand cups the dish from below.
    const glm::vec3 palm = hand + glm::vec3(0.0f, -0.055f, 0.0f);
    mesh.append(limb({wrist, palm}, 0.022f, 0.025f));
    mesh.append(fireDish(hand));

    // The lowered left arm hangs relaxed, the hand gathering the robe at the thigh.
    mesh.append(limb({{0.112f, 1.30f, -0.004f}, {0.14f, 1.12f, -0.02f}, {0.128f, 0.97f, 0.05f}, {0.1f, 0.91f, 0.09f}},
                     0.04f, 0.022f));
    mesh.append(ellipsoid({0.094f, 0.885f, 0.1f}, {0.022f, 0.036f, 0.02f},
                          glm::rotate(glm::mat4(1.0f), 0.4f, glm::vec3(1.0f, 0.0f, 0.0f))));

    mesh.append(mantle(seed));
    mesh.append(belt());
    return mesh;
}

} // namespace

std::array<glm::vec3, 3> statueFirePoints()
{
    return {glm::vec3(-0.493f, 1.587f, 0.018f), glm::vec3(0.256f, 1.587f, -0.435f),
            glm::vec3(0.259f, 1.587f, 0.429f)};
}

Mesh makeStatueModel()
{
    Mesh mesh = plinth();
    const std::array<glm::vec3, 3> fires = statueFirePoints();
    for (size_t i = 0; i < fires.size(); ++i) {
        // Face so that the right arm, swung ArmSwing round from straight ahead, points at the fire.
        const float yaw = std::atan2(fires[i].x, fires[i].z) + ArmSwing;
        const glm::mat4 place = yawMatrix(yaw) * glm::translate(glm::mat4(1.0f), glm::vec3(0.0f, 0.0f, FigureOffset));
        const glm::vec3 localHand = glm::vec3(glm::inverse(place) * glm::vec4(fires[i], 1.0f));
        Mesh one = figure(localHand, 0x6d61726bu + uint32_t(i));
        one.transform(place);
        // Around each figure u starts at a different place, so the three show different veins.
        for (glm::vec2& uv : one.uvs)
            uv.x += float(i) / 3.0f;
        mesh.append(one);
    }
    return mesh;
}

namespace {

// Distance from uv to the nearest edge between the cells of a jittered grid of `cells` x
// `cells` points (F2 - F1, in cell widths), wrapping at the tile's edges: a crazing of cracks.
float crackDistance(glm::vec2 uv, int cells, uint32_t seed)
{
    const glm::vec2 p = uv * float(cells);
    const glm::ivec2 base(int(std::floor(p.x)), int(std::floor(p.y)));
    float f1 = 1e9f, f2 = 1e9f;
    for (int dy = -1; dy <= 1; ++dy)
        for (int dx = -1; dx <= 1; ++dx) {
            const glm::ivec2 cell = base + glm::ivec2(dx, dy);
            const glm::ivec2 wrapped((cell.x % cells + cells) % cells, (cell.y % cells + cells) % cells);
            const uint32_t h = hashCell(wrapped.x, wrapped.y, seed);
            const glm::vec2 jitter(float(h & 0xffffu) / 65535.0f, float(h >> 16) / 65535.0f);
            const float d = glm::length(glm::vec2(cell) + 0.1f + 0.8f * jitter - p);
            if (d < f1) {
                f2 = f1;
                f1 = d;
            } else if (d < f2) {
                f2 = d;
            }
        }
    return f2 - f1;
}

// Marble: cloudy cream crossed by long sinuous veins. Each vein family is a sine of a tilted
// whole-period ramp, bent by wrapping noise, so it tiles; veins lie where the sine crosses 0.
glm::vec3 marble(glm::vec2 uv)
{
    const glm::vec3 cream = hexColour(0xf2ede2);
    const glm::vec3 warm = hexColour(0xe4d9c6);
    const glm::vec3 vein = hexColour(0x7f848a);
    const float cloud = fbm(uv * 4.0f, glm::ivec2(4, 4), 4, 43u);
    const float bend = fbm(uv * 3.0f, glm::ivec2(3, 3), 5, 41u);
    const float bendFine = fbm(uv * 6.0f, glm::ivec2(6, 6), 4, 42u);
    const float main = std::abs(std::sin(Pi * (uv.x + 2.0f * uv.y) + 3.2f * bend));
    const float minor = std::abs(std::sin(Pi * (3.0f * uv.x - 2.0f * uv.y) + 5.0f * bend + 2.0f * bendFine));
    const float minorMask = glm::smoothstep(-0.1f, 0.3f, fbm(uv * 2.0f, glm::ivec2(2, 2), 3, 46u));
    const float hair = std::abs(fbm(uv * 8.0f + bend, glm::ivec2(8, 8), 3, 45u));

    glm::vec3 c = glm::mix(cream, warm, glm::clamp(0.5f + 1.2f * cloud, 0.0f, 1.0f));
    c = glm::mix(c, vein, 0.16f * (1.0f - glm::smoothstep(0.0f, 0.4f, main)));          // a grey drift beside
    c = glm::mix(c, vein, 0.7f * (1.0f - glm::smoothstep(0.0f, 0.05f, main)));          // the vein itself
    c = glm::mix(c, vein, 0.45f * minorMask * (1.0f - glm::smoothstep(0.0f, 0.035f, minor)));
    c = glm::mix(c, vein, 0.15f * (1.0f - glm::smoothstep(0.0f, 0.012f, hair)));
    return c;
}

// What every stage paints over at one texel: the marble and the noise fields of the soot.
struct Texel {
    glm::vec2 uv;      // v up: 1 at the top of the statue
    glm::vec3 stone;   // the clean marble
    float smoke;       // broad clouds
    float tongues;     // soot rising in soft tongues: noise stretched upward and bent sideways
    float blister;     // fine grain of the char
};

Texel texelAt(glm::vec2 uv)
{
    Texel t;
    t.uv = uv;
    t.stone = marble(uv);
    t.smoke = fbm(uv * glm::vec2(5.0f, 4.0f), glm::ivec2(5, 4), 5, 51u);
    t.tongues = fbm(glm::vec2(uv.x * 9.0f + 1.5f * t.smoke, uv.y * 2.0f), glm::ivec2(9, 2), 4, 52u);
    t.blister = fbm(uv * glm::vec2(24.0f, 16.0f), glm::ivec2(24, 16), 4, 53u);
    return t;
}

// The burnt-out stone: charred all over and crazed into plates, without the embers.
struct Char {
    glm::vec3 colour;
    float crack;  // distance to the nearest crack of the plates
    float fine;   // and to the nearest hairline crack
};

Char charAt(const Texel& texel)
{
    const glm::vec2 uv = texel.uv;
    const glm::vec3 soot = hexColour(0x3a322d);
    const glm::vec3 charColour = hexColour(0x0d0a09);
    const glm::vec2 warp = 0.03f * glm::vec2(texel.smoke, texel.tongues) +
                           0.012f * glm::vec2(fbm(uv * 16.0f, glm::ivec2(16, 16), 3, 58u),
                                              fbm(uv * 16.0f, glm::ivec2(16, 16), 3, 59u));
    Char c;
    c.crack = crackDistance(uv + warp, 9, 55u);
    c.fine = crackDistance(uv + 1.5f * warp, 22, 56u);
    c.colour = charColour * (1.3f + 1.1f * texel.blister) + soot * 0.25f * glm::clamp(0.5f + texel.smoke, 0.0f, 1.0f);
    c.colour *= 0.7f + 0.3f * glm::smoothstep(0.0f, 0.15f, c.crack);  // plates darken toward their edges
    return c;
}

// The soot and char over a marble texel, by stage. The timeline switches the stages in single
// frames, about 2.4 s apart, so each is the one before taken a step further: the stone sinks
// toward the same char the last stage shows, by about half its brightness per step, the top
// (where the fires burn) ahead of the plinth, which stays clean until the second step. Then no
// switch turns the statue from pale to black at once.
glm::vec3 scorch(const Texel& texel, const Char& burnt, int stage)
{
    const glm::vec3 stone = texel.stone;
    if (stage == 0)
        return stone;
    const float h = texel.uv.y + 0.12f * texel.smoke + 0.06f * texel.tongues;  // soot rises in tongues
    const float high = glm::smoothstep(0.2f, 1.0f, h);
    if (stage == 1)
        return glm::mix(stone, burnt.colour, 0.37f * high * (0.9f + 0.2f * texel.blister));
    if (stage == 2)
        return glm::mix(stone, burnt.colour, glm::clamp((0.46f + 0.2f * high) * (0.95f + 0.1f * texel.blister), 0.0f, 1.0f));

    // Stage 3: the char itself, embers glowing in its cracks, hottest high up.
    const float heat = glm::clamp(0.35f + 0.75f * texel.uv.y + 0.35f * texel.smoke, 0.0f, 1.0f);
    const float open = 1.0f - glm::smoothstep(0.0f, 0.035f, burnt.crack);
    const float hairline = 0.35f * (1.0f - glm::smoothstep(0.0f, 0.03f, burnt.fine));
    const float glow = std::max(open, hairline) * heat;
    const glm::vec3 ember = glm::mix(hexColour(0x9c1e04), hexColour(0xffb13a), glm::smoothstep(0.35f, 1.0f, glow));
    const glm::vec3 c = glm::mix(burnt.colour, hexColour(0x4a1103),
                                 0.5f * heat * (1.0f - glm::smoothstep(0.0f, 0.1f, burnt.crack)));  // warm rim
    return glm::mix(c, ember, glm::clamp(1.3f * glow, 0.0f, 1.0f));
}

} // namespace

std::array<Image, 4> makeStatueTextures()
{
    const int size = 512;
    std::array<Image, 4> stages;
    for (Image& image : stages)
        image = Image(size, size, 3);
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            const Texel texel = texelAt(glm::vec2((float(x) + 0.5f) / float(size), 1.0f - (float(y) + 0.5f) / float(size)));
            const Char burnt = charAt(texel);
            for (int stage = 0; stage < 4; ++stage) {
                const glm::vec3 c = glm::clamp(scorch(texel, burnt, stage), 0.0f, 1.0f);
                uint8_t* px = stages[size_t(stage)].at(x, y);
                for (int k = 0; k < 3; ++k)
                    px[k] = uint8_t(std::lround(255.0f * c[k]));
            }
        }
    return stages;
}
