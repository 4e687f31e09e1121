#pragma once
// Curves for the model generators: smooth paths through a few control points, resampled to an
// even spacing, for makeTube to sweep twigs, branches and limbs along.
#include <glm/vec3.hpp>

#include <vector>

// A Catmull-Rom spline through every control point (the end points are repeated as their own
// neighbours), `samplesPerSpan` points per span plus the last control point.
std::vector<glm::vec3> catmullRom(const std::vector<glm::vec3>& controls, int samplesPerSpan);

// The total length of a polyline.
float pathLength(const std::vector<glm::vec3>& path);

// The same polyline walked in steps of about `spacing` (at least one step): both ends are kept,
// and the steps are evened out to fit the length exactly.
std::vector<glm::vec3> resample(const std::vector<glm::vec3>& path, float spacing);
