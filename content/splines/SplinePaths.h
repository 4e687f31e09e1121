#pragma once
// The spline files the content tool writes: the bird flocks' paths and the camera flights.
// Both are tables of control points turned into the clamped uniform cubic B-spline the engine
// samples, so the generators can evaluate a path the way the film will fly it.
#include <glm/vec3.hpp>

#include <string>
#include <vector>

struct SplineRecord {
    glm::vec3 position{0.0f};
    glm::vec3 rotation{0.0f};  // degrees; a camera reads y as yaw - 180 and z as pitch
    glm::vec3 scale{1.0f};     // a flock reads x as the width of its corridor
    int count = 1;             // how often the point is repeated among the curve's control points
};

struct SplinePath {
    std::string name;  // e.g. "Spline_Bird_BirdsNestOut"; the file is name + ".spl"
    std::vector<SplineRecord> points;

    // The curve at u in [0, 1] (position, rotation and scale blended alike), with the engine's
    // knots and basis; u = 1 gives the last point.
    SplineRecord at(float u) const;
};

// The text of a spline file: one line per point, the nine floats each followed by a space
// (default stream format, six significant digits), then the count and a line end.
std::string splineFileText(const std::vector<SplineRecord>& points);

// Writes splines/<name>.spl under resourceDir for each path; false when a file could not be
// written (reported on the error stream).
bool writeSplinePaths(const std::string& resourceDir, const std::vector<SplinePath>& paths);
