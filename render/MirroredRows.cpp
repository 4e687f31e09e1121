#include "render/MirroredRows.h"

#include "base/math/Camera.h"

#include <algorithm>
#include <cmath>

namespace {

// As the lake's shader has them: the ripples shift the lookup by at most this share of the
// image per unit of distance, the distance taken as no less than kNearest.
constexpr float kRippleShift = 0.6f;
constexpr float kNearest = 2.0f;
// Rows added on either side for rounding between this estimate and the rasteriser.
constexpr int kMarginRows = 2;

vec3 unproject(const Camera& camera, float ndcY, float ndcZ)
{
    const vec4 p = camera.inverseViewProjection * vec4(0.0f, ndcY, ndcZ, 1.0f);
    return vec3(p) / p.w;
}

} // namespace

RowSpan mirroredRowsRead(const Camera& mainCamera, float waterHeight, int height)
{
    // A row of the main view reads the mirrored row 1 - v, shifted by the ripples. The camera
    // does not roll, so a whole row sees the water plane or none of it, nearest in the middle
    // column: there the shift is largest.
    float low = 2.0f, high = -1.0f;
    for (int row = 0; row < height; ++row) {
        const float v = (static_cast<float>(row) + 0.5f) / static_cast<float>(height);
        const float ndcY = 2.0f * v - 1.0f;
        const vec3 nearPoint = unproject(mainCamera, ndcY, -1.0f);
        const vec3 ray = unproject(mainCamera, ndcY, 1.0f) - nearPoint;
        if (ray.y == 0.0f)
            continue;
        const float t = (waterHeight - nearPoint.y) / ray.y;
        if (t < 0.0f)
            continue;
        const vec3 toWater = nearPoint + ray * t - mainCamera.eye;
        const float distance = std::sqrt(toWater.x * toWater.x + toWater.y * toWater.y + toWater.z * toWater.z);
        const float shift = kRippleShift / std::max(distance, kNearest);
        low = std::min(low, 1.0f - v - shift);
        high = std::max(high, 1.0f - v + shift);
    }
    if (high < low)
        return {};
    const int first = std::max(0, static_cast<int>(std::floor(low * static_cast<float>(height))) - kMarginRows);
    const int last = std::min(height, static_cast<int>(std::ceil(high * static_cast<float>(height))) + kMarginRows);
    return {first, std::max(0, last - first)};
}
