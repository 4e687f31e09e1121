#include "content/textures/MiscTextures.h"

#include "content/fonts/PixelFont.h"
#include "content/shared/Canvas.h"
#include "content/shared/Colour.h"
#include "content/shared/Noise.h"
#include "content/shared/Random.h"
#include "content/shared/Shapes.h"

#include <glm/geometric.hpp>

#include <cmath>
#include <vector>

namespace {

constexpr float Pi = 3.14159265358979f;

constexpr int TestSize = 512;
constexpr int TestCells = 8;
constexpr int CellSize = TestSize / TestCells;

glm::vec3 testCellColour(int column, int row, glm::vec2 inCell)
{
    // Hue runs with u, brightness rises with v, and alternate cells are pale tints: the colour
    // alone tells where a texel is, and the checker shows every cell edge.
    const bool dark = (column + row) % 2 == 0;
    const float hue = float(column) / float(TestCells);
    const float v = 0.62f + 0.34f * float(row) / float(TestCells - 1);
    glm::vec3 c = dark ? hsv(hue, 0.78f, v) : hsv(hue, 0.32f, std::min(1.0f, v + 0.08f));
    // A soft diagonal sheen inside each cell, brighter toward its top right.
    c *= 0.93f + 0.09f * (inCell.x + (1.0f - inCell.y)) * 0.5f;
    return c;
}

void paintTestCell(Canvas& canvas, int column, int row)
{
    const int x0 = column * CellSize;
    const int y0 = (TestCells - 1 - row) * CellSize;  // row 0 is the bottom row of the picture
    const PixelRect cell{x0, y0, x0 + CellSize, y0 + CellSize};
    const glm::vec2 corner{float(x0), float(y0)};
    const glm::vec2 centre = corner + glm::vec2(0.5f * CellSize);

    canvas.shade(cell, [&](glm::vec2 p) {
        return glm::vec4(testCellColour(column, row, (p - corner) / float(CellSize)), 1.0f);
    });
    // Faint quarter lines: stretching shows as uneven spacing.
    const glm::vec3 ink(0.08f, 0.08f, 0.10f);
    for (int i = 1; i < 4; ++i) {
        const float t = float(i * CellSize / 4);
        canvas.fill([&](glm::vec2 p) { return std::abs(p.x - corner.x - t) - 0.5f; }, ink, 0.12f, cell);
        canvas.fill([&](glm::vec2 p) { return std::abs(p.y - corner.y - t) - 0.5f; }, ink, 0.12f, cell);
    }
    // A circle: shear and uneven scale turn it into an ellipse.
    canvas.fill([&](glm::vec2 p) { return std::abs(sdCircle(p, centre, 25.0f)) - 0.9f; }, ink, 0.55f, cell);
    // A notch in the cell's bottom-left corner (its UV origin): flips and turns move it.
    const glm::vec2 bl(float(x0), float(y0 + CellSize));
    const std::vector<glm::vec2> notch{bl, bl + glm::vec2(0.0f, -13.0f), bl + glm::vec2(13.0f, 0.0f)};
    canvas.fill([&](glm::vec2 p) { return sdPolygon(p, notch); }, ink, 0.85f, cell);
    // Grid lines on the left and top edges only, so the texture repeats with even spacing.
    canvas.fill([&](glm::vec2 p) { return std::min(p.x - corner.x, p.y - corner.y) - 1.0f; }, ink, 0.9f, cell);

    const std::string label = std::string(1, char('A' + column)) + char('1' + row);
    const int scale = 3;
    const glm::vec2 origin = centre - 0.5f * glm::vec2(float(PixelFont::textWidth(label, scale)),
                                                       float(PixelFont::GlyphHeight * scale));
    PixelFont::draw(canvas, label, origin + glm::vec2(1.0f, 1.5f), scale, ink, 0.35f, 2.0f);  // drop shadow
    PixelFont::draw(canvas, label, origin, scale, ink, 1.0f, 1.5f);                          // outline
    PixelFont::draw(canvas, label, origin, scale, glm::vec3(1.0f));
}

constexpr int MarkerSize = 256;
constexpr float RimWidth = 18.0f;

// The outward direction of a distance field, by central differences.
template <typename Sdf>
glm::vec2 outward(const Sdf& sdf, glm::vec2 p)
{
    const float e = 0.5f;
    const glm::vec2 g(sdf(p + glm::vec2(e, 0.0f)) - sdf(p - glm::vec2(e, 0.0f)),
                      sdf(p + glm::vec2(0.0f, e)) - sdf(p - glm::vec2(0.0f, e)));
    const float len = glm::length(g);
    return len > 1e-6f ? g / len : glm::vec2(0.0f);
}

// Moves the camera drawing so that its bounding box sits in the middle of the face.
const glm::vec2 IconOffset(-10.0f, 6.0f);

// The film camera: two reels over a body, with the lens hood opening to the right.
float cameraIcon(glm::vec2 p)
{
    const glm::vec2 o = IconOffset;
    static const std::vector<glm::vec2> hood{o + glm::vec2(174.0f, 138.0f), o + glm::vec2(214.0f, 120.0f),
                                             o + glm::vec2(214.0f, 184.0f), o + glm::vec2(174.0f, 166.0f)};
    auto reel = [&](glm::vec2 c, float r) {
        float d = sdCircle(p, c, r);
        d = std::max(d, -sdCircle(p, c, 0.2f * r));  // hub
        for (int k = 0; k < 3; ++k) {                // spoke windows
            const float a = -0.5f * Pi + float(k) * 2.0f * Pi / 3.0f;
            d = std::max(d, -sdCircle(p, c + 0.56f * r * glm::vec2(std::cos(a), std::sin(a)), 0.25f * r));
        }
        return d;
    };
    float d = sdBox(p, o + glm::vec2(120.0f, 152.0f), glm::vec2(58.0f, 36.0f), 9.0f);
    d = std::min(d, reel(o + glm::vec2(92.0f, 90.0f), 24.0f));
    d = std::min(d, reel(o + glm::vec2(149.0f, 86.0f), 28.0f));
    d = std::min(d, sdPolygon(p, hood));
    return d;
}

struct MarkerLook {
    glm::vec3 rim;
    glm::vec3 panelTop;
    glm::vec3 panelBottom;
    glm::vec3 icon;
    glm::vec3 glow;
    float glowStrength;
};

Image cameraMarker(const MarkerLook& look)
{
    const glm::vec2 c(0.5f * MarkerSize);
    const float half = 0.5f * MarkerSize;
    auto face = [&](glm::vec2 p) { return sdBox(p, c, glm::vec2(half), 12.0f); };
    auto panel = [&](glm::vec2 p) { return sdBox(p, c, glm::vec2(half - RimWidth), 8.0f); };
    const glm::vec2 light = glm::normalize(glm::vec2(-1.0f, -1.3f));  // from the top left

    Canvas canvas(MarkerSize, MarkerSize, glm::vec4(look.rim * 0.25f, 1.0f));

    // Bevelled rim: the outer 11 px slope up from the edge and catch the light on their outward
    // faces; the rest is flat, with a light brushed grain.
    canvas.shade(canvas.all(), [&](glm::vec2 p) {
        const float depth = -face(p);
        const float slope = glm::clamp(1.0f - depth / 11.0f, 0.0f, 1.0f);
        const float lit = 1.0f + 0.55f * slope * glm::dot(outward(face, p), light);
        const float grain = 1.0f + 0.05f * fbm(glm::vec2(p.x / 64.0f, p.y / 3.0f), 3, 11u);
        return glm::vec4(look.rim * lit * grain, glm::clamp(0.5f + depth, 0.0f, 1.0f));
    });
    // Sunken panel: a vertical gradient with brushed streaks, its inner edge shaded the other way.
    canvas.shade(canvas.all(), [&](glm::vec2 p) {
        const float depth = -panel(p);
        const float t = p.y / float(MarkerSize);
        const float streak = fbm(glm::vec2(p.x / 128.0f, p.y / 2.0f), 4, 12u);
        glm::vec3 col = glm::mix(look.panelTop, look.panelBottom, t) * (1.0f + 0.07f * streak);
        const float slope = glm::clamp(1.0f - depth / 4.0f, 0.0f, 1.0f);
        col *= 1.0f - 0.6f * slope * glm::dot(outward(panel, p), light);
        col += look.glow * look.glowStrength * std::exp(-depth / 16.0f);
        return glm::vec4(col, glm::clamp(0.5f + depth, 0.0f, 1.0f));
    });
    // A dark groove between rim and panel.
    canvas.fill([&](glm::vec2 p) { return std::abs(panel(p) - 0.5f) - 1.0f; }, glm::vec3(0.0f), 0.55f, canvas.all());

    // Screw heads in the panel's corners.
    for (float sx : {-1.0f, 1.0f})
        for (float sy : {-1.0f, 1.0f}) {
            const glm::vec2 s = c + glm::vec2(sx, sy) * (half - RimWidth - 14.0f);
            canvas.fill([&](glm::vec2 p) { return sdCircle(p, s + glm::vec2(0.8f, 1.2f), 6.0f); }, glm::vec3(0.0f),
                        0.4f, canvas.all(), 2.0f);
            canvas.shade(canvas.all(), [&](glm::vec2 p) {
                const float cover = glm::clamp(0.5f - sdCircle(p, s, 6.0f), 0.0f, 1.0f);
                const float lit = 0.85f - 0.35f * glm::dot(glm::normalize(p - s + glm::vec2(1e-4f)), light) *
                                              glm::length(p - s) / 6.0f;
                return glm::vec4(look.rim * lit, cover);
            });
            const glm::vec2 slot = glm::normalize(glm::vec2(1.0f, -0.6f * sx * sy)) * 3.6f;
            canvas.fill([&](glm::vec2 p) { return sdSegment(p, s - slot, s + slot, 0.9f); }, glm::vec3(0.05f), 0.8f,
                        canvas.all());
        }

    // Icon: halo (selected only), soft drop shadow, a gently graded fill, then a fine outline.
    if (look.glowStrength > 0.0f)
        canvas.fill([&](glm::vec2 p) { return cameraIcon(p) - 6.0f; }, look.glow, 0.75f, canvas.all(), 16.0f);
    canvas.fill([&](glm::vec2 p) { return cameraIcon(p - glm::vec2(3.0f, 4.0f)); }, glm::vec3(0.0f), 0.5f,
                canvas.all(), 5.0f);
    canvas.shade(canvas.all(), [&](glm::vec2 p) {
        const float cover = glm::clamp(0.5f - cameraIcon(p), 0.0f, 1.0f);
        const float t = (p.y - 60.0f) / 140.0f;
        return glm::vec4(look.icon * (1.04f - 0.16f * t), cover);
    });
    canvas.fill([&](glm::vec2 p) { return std::abs(cameraIcon(p)) - 0.6f; }, look.panelBottom * 0.6f, 0.6f,
                canvas.all());
    // A red tally light on the body, lit when the marker is picked.
    const glm::vec2 tally = IconOffset + glm::vec2(94.0f, 130.0f);
    const glm::vec3 red = look.glowStrength > 0.0f ? glm::vec3(1.0f, 0.18f, 0.1f) : glm::vec3(0.78f, 0.12f, 0.1f);
    canvas.fill([&](glm::vec2 p) { return sdCircle(p, tally, 6.5f); }, red * 0.5f, 1.0f, canvas.all());
    canvas.fill([&](glm::vec2 p) { return sdCircle(p, tally, 5.0f); }, red, 1.0f, canvas.all());
    canvas.fill([&](glm::vec2 p) { return sdCircle(p, tally + glm::vec2(-1.6f, -1.8f), 1.6f); }, glm::vec3(1.0f),
                0.8f, canvas.all(), 1.5f);
    return canvas.toImage(3);
}


// How much two directions clash: 1 when equal, falling steeply to nearly 0 at a right angle,
// so that the search below works hardest on the closest pairs.
float sameness(float a, float b)
{
    const float s = 0.5f + 0.5f * std::cos(a - b);
    const float s2 = s * s;
    return s2 * s2 * s2 * s2;
}

// Rearranges `angles` (one per texel of a size x size torus) so that nearby texels disagree:
// simulated annealing over swaps, on a Gaussian-weighted neighbourhood penalty. Annealing
// rather than greedy swaps, since those stall with a few equal neighbours left.
void spreadAngles(std::vector<float>& angles, int size, Random& random)
{
    struct Neighbour {
        int dx, dy;
        float weight;
    };
    std::vector<Neighbour> kernel;
    for (int dy = -2; dy <= 2; ++dy)
        for (int dx = -2; dx <= 2; ++dx)
            if (dx != 0 || dy != 0)
                kernel.push_back({dx, dy, std::exp(-0.5f * float(dx * dx + dy * dy))});

    auto energyAt = [&](int i) {
        const int x = i % size;
        const int y = i / size;
        float e = 0.0f;
        for (const Neighbour& n : kernel) {
            const int j = ((y + n.dy + size) % size) * size + (x + n.dx + size) % size;
            if (j != i)
                e += n.weight * sameness(angles[size_t(i)], angles[size_t(j)]);
        }
        return e;
    };

    const int count = size * size;
    const int steps = 2000 * count;
    for (int step = 0; step < steps; ++step) {
        const float temperature = 0.3f * std::pow(1e-3f, float(step) / float(steps));
        const int i = random.rangeInt(0, count - 1);
        const int j = random.rangeInt(0, count - 1);
        if (i == j)
            continue;
        const float before = energyAt(i) + energyAt(j);
        std::swap(angles[size_t(i)], angles[size_t(j)]);
        const float change = energyAt(i) + energyAt(j) - before;
        if (change > 0.0f && random.uniform() >= std::exp(-change / temperature))
            std::swap(angles[size_t(i)], angles[size_t(j)]);
    }
}

bool write(const std::string& resourceDir, const char* file, const Image& image)
{
    return writePng(resourceDir + "/textures/misc/" + file, image);
}

} // namespace

