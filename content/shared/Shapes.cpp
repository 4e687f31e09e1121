/*
 * Computes each distance directly from the point and the outline, with no state kept between
 * calls.
 */
#include "content/shared/Shapes.h"

#include <glm/common.hpp>
#include <glm/geometric.hpp>

#include <algorithm>
#include <cmath>

float sdCircle(glm::vec2 p, glm::vec2 centre, float radius)
{
    return glm::length(p - centre) - radius;
}

float sdBox(glm::vec2 p, glm::vec2 centre, glm::vec2 halfSize, float radius)
{
    // The box is shrunk by the radius here, and subtracting the radius below grows it back with
    // round corners.
    const glm::vec2 q = glm::abs(p - centre) - halfSize + glm::vec2(radius);
    // Outside, the length term measures to the nearest side or corner: q = (3, 4) gives 5. Inside
    // it is zero, and the larger, negative component gives the depth.
    return glm::length(glm::max(q, glm::vec2(0.0f))) + std::min(std::max(q.x, q.y), 0.0f) - radius;
}

float sdSegment(glm::vec2 p, glm::vec2 a, glm::vec2 b, float radius)
{
    const glm::vec2 pa = p - a;
    const glm::vec2 ba = b - a;
    // Clamping holds the nearest point between the ends, which makes the caps round.
    const float t = glm::clamp(glm::dot(pa, ba) / glm::dot(ba, ba), 0.0f, 1.0f);
    return glm::length(pa - ba * t) - radius;
}

float sdPolygon(glm::vec2 p, const std::vector<glm::vec2>& v)
{
    // Nearest edge for the distance, a crossing count (winding parity) for the sign.
    float d = glm::dot(p - v[0], p - v[0]);
    float sign = 1.0f;
    // Starting j at the last vertex includes the closing edge.
    for (size_t i = 0, j = v.size() - 1; i < v.size(); j = i, ++i) {
        const glm::vec2 e = v[j] - v[i];
        const glm::vec2 w = p - v[i];
        const glm::vec2 b = w - e * glm::clamp(glm::dot(w, e) / glm::dot(e, e), 0.0f, 1.0f);
        d = std::min(d, glm::dot(b, b));
        // Counting one end of an edge but not the other keeps a vertex level with p from being
        // counted twice where two edges meet.
        const bool c0 = p.y >= v[i].y;
        const bool c1 = p.y < v[j].y;
        const bool c2 = e.x * w.y > e.y * w.x;
        if ((c0 && c1 && c2) || (!c0 && !c1 && !c2))
            sign = -sign;
    }
    // The loop compares squared distances, so one root at the end is enough.
    return sign * std::sqrt(d);
}
