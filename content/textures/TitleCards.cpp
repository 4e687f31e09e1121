/*
 * Letters each card in a flat view plane and carries it onto the ground through one fixed camera.
 * A layout renders its lines into a single pixel block, measures the ink and picks the scale at
 * which it fits both the view and the field. The map is then filled backwards: each texel's ground
 * point is projected into the view and the layout is asked for the ink there, so the perspective
 * stretch leaves no holes between texels. Projection and its inverse share one camera frame, which
 * keeps the fit test and the painting in agreement.
 */
#include "content/textures/TitleCards.h"

#include "content/textures/Island.h"

#include <glm/common.hpp>
#include <glm/geometric.hpp>

#include <algorithm>
#include <cmath>
#include <iostream>

namespace {

constexpr int CardSize = 512;

// The glyphs are rendered this large and read back bilinearly, several pixels per map texel.
constexpr int PixelSize = 200;
constexpr float Stretch = 1.12f;      // wider than the face draws them
constexpr float LineAdvance = 1.12f;  // baseline to baseline, in ems
constexpr float MaxHeight = 0.8f;     // of the view's height of 2
constexpr float FieldMargin = 6.0f;   // world units the ink keeps from the field's edges

// The title camera: where the first episode puts the main camera.
const glm::vec3 TitleTarget(0.0f, 114.0f, -85.15f);
constexpr float TitleYaw = 0.0f;
constexpr float TitlePitch = -1.033f;
constexpr float HalfFovTangent = 0.57735027f;  // tan(30 degrees)

// The camera's frame, derived as the engine's camera derives it from yaw and pitch.
struct Frame {
    glm::vec3 eye;
    glm::vec3 forward;
    glm::vec3 right;
    glm::vec3 up;
};

// Built on the first call and reused after that. With yaw 0, right comes out as (-1, 0, 0) and up
// as about (0, 0.51, 0.86), so the top of the view lies toward the far side of the field.
const Frame& titleFrame()
{
    static const Frame frame = [] {
        Frame f{};
        f.forward = glm::normalize(glm::vec3(std::cos(TitlePitch) * std::sin(TitleYaw), std::sin(TitlePitch),
                                             std::cos(TitlePitch) * std::cos(TitleYaw)));
        const float half = 1.57079633f;
        f.right = glm::normalize(glm::vec3(std::sin(TitleYaw - half), 0.0f, std::cos(TitleYaw - half)));
        f.up = glm::normalize(glm::cross(f.right, f.forward));
        // The eye sits one unit behind the target on the line of sight, at about (0, 114.86,
        // -85.66).
        f.eye = TitleTarget - f.forward;
        return f;
    }();
    return frame;
}

uint8_t toByte(float v)
{
    // Clamping first keeps the rounded value within a byte; half coverage gives 127.5, which
    // rounds to 128.
    return uint8_t(std::lround(glm::clamp(v, 0.0f, 1.0f) * 255.0f));
}

}  // namespace

glm::vec2 titleViewOf(glm::vec3 world)
{
    return titleViewAlong(world - titleFrame().eye);
}

glm::vec2 titleViewAlong(glm::vec3 direction)
{
    const Frame& f = titleFrame();
    // Dividing by the depth cancels the direction's length, so callers need not normalise. The
    // depth must be positive: at zero the division breaks down, and behind the eye the view would
    // come out mirrored.
    const float depth = glm::dot(direction, f.forward);
    return glm::vec2(glm::dot(direction, f.right), glm::dot(direction, f.up)) / (depth * HalfFovTangent);
}

glm::vec3 titleViewDirection()
{
    return titleFrame().forward;
}

glm::vec3 titleGroundAt(glm::vec2 view)
{
    const Frame& f = titleFrame();
    const glm::vec3 ray = f.forward + (f.right * view.x + f.up * view.y) * HalfFovTangent;
    // Stretches the ray until its y has dropped by the eye's height. This needs a ray that points
    // down, which holds while view.y stays below about 2.9; the centre of the view lands near (0,
    // 0, -17.2).
    return f.eye + ray * (-f.eye.y / ray.y);
}

