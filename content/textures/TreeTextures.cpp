#include "content/textures/TreeTextures.h"

#include "content/shared/Canvas.h"
#include "content/shared/Colour.h"
#include "content/shared/Noise.h"
#include "content/shared/Random.h"

#include <glm/geometric.hpp>

#include <cmath>
#include <vector>

namespace {

constexpr float Pi = 3.14159265358979f;

// Bark relief pieces; every noise is sampled over whole periods of the tile.
struct BarkSample {
    float height;  // 0 in furrows, 1 on top of the plates
    float plate;   // how far inside a plate, for weathering
    float lichen;  // 0 bare, 1 covered
};

// Tileable cellular noise: the distances from p to the nearest and the second-nearest of one
// random point per lattice cell, the lattice wrapping every `period` cells.
glm::vec2 cellDistances(glm::vec2 p, glm::ivec2 period, uint32_t seed)
{
    const glm::ivec2 cell(int(std::floor(p.x)), int(std::floor(p.y)));
    float first = 1e9f, second = 1e9f;
    for (int dy = -1; dy <= 1; ++dy)
        for (int dx = -1; dx <= 1; ++dx) {
            const glm::ivec2 c = cell + glm::ivec2(dx, dy);
            const uint32_t h = hashCell(((c.x % period.x) + period.x) % period.x,
                                        ((c.y % period.y) + period.y) % period.y, seed);
            const glm::vec2 jitter(float(h & 0xffffu) / 65535.0f, float(h >> 16) / 65535.0f);
            const float d = glm::length(glm::vec2(c) + 0.1f + 0.8f * jitter - p);
            if (d < first) {
                second = first;
                first = d;
            } else if (d < second) {
                second = d;
            }
        }
    return {first, second};
}

BarkSample barkSample(float u, float v)
{
    const glm::vec2 uv(u, v);
    const float warpX = fbm(uv * glm::vec2(4.0f, 2.0f), glm::ivec2(4, 2), 3, 401u);
    const float warpY = fbm(uv * glm::vec2(4.0f, 2.0f) + 7.3f, glm::ivec2(4, 2), 3, 402u);
    // Long plates between furrows that part and meet again: cells stretched along v, their
    // borders the furrows. A second, finer layer splits the broad plates.
    const glm::vec2 p = glm::vec2(u * 11.0f + 1.1f * warpX, v * 2.0f + 0.3f * warpY);
    const glm::vec2 coarse = cellDistances(p, glm::ivec2(11, 2), 403u);
    const glm::vec2 fine = cellDistances(glm::vec2(u * 22.0f + 2.0f * warpX, v * 4.0f), glm::ivec2(22, 4), 404u);
    const float ridge = glm::smoothstep(0.08f, 0.42f, coarse.y - coarse.x);
    const float split = glm::mix(0.55f, 1.0f, glm::smoothstep(0.0f, 0.2f, fine.y - fine.x));
    // Fibres along the plates and short scaly cracks across them.
    const float fibre = fbm(glm::vec2(u * 48.0f + 3.0f * warpX, v * 6.0f), glm::ivec2(48, 6), 3, 405u);
    const float scale = valueNoise(glm::vec2(u * 20.0f, v * 28.0f), glm::ivec2(20, 28), 406u);
    const float crack = 1.0f - 0.3f * glm::smoothstep(0.7f, 0.9f, scale);
    BarkSample s;
    s.plate = ridge * split;
    s.height = glm::clamp(0.85f * std::sqrt(s.plate) * crack + 0.15f * (0.5f + 0.5f * fibre), 0.0f, 1.0f);
    s.lichen = glm::smoothstep(0.25f, 0.5f, fbm(uv * 4.0f, glm::ivec2(4, 4), 4, 407u)) *
               glm::smoothstep(0.4f, 0.8f, s.plate);
    return s;
}

// One leaf: where its stalk meets the twig, the direction it points, its size and colour.
struct Leaf {
    glm::vec2 base;
    float angle;   // radians, 0 along +x, counter-clockwise on the picture (y up)
    float length;
    float width;
    glm::vec3 colour;
    float fold;    // how much darker the far half is
};

// A picture-space stroke: a twig segment from a to b, thick at a.
struct Stroke {
    glm::vec2 a, b;
    float widthA, widthB;
};

float segmentDistance(glm::vec2 p, glm::vec2 a, glm::vec2 b, float& along)
{
    const glm::vec2 ab = b - a;
    along = glm::clamp(glm::dot(p - a, ab) / glm::dot(ab, ab), 0.0f, 1.0f);
    return glm::length(p - (a + along * ab));
}

// Half the leaf's width at fraction x of its length: a rounded base and a drawn-out tip.
float leafHalfWidth(float x)
{
    if (x <= 0.0f || x >= 1.0f)
        return 0.0f;
    return 0.5f * std::pow(std::sin(Pi * std::pow(x, 0.8f)), 0.75f);
}

// Paints one leaf cluster into the cell whose top-left pixel corner is origin.
void paintCluster(Canvas& canvas, glm::ivec2 origin, int size, Random& random, glm::vec3 light, glm::vec3 dark)
{
    const float s = float(size);
    const glm::vec3 bark = hexColour(0x4a3b2c);
    const PixelRect cell{origin.x, origin.y, origin.x + size, origin.y + size};
    // Picture coordinates inside the cell with y up, from the bottom-left corner.
    auto toCanvas = [&](glm::vec2 p) { return glm::vec2(float(origin.x) + p.x, float(origin.y) + s - p.y); };

    // The twig: from the bottom centre up, bending a little, with side shoots.
    std::vector<Stroke> strokes;
    std::vector<Leaf> leaves;
    const float lean = random.range(-0.12f, 0.12f);
    std::vector<glm::vec2> stem;
    for (int k = 0; k <= 5; ++k) {
        const float t = float(k) / 5.0f;
        stem.emplace_back(s * (0.5f + lean * t * t + 0.03f * std::sin(7.0f * t + lean * 20.0f)),
                          s * (0.02f + 0.52f * t));
    }
    for (size_t k = 0; k + 1 < stem.size(); ++k)
        strokes.push_back({stem[k], stem[k + 1], 5.0f - 0.6f * float(k), 4.4f - 0.6f * float(k)});

    auto addLeaf = [&](glm::vec2 at, float angle, float scale) {
        Leaf leaf;
        leaf.length = s * scale * random.range(0.3f, 0.37f);
        leaf.width = leaf.length * random.range(0.5f, 0.62f);
        leaf.angle = angle;
        const glm::vec2 dir(std::cos(angle), std::sin(angle));
        // Keep the whole leaf (and a margin for the smaller mip levels) inside the cell.
        const glm::vec2 tip = at + dir * leaf.length;
        const float margin = 4.0f + 0.5f * leaf.width;
        if (tip.x < margin || tip.x > s - margin || tip.y < margin || tip.y > s - margin)
            leaf.length *= 0.7f;
        leaf.width = leaf.length * random.range(0.5f, 0.62f);
        leaf.base = at;
        leaf.colour = glm::mix(dark, light, random.range(0.0f, 1.0f));
        leaf.fold = random.range(0.1f, 0.25f);
        leaves.push_back(leaf);
    };

    // Side shoots alternate left and right, rising; each ends in a leaf, with a second leaf on
    // the longer ones.
    const int shoots = 7;
    for (int k = 0; k < shoots; ++k) {
        const float t = 0.18f + 0.74f * float(k) / float(shoots - 1);
        const size_t segment = std::min(size_t(t * 5.0f), stem.size() - 2);
        const float f = t * 5.0f - float(segment);
        const glm::vec2 from = glm::mix(stem[segment], stem[segment + 1], f);
        const float side = (k % 2 == 0) ? -1.0f : 1.0f;
        const float angle = Pi * 0.5f + side * random.range(0.6f, 1.15f);
        const float length = s * random.range(0.13f, 0.22f) * (1.15f - 0.45f * t);
        const glm::vec2 to = from + length * glm::vec2(std::cos(angle), std::sin(angle));
        strokes.push_back({from, to, 3.0f, 1.8f});
        addLeaf(to, angle + side * random.range(-0.15f, 0.3f), 1.0f - 0.2f * t);
        if (length > s * 0.12f)
            addLeaf(glm::mix(from, to, 0.5f), angle - side * random.range(0.3f, 0.6f), 0.75f);
    }
    // The leader's own leaves at the top.
    const glm::vec2 top = stem.back();
    addLeaf(top, Pi * 0.5f + random.range(-0.25f, 0.25f), 1.05f);
    addLeaf(top, Pi * 0.5f + random.range(0.5f, 0.8f), 0.85f);
    addLeaf(top, Pi * 0.5f - random.range(0.5f, 0.8f), 0.85f);

    // Twigs under the leaves.
    for (const Stroke& stroke : strokes) {
        const glm::vec2 a = toCanvas(stroke.a), b = toCanvas(stroke.b);
        canvas.shade(cell, [&](glm::vec2 p) {
            float along = 0.0f;
            const float d = segmentDistance(p, a, b, along);
            const float half = 0.5f * glm::mix(stroke.widthA, stroke.widthB, along);
            const float alpha = glm::clamp(half - d + 0.5f, 0.0f, 1.0f);
            return glm::vec4(bark * (0.8f + 0.4f * (1.0f - d / std::max(half, 0.5f))), alpha);
        });
    }

    // Back leaves first: the lower ones, drawn darker, as if in the shade of those above.
    std::vector<size_t> order(leaves.size());
    for (size_t i = 0; i < order.size(); ++i)
        order[i] = i;
    random.shuffle(order);
    for (size_t rank = 0; rank < order.size(); ++rank) {
        const Leaf& leaf = leaves[order[rank]];
        const float depth = 0.8f + 0.2f * float(rank) / float(order.size());
        const glm::vec2 dir(std::cos(leaf.angle), std::sin(leaf.angle));
        const glm::vec2 base = toCanvas(leaf.base);
        // On the canvas y runs down, so the leaf's frame turns the other way.
        const glm::vec2 along(dir.x, -dir.y);
        const glm::vec2 across(-along.y, along.x);
        canvas.shade(cell, [&](glm::vec2 p) {
            const glm::vec2 q = p - base;
            const float x = glm::dot(q, along) / leaf.length;
            const float y = glm::dot(q, across);
            const float half = leafHalfWidth(x) * leaf.width;
            // Distance in pixels to the outline across the leaf; the tip and base close it.
            const float d = std::abs(y) - half;
            const float endGap = std::max(-x, x - 1.0f) * leaf.length;
            const float alpha = glm::clamp(0.5f - std::max(d, endGap), 0.0f, 1.0f);
            if (alpha <= 0.0f)
                return glm::vec4(0.0f);
            const float rel = half > 0.0f ? y / half : 0.0f;
            // Midrib, a few side veins, the darker far half of the fold and a rim.
            const float midrib = 1.0f - glm::smoothstep(0.0f, 1.4f, std::abs(y));
            const float veins = 0.5f + 0.5f * std::cos((x * 9.0f - std::abs(rel) * 1.6f) * 2.0f * Pi);
            const float rim = glm::smoothstep(0.6f, 1.0f, std::abs(rel));
            glm::vec3 c = leaf.colour * (rel > 0.0f ? 1.0f - leaf.fold : 1.0f);
            c *= 1.05f - 0.15f * x;
            c *= 0.94f + 0.06f * veins;
            c = glm::mix(c, c * 0.75f, rim * 0.5f);
            c = glm::mix(c, leaf.colour * 1.25f + glm::vec3(0.04f, 0.05f, 0.0f), midrib * 0.6f);
            return glm::vec4(c * depth, alpha);
        });
        // The leaf's stalk, joining it to its twig.
        const glm::vec2 stalkEnd = base + along * (0.06f * leaf.length);
        canvas.shade(cell, [&](glm::vec2 p) {
            float t = 0.0f;
            const float d = segmentDistance(p, base - along * 3.0f, stalkEnd, t);
            return glm::vec4(leaf.colour * 0.7f, glm::clamp(1.3f - d, 0.0f, 1.0f));
        });
    }
}

} // namespace

