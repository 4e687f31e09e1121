// The rows of the mirrored view that the frame draws must hold every texel the lake reads, for
// any ripple, and leave out the rows that no lake pixel can reach.
#include "render/MirroredRows.h"

#include "base/math/Camera.h"
#include "tests/support/SceneCamera.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

namespace {

constexpr int kWidth = 96;
constexpr int kHeight = 54;
constexpr float kWater = 1.0f;

Camera mainCamera(vec3 target, float yaw, float pitch)
{
    return sceneCamera(kWidth, kHeight, target, yaw, pitch);
}

// The row of the mirrored image that the lake's shader reads for the pixel (x, y) of the main
// view where the ripple normal leans by `slope` (-1 .. 1) along the image's rows, or -1 where the
// pixel sees no water: its lookup, shifted and clamped as the shader does it.
int rowRead(const Camera& c, int x, int y, float slope)
{
    const float u = (x + 0.5f) / kWidth, v = (y + 0.5f) / kHeight;
    vec4 n = c.inverseViewProjection * vec4(2.0f * u - 1.0f, 2.0f * v - 1.0f, -1.0f, 1.0f);
    vec4 f = c.inverseViewProjection * vec4(2.0f * u - 1.0f, 2.0f * v - 1.0f, 1.0f, 1.0f);
    const vec3 nearPoint = vec3(n) / n.w, ray = vec3(f) / f.w - nearPoint;
    const float t = (kWater - nearPoint.y) / ray.y;
    if (ray.y == 0.0f || t < 0.0f)
        return -1;
    const vec3 toEye = c.eye - (nearPoint + ray * t);
    const float distance = std::sqrt(dot(toEye, toEye));
    const float lookup = std::clamp(1.0f - v + slope * 0.6f / std::max(distance, 2.0f), 0.0f, 1.0f - 0.5f / kHeight);
    return static_cast<int>(std::floor(lookup * kHeight));
}

} // namespace

TEST(MirroredRows, HoldEveryRowTheLakeReadsWhateverTheRipple)
{
    const Camera cameras[] = {
        mainCamera(vec3(0.0f, 3.0f, 0.0f), 0.0f, -0.2f),
        mainCamera(vec3(10.0f, 1.8f, -5.0f), 2.0f, 0.05f),
        mainCamera(vec3(0.0f, 40.0f, 0.0f), -1.0f, -0.9f),
        mainCamera(vec3(5.0f, 12.0f, 5.0f), 0.7f, -0.45f),
        // Low over the water and looking up: the near lake's ripples reach far down the image.
        mainCamera(vec3(0.0f, 1.5f, 0.0f), 1.2f, 0.3f),
    };
    for (const Camera& c : cameras) {
        const RowSpan rows = mirroredRowsRead(c, kWater, kHeight);
        int reads = 0;
        for (int y = 0; y < kHeight; ++y)
            for (int x = 0; x < kWidth; ++x)
                for (float slope : {-1.0f, -0.5f, 0.0f, 0.5f, 1.0f}) {
                    const int row = rowRead(c, x, y, slope);
                    if (row < 0)
                        continue;
                    ++reads;
                    EXPECT_GE(row, rows.first) << "pixel " << x << ", " << y << " eye y " << c.eye.y;
                    EXPECT_LT(row, rows.first + rows.count) << "pixel " << x << ", " << y << " eye y " << c.eye.y;
                }
        EXPECT_GT(reads, 0);
    }
}

TEST(MirroredRows, LevelViewReadsOnlyTheUpperHalfOfTheMirroredImage)
{
    // Looking level from 10 units up: the horizon crosses the middle of the picture, and the lake
    // below it reads the mirrored image's upper half, near the horizon with little ripple shift.
    const RowSpan rows = mirroredRowsRead(mainCamera(vec3(0.0f, 11.0f, 0.0f), 0.3f, 0.0f), kWater, kHeight);
    EXPECT_EQ(rows.first + rows.count, kHeight);
    EXPECT_GE(rows.first, kHeight / 2 - 4);
    EXPECT_LE(rows.first, kHeight / 2);
}

TEST(MirroredRows, NoRowsWhenTheViewSeesNoWater)
{
    // Looking up so steeply that the lower edge of the picture points above the horizon.
    EXPECT_EQ(mirroredRowsRead(mainCamera(vec3(0.0f, 5.0f, 0.0f), 0.0f, 0.9f), kWater, kHeight).count, 0);
}