const std::vector<std::vector<std::string>>& titleCardLines()
{
    // The order here fixes the file numbers: the first entry is written as IntroTexture1.png.
    static const std::vector<std::vector<std::string>> cards{
        {"QUILLMERE"},
        {"a real-time", "film"},
        {"of grass", "and birds"},
        {"fire", "and water"},
        {"look", "closer"},
    };
    return cards;
}

TitleCardLayout::TitleCardLayout(const TrueTypeFont& font, const std::vector<std::string>& lines)
{
    // The name is spaced out a little more than the phrases.
    const bool capitals = lines.size() == 1 && lines[0].find_first_of("abcdefghijklmnopqrstuvwxyz") == std::string::npos;
    std::vector<GreyBitmap> rendered;
    for (const std::string& line : lines)
        rendered.push_back(font.renderLine(line, PixelSize, capitals ? 0.08f : 0.02f));

    // 1.12 ems at 200 pixels per em make 224 pixels from one line to the next.
    const int advance = int(std::lround(LineAdvance * float(PixelSize)));
    block.width = 0;
    for (const GreyBitmap& line : rendered)
        block.width = std::max(block.width, line.width);
    block.height = rendered.front().height + advance * int(rendered.size() - 1);
    block.baseline = rendered.front().baseline;
    block.coverage.assign(size_t(block.width) * size_t(block.height), 0.0f);
    for (size_t i = 0; i < rendered.size(); ++i) {
        const GreyBitmap& line = rendered[i];
        const int x0 = (block.width - line.width) / 2;
        const int y0 = advance * int(i);
        for (int y = 0; y < line.height; ++y)
            for (int x = 0; x < line.width; ++x) {
                float& cell = block.coverage[size_t(y0 + y) * size_t(block.width) + size_t(x0 + x)];
                // Keeping the larger value means that where the boxes of two lines overlap, the
                // blank part of one cannot erase the ink of the other.
                cell = std::max(cell, line.at(x, y));
            }
    }

    // The bounds start inside out, so the first inked pixel sets both. Only pixels at least half
    // covered count, which keeps faint smoothed edges from widening the box.
    glm::ivec2 lo(block.width, block.height), hi(-1, -1);
    for (int y = 0; y < block.height; ++y)
        for (int x = 0; x < block.width; ++x)
            if (block.at(x, y) >= 0.5f) {
                lo = glm::min(lo, glm::ivec2(x, y));
                hi = glm::max(hi, glm::ivec2(x, y));
            }
    // The + 1 takes in the far edge of the last pixel: ink in columns 10 to 19 spans 10 to 20,
    // giving a centre of 15 and a half width of 5.
    inkCentre = glm::vec2(lo + hi + 1) * 0.5f;
    inkHalf = glm::vec2(hi - lo + 1) * 0.5f;

    // As large as MaxHeight allows, unless a corner of the ink would then reach past the
    // field's margin on the ground: the largest scale that fits is found by bisection (the
    // field is convex in the view, so the corners decide).
    const auto fits = [&](float scale) {
        const glm::vec2 half(inkHalf.x * scale * Stretch, inkHalf.y * scale);
        for (const glm::vec2& corner : {glm::vec2(-1, -1), glm::vec2(1, -1), glm::vec2(1, 1), glm::vec2(-1, 1)}) {
            const glm::vec3 p = titleGroundAt(corner * half);
            if (std::max(std::abs(p.x), std::abs(p.z)) > island::FieldMax - FieldMargin)
                return false;
        }
        return true;
    };
    float fitting = 0.0f;
    // The scale at which the ink is exactly MaxHeight tall: 400 pixels of ink give 0.8 / 400 =
    // 0.002 view units per pixel.
    float tooLarge = MaxHeight / (2.0f * inkHalf.y);
    if (fits(tooLarge)) {
        fitting = tooLarge;
    } else {
        // The lower bound fits and the upper one does not, and each halving keeps it so. Taking
        // the lower bound at the end therefore gives a scale that passed the test.
        for (int i = 0; i < 40; ++i) {
            const float middle = 0.5f * (fitting + tooLarge);
            (fits(middle) ? fitting : tooLarge) = middle;
        }
    }
    viewPerPixel = fitting;
}

