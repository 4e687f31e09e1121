#include "content/textures/RoomTextures.h"

#include "content/shared/Colour.h"
#include "content/shared/Noise.h"
#include "content/shared/Random.h"
#include "content/shared/Shapes.h"

#include <glm/common.hpp>
#include <glm/geometric.hpp>
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include <cmath>
#include <vector>

namespace {

float smoothstep(float edge0, float edge1, float x)
{
    const float t = glm::clamp((x - edge0) / (edge1 - edge0), 0.0f, 1.0f);
    return t * t * (3.0f - 2.0f * t);
}

uint8_t toByte(float value)
{
    return uint8_t(std::lround(glm::clamp(value, 0.0f, 1.0f) * 255.0f));
}

// Fired clay in the range of one kiln: reds, oranges and browns, a few overburnt dark ones.
const unsigned BrickPalette[] = {0xa2462b, 0xa9553a, 0x8f3c27, 0xb86a45, 0x9d4b33, 0x8a5240, 0x93452c, 0x7c4233, 0xb0603f, 0x84473a};
const glm::vec3 Overburnt = hexColour(0x5c2a1e);
const glm::vec3 Mortar = hexColour(0xbdb29d);

// One texel of the wall: where it lies in the bond and how high its surface stands.
struct BrickSample {
    int column = 0;       // which brick of its course, 0 .. BrickColumns - 1
    int course = 0;       // 0 .. BrickCourses - 1, from the top of the picture
    float inside = 0.0f;  // distance into the brick in texels (negative in the mortar)
    float along = 0.0f;   // -1 at the brick's left end, 1 at its right end
    float height = 0.0f;  // 0 in the mortar bed, 1 on a brick's face
};

class BrickLayout {
public:
    explicit BrickLayout(int pictureSize)
        : size(pictureSize), width(float(pictureSize) / BrickColumns), courseHeight(float(pictureSize) / BrickCourses)
    {
    }

    // p in texels, y down; tiles with the picture.
    BrickSample sample(glm::vec2 p) const
    {
        BrickSample s;
        s.course = int(std::floor(p.y / courseHeight));
        // Running bond: every other course is shifted by half a brick.
        const float shifted = p.x + ((s.course & 1) ? 0.5f * width : 0.0f);
        const int column = int(std::floor(shifted / width));
        s.column = ((column % BrickColumns) + BrickColumns) % BrickColumns;
        s.course = ((s.course % BrickCourses) + BrickCourses) % BrickCourses;
        const glm::vec2 local(shifted - (float(column) + 0.5f) * width, p.y - (std::floor(p.y / courseHeight) + 0.5f) * courseHeight);

        s.along = local.x / (0.5f * width);
        const uint32_t id = hashCell(s.column, s.course, 0xb71cu);
        // Hand-made bricks: each a little smaller or larger, joints of about 6 texels.
        const float shrink = 0.004f * float(size) * (0.7f + 0.3f * float(id & 0xffu) / 255.0f);
        const glm::vec2 half(0.5f * width - shrink, 0.5f * courseHeight - shrink);
        const glm::vec2 uv = p / float(size);
        // Worn edges wander; chips bite into them here and there.
        const float wander = 1.3f * tileableFbm(uv, 48, 3, 0x2e11u);
        const float chip = std::max(0.0f, tileableFbm(uv, 20, 3, 0x6c0du) - 0.25f) * 9.0f;
        s.inside = -(sdBox(local, glm::vec2(0.0f), half, 2.5f) + wander + chip);

        const float bevel = 0.0035f * float(size);
        float h = smoothstep(-1.0f, bevel, s.inside);
        // Pitted faces and sandy joints.
        h += 0.06f * tileableFbm(uv, 64, 3, 0x4a2fu) * h;
        h += 0.10f * tileableFbm(uv, 160, 2, 0x1bd3u) * (1.0f - h);
        const float pit = std::max(0.0f, tileableFbm(uv, 96, 2, 0x77a1u) - 0.45f);
        h -= 2.0f * pit * h;
        s.height = h;
        return s;
    }

    int size;
    float width;
    float courseHeight;
};

glm::vec3 brickColour(const BrickSample& s, glm::vec2 uv)
{
    const uint32_t id = hashCell(s.column, s.course, 0x31f7u);
    glm::vec3 base = hexColour(BrickPalette[id % (sizeof(BrickPalette) / sizeof(BrickPalette[0]))]);
    base *= 0.88f + 0.24f * float((id >> 8) & 0xffu) / 255.0f;
    if (((id >> 16) & 0xffu) < 22)
        base = glm::mix(base, Overburnt, 0.7f);
    // Mottling, a darker flashed end and dark specks of the clay.
    base *= 0.9f + 0.2f * (0.5f + 0.5f * tileableFbm(uv, 24, 3, 0x8e23u));
    const float flashSide = ((id >> 24) & 1u) ? 1.0f : -1.0f;
    const float flash = smoothstep(0.3f, 1.0f, flashSide * s.along) * (0.6f + 0.4f * tileableFbm(uv, 16, 2, 0x0f1au));
    base *= 1.0f - 0.3f * flash;
    // Sand grain, and dark specks of iron in the clay.
    base *= 0.93f + 0.07f * tileableFbm(uv, 256, 1, 0x2a9du);
    base *= 1.0f - 0.35f * smoothstep(0.45f, 0.62f, tileableFbm(uv, 150, 2, 0x5e7bu));
    return base;
}

glm::vec3 mortarColour(glm::vec2 uv)
{
    const float sand = tileableFbm(uv, 180, 2, 0xd00du);
    return Mortar * (0.85f + 0.15f * sand) * (0.92f + 0.08f * tileableFbm(uv, 12, 3, 0x3377u));
}

} // namespace