Image makeTestTexture()
{
    Canvas canvas(TestSize, TestSize);
    for (int row = 0; row < TestCells; ++row)
        for (int column = 0; column < TestCells; ++column)
            paintTestCell(canvas, column, row);
    return canvas.toImage(3);
}

Image makeCameraCubeTexture(bool selected)
{
    const MarkerLook plain{hexColour(0x8d99a6), hexColour(0x34475a), hexColour(0x1c2733),
                           hexColour(0xeef2f5), glm::vec3(0.0f),    0.0f};
    const MarkerLook picked{hexColour(0xffa41c), hexColour(0x3a3a40), hexColour(0x24201f),
                            hexColour(0xfff1b8), hexColour(0xff8c10), 0.55f};
    return cameraMarker(selected ? picked : plain);
}

Image makeSsaoRandomTexture(int size, uint32_t seed)
{
    Random random(seed);
    const int count = size * size;
    // One angle per equal slice of the circle, jittered within it: evenly spread, never clumped.
    std::vector<float> angles;
    for (int k = 0; k < count; ++k)
        angles.push_back(2.0f * Pi * (float(k) + random.uniform()) / float(count));
    random.shuffle(angles);
    spreadAngles(angles, size, random);

    Image image(size, size, 3);
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            const float a = angles[size_t(y * size + x)];
            uint8_t* px = image.at(x, y);
            px[0] = uint8_t(std::lround(255.0f * (0.5f + 0.5f * std::cos(a))));
            px[1] = uint8_t(std::lround(255.0f * (0.5f + 0.5f * std::sin(a))));
            px[2] = 128;
        }
    return image;
}

bool writeMiscTextures(const std::string& resourceDir)
{
    bool ok = true;
    ok &= write(resourceDir, "testtexture.png", makeTestTexture());
    ok &= write(resourceDir, "cameracube.png", makeCameraCubeTexture(false));
    ok &= write(resourceDir, "cameracube_selected.png", makeCameraCubeTexture(true));
    // 4x4 matches the usual 4x4 blur of the occlusion term; the larger tile is a finer alternative.
    ok &= write(resourceDir, "SSAORandomTexture.png", makeSsaoRandomTexture(4, 0x55a0u));
    ok &= write(resourceDir, "SSAORandomTexture1.png", makeSsaoRandomTexture(8, 0x55a1u));
    return ok;
}
