/*
 * Evaluates a cubic spline through control points and re-spaces polylines by arc length. The
 * functions share no state and take and return plain point lists, so the output of catmullRom()
 * can go straight into resample(), which calls pathLength() to plan its steps. Spline and
 * resampling both need at least two points, checked only by assert.
 */
#include "content/models/Curve.h"

#include <glm/geometric.hpp>

#include <algorithm>
#include <cassert>
#include <cmath>

std::vector<glm::vec3> catmullRom(const std::vector<glm::vec3>& controls, int samplesPerSpan)
{
    assert(controls.size() >= 2 && samplesPerSpan >= 1 && "catmullRom(): needs two points and one sample");
    const size_t count = controls.size();
    std::vector<glm::vec3> out;
    for (size_t i = 0; i + 1 < count; ++i) {
        const glm::vec3 p0 = controls[i > 0 ? i - 1 : 0];
        const glm::vec3 p1 = controls[i];
        const glm::vec3 p2 = controls[i + 1];
        const glm::vec3 p3 = controls[std::min(i + 2, count - 1)];
        // t stops short of 1 because the next span emits the joint as its t = 0. Four controls at
        // 5 samples give 3 * 5 + 1 = 16 points.
        for (int s = 0; s < samplesPerSpan; ++s) {
            const float t = float(s) / float(samplesPerSpan);
            const float t2 = t * t, t3 = t2 * t;
            out.push_back(0.5f * (2.0f * p1 + (p2 - p0) * t + (2.0f * p0 - 5.0f * p1 + 4.0f * p2 - p3) * t2 +
                                  (3.0f * p1 - p0 - 3.0f * p2 + p3) * t3));
        }
    }
    out.push_back(controls.back());
    return out;
}

float pathLength(const std::vector<glm::vec3>& path)
{
    float length = 0.0f;
    for (size_t i = 1; i < path.size(); ++i)
        length += glm::distance(path[i - 1], path[i]);
    return length;
}

std::vector<glm::vec3> resample(const std::vector<glm::vec3>& path, float spacing)
{
    assert(path.size() >= 2 && spacing > 0.0f && "resample(): needs two points and a positive spacing");
    const float length = pathLength(path);
    // Length 10 with spacing 3 rounds to 3 steps of 3.33.
    const int steps = std::max(1, int(std::lround(length / spacing)));
    std::vector<glm::vec3> out{path.front()};
    size_t segment = 0;
    float segmentStart = 0.0f;
    for (int k = 1; k < steps; ++k) {
        const float target = length * float(k) / float(steps);
        // Targets only grow, so the cursor never moves back; the bound keeps segment + 1 a valid
        // index.
        while (segment + 2 < path.size() &&
               segmentStart + glm::distance(path[segment], path[segment + 1]) < target) {
            segmentStart += glm::distance(path[segment], path[segment + 1]);
            ++segment;
        }
        const float segLength = glm::distance(path[segment], path[segment + 1]);
        const float t = segLength > 0.0f ? std::clamp((target - segmentStart) / segLength, 0.0f, 1.0f) : 0.0f;
        out.push_back(glm::mix(path[segment], path[segment + 1], t));
    }
    out.push_back(path.back());
    return out;
}
