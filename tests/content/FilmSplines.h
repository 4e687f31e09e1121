#pragma once
// The generated splines as the film flies them: each path goes through its spline file into the
// engine's Spline (same reader, knots and 256 samples), and the main camera is put on a sample
// with the timeline's formulas. Also the test's own model of when each flock flies.
#include "anim/Spline.h"
#include "base/math/Camera.h"
#include "content/splines/SplinePaths.h"
#include "tests/anim/SplineFixtures.h"

#include <glm/vec3.hpp>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

class EngineSplines {
public:
    EngineSplines() { registerMarkerStandIns(); }

    // The spline the scene builds from this path's file.
    const Spline& load(const SplinePath& path)
    {
        splines.push_back(workspace.spline(path.name, splineFileText(path.points)));
        return *splines.back();
    }

private:
    SplineWorkspace workspace;
    std::vector<std::unique_ptr<Spline>> splines;
};

// The main camera's lens (16:9 like the recorder's frames) on the camera spline at `factor`.
inline Camera filmCamera(const Spline& spline, float factor)
{
    Camera camera(60.0f, 16.0f / 9.0f, 0.1f, 400.0f, Camera::Ordinary, nullptr);
    const SplinePoint p = spline.sample(factor);
    camera.target = p.position;
    camera.pitch = p.rotation.z * 0.017453293f;
    camera.yaw = p.rotation.y * 0.017453293f + 3.1415927f;
    camera.dirty = true;
    camera.update();
    return camera;
}

// Where `point` lands in the camera's picture: x and y from -1 to 1 when on screen, z the
// distance along the view; a point behind the camera gets a far-off x and y.
inline glm::vec3 onScreen(const Camera& camera, glm::vec3 point)
{
    const glm::vec4 clip = camera.viewProjection * glm::vec4(point, 1.0f);
    if (clip.w <= 0.0f)
        return {99.0f, 99.0f, clip.w};
    return {clip.x / clip.w, clip.y / clip.w, clip.w};
}

inline bool inView(const Camera& camera, glm::vec3 point, float margin = 0.9f)
{
    const glm::vec3 s = onScreen(camera, point);
    return std::abs(s.x) <= margin && std::abs(s.y) <= margin;
}

// A flock as the scene creates it: birds set off at times spread over startSpread seconds and
// fly their path in curveTime seconds, then start it again.
struct FlockTiming {
    int spline;  // index among the eight bird paths
    float curveTime;
    float startSpread;
};

constexpr FlockTiming NestFlock{0, 30.0f, 10.0f};
constexpr FlockTiming BurningFlocks[3] = {{1, 40.0f, 7.0f}, {2, 40.0f, 7.0f}, {3, 40.0f, 7.0f}};
constexpr FlockTiming LakeFlock{4, 30.0f, 10.0f};
constexpr FlockTiming RisingFlock{5, 30.0f, 30.0f};
constexpr FlockTiming MatrixFlock{6, 30.0f, 30.0f};
constexpr FlockTiming ReloadedFlock{7, 40.0f, 40.0f};

// The parameters (0 to 1 along the path) of `count` birds spread evenly through the flock,
// `seconds` after it first flew; birds still waiting to set off are left out.
inline std::vector<float> flockParameters(const FlockTiming& flock, float seconds, int count = 100)
{
    std::vector<float> us;
    for (int k = 0; k < count; ++k) {
        const float t = seconds - flock.startSpread + (flock.startSpread - 0.1f) * float(k) / float(count - 1);
        if (t >= 0.0f)
            us.push_back(std::fmod(t, flock.curveTime) / flock.curveTime);
    }
    return us;
}

// How long the flocks of episode 15 and the matrix flock have flown at `factor` of episode 15:
// the full step up to 0.7, then a step falling to nothing at 0.88.
inline float risingSeconds(float factor)
{
    const float full = 34.0f * std::min(factor, 0.7f);
    const float g = std::clamp(factor, 0.7f, 0.88f) - 0.7f;
    return full + 34.0f * (0.9f * g - 2.5f * g * g);
}