Image makeBrickTexture(int size)
{
    const BrickLayout layout(size);
    Image image(size, size, 3);
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            const glm::vec2 p(float(x) + 0.5f, float(y) + 0.5f);
            const glm::vec2 uv = p / float(size);
            const BrickSample s = layout.sample(p);
            const float onBrick = smoothstep(-0.5f, 1.5f, s.inside);
            // Each colour only where it shows.
            const glm::vec3 clay = onBrick > 0.0f ? brickColour(s, uv) : glm::vec3(0.0f);
            const glm::vec3 joint = onBrick < 1.0f ? mortarColour(uv) : glm::vec3(0.0f);
            glm::vec3 c = glm::mix(joint, clay, onBrick);
            // The joints sit in the shade of the bricks; bricks darken a little toward worn edges.
            const float occlusion = glm::mix(0.72f + 0.2f * smoothstep(-6.0f, -1.0f, -std::abs(s.inside + 3.0f)),
                                             0.86f + 0.14f * smoothstep(0.0f, 6.0f, s.inside), onBrick);
            // Soot and damp have gathered over the years, across bricks and joints alike.
            c *= 0.86f + 0.14f * (0.5f + 0.5f * tileableFbm(uv, 3, 3, 0x0badu, 0.6f));
            c *= occlusion;
            uint8_t* out = image.at(x, y);
            for (int k = 0; k < 3; ++k)
                out[k] = toByte(c[k]);
        }
    return image;
}

Image makeBrickNormalMap(int size)
{
    const BrickLayout layout(size);
    std::vector<float> h(size_t(size) * size);
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x)
            h[size_t(y) * size + size_t(x)] = layout.sample(glm::vec2(float(x) + 0.5f, float(y) + 0.5f)).height;
    auto at = [&](int x, int y) { return h[size_t((y + size) % size) * size + size_t((x + size) % size)]; };

    // A brick face stands this many texels proud of the mortar bed.
    const float depth = 0.0035f * float(size);
    Image image(size, size, 3);
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            const float dx = 0.5f * (at(x + 1, y) - at(x - 1, y)) * depth;
            // y runs down the picture, the normal's y up it.
            const float dy = 0.5f * (at(x, y - 1) - at(x, y + 1)) * depth;
            const glm::vec3 n = glm::normalize(glm::vec3(-dx, -dy, 1.0f));
            uint8_t* out = image.at(x, y);
            for (int k = 0; k < 3; ++k)
                out[k] = toByte(0.5f + 0.5f * n[k]);
        }
    return image;
}

Image makeGoldTexture(int size)
{
    const glm::vec3 deepGold = hexColour(0xa9792a);
    const glm::vec3 brightGold = hexColour(0xf4d27a);
    const glm::vec3 bole = hexColour(0x8a3d27);
    const glm::vec3 patina = hexColour(0x4d3c1b);
    const glm::vec3 grime = hexColour(0x1f170d);

    Image image(size, size, 3);
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            const float u = (float(x) + 0.5f) / float(size);
            const float v = 1.0f - (float(y) + 0.5f) / float(size);
            const glm::vec2 uv(u, v);
            // Burnishing strokes run along the moulding: long in u, fine across it.
            const float strokes = fbm(glm::vec2(u * 4.0f, v * 96.0f), glm::ivec2(4, 96), 3, 0x901du, 0.5f);
            const float sheen = tileableFbm(uv, 5, 3, 0x6a11u);
            glm::vec3 c = glm::mix(deepGold, brightGold, glm::clamp(0.6f + 0.35f * strokes + 0.25f * sheen, 0.0f, 1.0f));

            // Rubbed through to the red bole in streaks where hands and dusters reach: the ridges.
            const float wear = fbm(glm::vec2(u * 12.0f, v * 48.0f), glm::ivec2(12, 48), 4, 0x20b1u, 0.55f);
            const float rubbed = smoothstep(0.25f, 0.55f, wear) * (1.0f - smoothstep(0.06f, 0.22f, v));
            c = glm::mix(c, bole, 0.7f * rubbed);

            // Patina gathers in the hollows, in soft blotches, and darkens to grime in the deepest.
            const float blotch = tileableFbm(uv, 9, 4, 0x7c3eu, 0.5f);
            const float sheltered = smoothstep(0.45f, 0.9f, v + 0.15f * blotch);
            c = glm::mix(c, patina, 0.75f * sheltered);
            c = glm::mix(c, grime, 0.7f * smoothstep(0.85f, 1.0f, v + 0.08f * blotch));

            // Faint craquelure of the gesso under the leaf.
            c *= 1.0f - 0.18f * smoothstep(0.55f, 0.7f, tileableFbm(uv, 64, 2, 0x3c9bu));

            uint8_t* out = image.at(x, y);
            for (int k = 0; k < 3; ++k)
                out[k] = toByte(c[k]);
        }
    return image;
}

bool writeRoomTextures(const std::string& resourceDir)
{
    const std::string room = resourceDir + "/textures/room/";
    bool ok = true;
    ok &= writePng(room + "Brick.png", makeBrickTexture());
    ok &= writePng(room + "BrickNormal.png", makeBrickNormalMap());
    ok &= writePng(room + "goldTexture.png", makeGoldTexture());
    return ok;
}
