#include "scene/GrassThinning.h"

#include <algorithm>
#include <cmath>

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

uint32_t bladesToDraw(const std::vector<float>& ascendingS, const BladeBox& box, const vec3& eye, float maxDist,
                      bool thinning)
{
    const auto all = static_cast<uint32_t>(ascendingS.size());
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
