#pragma once
// First drafts of the eight paths the bird flocks fly, built from the scene's landmarks (the
// nest, the statue's fires, the lake) so they can be regenerated after the scene moves. The
// flocks read each point's position and scale x (the width of the flock's corridor there).
#include <glm/vec3.hpp>

#include <string>
#include <vector>

struct BirdSplinePoint {
    glm::vec3 position;
    glm::vec3 rotation{0.0f};  // degrees
    glm::vec3 scale{1.0f};
    int count = 1;             // how often the point is repeated among the curve's control points
};

struct BirdSpline {
    std::string name;          // e.g. "Spline_Bird_BirdsNestOut"; the file is name + ".spl"
    std::vector<BirdSplinePoint> points;
};

// The eight flock paths, in the order the scene creates their splines.
std::vector<BirdSpline> birdSplines();

// The text of a spline file: one line per point, the nine floats each followed by a space
// (default stream format, six significant digits), then the count and a line end.
std::string splineFileText(const std::vector<BirdSplinePoint>& points);

// Writes splines/<name>.spl for each of the eight under resourceDir; false when a file could
// not be written.
bool writeBirdSplines(const std::string& resourceDir);