float treeBarkHeight(float u, float v)
{
    return barkSample(u, v).height;
}

Image makeTreeBarkTexture()
{
    const int size = TreeBarkSize;
    const glm::vec3 furrow = hexColour(0x211a14);
    const glm::vec3 plate = hexColour(0x5f5347);
    const glm::vec3 weathered = hexColour(0x8e867b);
    const glm::vec3 lichen = hexColour(0x8b9470);
    Canvas canvas(size, size);
    canvas.shade(canvas.all(), [&](glm::vec2 p) {
        // Rows run down the picture, v up it.
        const float u = p.x / float(size);
        const float v = 1.0f - p.y / float(size);
        const BarkSample s = barkSample(u, v);
        const float tone = fbm(glm::vec2(u * 24.0f, v * 6.0f), glm::ivec2(24, 6), 3, 408u);
        glm::vec3 c = glm::mix(furrow, plate, glm::smoothstep(0.0f, 0.55f, s.height));
        c = glm::mix(c, weathered, 0.55f * glm::smoothstep(0.55f, 1.0f, s.height) * (0.6f + 0.4f * tone));
        c = glm::mix(c, lichen, 0.45f * s.lichen);
        c *= 0.92f + 0.16f * tone;
        return glm::vec4(c, 1.0f);
    });
    return canvas.toImage(3);
}