float TitleCardLayout::coverage(glm::vec2 view) const
{
    // Pixel centres sit at half-integers.
    const float px = inkCentre.x + view.x / (viewPerPixel * Stretch) - 0.5f;
    // The view's y runs up and the block's runs down, hence the minus. Stretch is missing because
    // it widens the letters sideways only.
    const float py = inkCentre.y - view.y / viewPerPixel - 0.5f;
    const int x0 = int(std::floor(px));
    const int y0 = int(std::floor(py));
    // Pixels outside the block read as no ink, so any ground point may be asked for, however far
    // from the words.
    const auto at = [&](int x, int y) {
        return (x < 0 || y < 0 || x >= block.width || y >= block.height) ? 0.0f : block.at(x, y);
    };
    const float fx = px - float(x0);
    const float fy = py - float(y0);
    return glm::mix(glm::mix(at(x0, y0), at(x0 + 1, y0), fx), glm::mix(at(x0, y0 + 1), at(x0 + 1, y0 + 1), fx), fy);
}

glm::vec2 TitleCardLayout::inkMin() const
{
    // The layout puts the ink's centre at the view's origin, so the rectangle is symmetric about
    // it.
    return -inkMax();
}

glm::vec2 TitleCardLayout::inkMax() const
{
    return glm::vec2(inkHalf.x * viewPerPixel * Stretch, inkHalf.y * viewPerPixel);
}

Image makeTitleCard(const TitleCardLayout& layout, int size)
{
    // Three by three samples across each texel's cell keep the letters' edges smooth.
    constexpr int Samples = 3;
    // There are size - 1 gaps between size texels, so size must be at least 2; 512 texels over 160
    // units lie about 0.313 apart.
    const float step = (island::FieldMax - island::FieldMin) / float(size - 1);
    Image image(size, size, 1);
    for (int row = 0; row < size; ++row)
        for (int column = 0; column < size; ++column) {
            const glm::vec2 centre = island::texelToWorld(column, row, size);
            float sum = 0.0f;
            for (int sy = 0; sy < Samples; ++sy)
                for (int sx = 0; sx < Samples; ++sx) {
                    // The offsets come out as -1/3, 0 and 1/3 of a step, so the samples are evenly
                    // spaced across neighbouring cells too.
                    const glm::vec2 offset = (glm::vec2(sx, sy) + 0.5f) / float(Samples) - 0.5f;
                    const glm::vec2 p = centre + offset * step;
                    sum += layout.coverage(titleViewOf(glm::vec3(p.x, 0.0f, p.y)));
                }
            *image.at(column, size - 1 - row) = toByte(sum / float(Samples * Samples));
        }
    return image;
}

bool writeTitleCards(const std::string& resourceDir, const std::string& fontPath)
{
    const TrueTypeFont font(fontPath);
    if (!font.valid()) {
        std::cerr << "Title cards: cannot read the font " << fontPath
                  << " (it comes with the package fonts-dejavu-core; run tools/setup)" << std::endl;
        return false;
    }
    bool ok = true;
    const std::vector<std::vector<std::string>>& cards = titleCardLines();
    for (size_t i = 0; i < cards.size(); ++i) {
        const std::string file = resourceDir + "/textures/grass/IntroTexture" + std::to_string(i + 1) + ".png";
        // A card that fails to write does not stop the later ones, but it does make the result
        // false.
        ok &= writePng(file, makeTitleCard(TitleCardLayout(font, cards[i]), CardSize));
    }
    return ok;
}
