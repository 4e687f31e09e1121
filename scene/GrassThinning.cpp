#include "scene/GrassThinning.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace {

// The program computes in single precision in its own order: the CPU's bounds lean a little to
// the generous side so that rounding never leaves out a blade the program keeps.
constexpr float kRoundingMargin = 1e-4f;

} // namespace

float keptShare(float distance, float maxDist)
{
    const float ratio = kFullDensity * maxDist / std::max(distance, 1.0f);
    return std::clamp(ratio * ratio, kMinKept, 1.0f);
}

float nearestDistance(const BladeBox& box, const vec3& eye)
{
    const float dx = std::max({box.rect.x0 - eye.x, 0.0f, eye.x - box.rect.x1});
    const float dy = std::max({box.lowestRoot - eye.y, 0.0f, eye.y - box.highestRoot});
    const float dz = std::max({box.rect.z0 - eye.z, 0.0f, eye.z - box.rect.z1});
    return std::sqrt(dx * dx + dy * dy + dz * dz);
}

float bladeReach(float maxHeight, float maxWidth)
{
    // The program's half width: the blade's own, widened where the thinning keeps few, and
    // never under the angular minimum at the far limit.
    const float widened = maxWidth / std::sqrt(std::sqrt(kMinKept));
    const float halfWidth = 0.5f * std::max(widened, kBladeMaxDistance * kMinAngularWidth);
    return (maxHeight + halfWidth) * (1.0f + kRoundingMargin);
}

BladeBox tileBladeBox(const GroundRect& tile, const GroundRect& field, const ColourGrid& heightmap, float scale)
{
    if (heightmap.empty() || heightmap[0].empty())
        return {tile, 0.0f, scale};
    const auto rows = static_cast<int>(heightmap.size());
    const auto columns = static_cast<int>(heightmap[0].size());
    // Texel k covers [k, k + 1) / count; the filter at t reads floor(t * count - 0.5) and the
    // one after: one more texel each side covers that and rounding.
    const auto span = [](float from, float to, float lo, float hi, int count) {
        const float a = (from - lo) / (hi - lo) * float(count);
        const float b = (to - lo) / (hi - lo) * float(count);
        return std::pair<int, int>{std::clamp(int(std::floor(a)) - 1, 0, count - 1),
                                   std::clamp(int(std::floor(b)) + 1, 0, count - 1)};
    };
    const auto [c0, c1] = span(tile.x0, tile.x1, field.x0, field.x1, columns);
    const auto [r0, r1] = span(tile.z0, tile.z1, field.z0, field.z1, rows);
    float lowest = 1.0f, highest = 0.0f;
    for (int r = r0; r <= r1; ++r)
        for (int c = c0; c <= c1; ++c) {
            const float h = heightmap[size_t(r)][size_t(c)].x;
            lowest = std::min(lowest, h);
            highest = std::max(highest, h);
        }
    const float margin = kRoundingMargin * scale;
    return {tile, lowest * scale - margin, highest * scale + margin};
}

uint32_t bladesToDraw(const std::vector<float>& ascendingS, const BladeBox& box, const vec3& eye, float maxDist,
                      bool thinning, float water)
{
    const auto all = static_cast<uint32_t>(ascendingS.size());
    if (box.highestRoot < water)
        return 0;
    if (!thinning)
        return all;
    const float nearest = nearestDistance(box, eye) * (1.0f - kRoundingMargin);
    if (nearest > maxDist)
        return 0;
    const float kept = keptShare(nearest, maxDist) * (1.0f + kRoundingMargin);
    if (kept >= 1.0f)
        return all;
    return static_cast<uint32_t>(std::lower_bound(ascendingS.begin(), ascendingS.end(), kept) - ascendingS.begin());
}