Image makeTreeBarkNormalTexture()
{
    const int size = TreeBarkSize;
    std::vector<float> height(size_t(size) * size);
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x)
            height[size_t(y) * size + size_t(x)] =
                treeBarkHeight((float(x) + 0.5f) / float(size), 1.0f - (float(y) + 0.5f) / float(size));
    auto at = [&](int x, int y) {
        return height[size_t((y + size) % size) * size + size_t((x + size) % size)];
    };
    // Relief per texel: the furrow walls lean at about 60 degrees.
    const float strength = 18.0f;
    Image image(size, size, 3);
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            const float du = 0.5f * (at(x + 1, y) - at(x - 1, y));
            // The picture's rows run down, v up.
            const float dv = 0.5f * (at(x, y - 1) - at(x, y + 1));
            const glm::vec3 n = glm::normalize(glm::vec3(-strength * du, -strength * dv, 1.0f));
            uint8_t* out = image.at(x, y);
            for (int c = 0; c < 3; ++c)
                out[c] = uint8_t(std::lround(glm::clamp(0.5f + 0.5f * n[c], 0.0f, 1.0f) * 255.0f));
        }
    return image;
}

Image makeTreeLeafTexture()
{
    const int size = TreeLeafSize;
    const int cell = size / LeafAtlasCells;
    // Under clear texels the colour of the leaves, so that mipmaps keep their green.
    Canvas canvas(size, size, glm::vec4(hexColour(0x3d5a22), 0.0f));
    const glm::vec3 palette[4][2] = {
        {hexColour(0x92bd48), hexColour(0x4d7f2a)},
        {hexColour(0x9fc450), hexColour(0x578832)},
        {hexColour(0xbfd35c), hexColour(0x73a036)},
        {hexColour(0x6c9c40), hexColour(0x376128)},
    };
    Random random(0x6c656166u);
    for (int k = 0; k < LeafAtlasCells * LeafAtlasCells; ++k) {
        const int column = k % LeafAtlasCells;
        const int row = k / LeafAtlasCells;
        // Row 0 is the bottom of the picture.
        const glm::ivec2 origin(column * cell, size - (row + 1) * cell);
        paintCluster(canvas, origin, cell, random, palette[k][0], palette[k][1]);
    }
    return canvas.toImage(4);
}
