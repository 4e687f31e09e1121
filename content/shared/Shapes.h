#pragma once
// Signed distances to 2D shapes, in pixels: negative inside, positive outside. Canvas::fill
// turns them into anti-aliased coverage; min() is a union, max(a, -b) cuts b out of a.
#include <glm/vec2.hpp>

#include <vector>

float sdCircle(glm::vec2 p, glm::vec2 centre, float radius);
// An axis-aligned box with corners rounded by `radius` (0 gives sharp corners).
float sdBox(glm::vec2 p, glm::vec2 centre, glm::vec2 halfSize, float radius = 0.0f);
// A capsule: the segment a-b thickened by `radius`.
float sdSegment(glm::vec2 p, glm::vec2 a, glm::vec2 b, float radius);
// Any simple polygon, convex or not, with its vertices in order.
float sdPolygon(glm::vec2 p, const std::vector<glm::vec2>& vertices);
