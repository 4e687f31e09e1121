#pragma once
// A named path through the scene: control points turned into a clamped, uniform cubic B-spline
// and kept as 256 samples. The timeline samples camera splines; the bird flocks read the samples
// through the spline texture. Built by the scene assembly, which registers it; its control point
// and curve sample markers live in the ObjectRegistry beside it.
#include "scene/SceneObject.h"

#include <array>
#include <cstdint>
#include <iosfwd>
#include <string>
#include <vector>

// Position, rotation in degrees and scale: the record of control points, curve samples, markers
// and spline files. Curve arithmetic treats it as one nine-component vector.
struct SplinePoint {
    vec3 position{0.0f};
    vec3 rotation{0.0f};
    vec3 scale{0.0f};
};

// One record of a spline file: a control point and how many times it is repeated.
struct SplineFileRecord {
    SplinePoint point;
    int32_t count = 0;
};

// The records of a spline file's text, in order; records whose count is 0 (and a record cut
// short at the end) are left out. readError is set when the stream failed other than at its end.
std::vector<SplineFileRecord> parseSplineRecords(std::istream& in, bool& readError);

SplinePoint operator+(const SplinePoint& a, const SplinePoint& b);
SplinePoint operator*(const SplinePoint& p, float s);
SplinePoint operator*(float s, const SplinePoint& p);

// The spline editor's speed in world units per second; F with '+' or '-' changes it.
extern float editSpeed;

class Spline : public SceneObject {
public:
    static constexpr int kSampleCount = 256;
    // Spline files are named relative to this root; markers after their spline + this suffix.
    static constexpr const char* kSplineRoot = "resources/splines/";
    static constexpr const char* kControlPointSuffix = "_controlpoint";
    static constexpr const char* kCurvePointSuffix = "_curvepoint";

    // Reads "resources/splines/" + name + ".spl", computes the curve and, withTexture, creates
    // the spline texture. The caller adds the spline to the ObjectRegistry.
    Spline(const std::string& name, const std::string& type, ShaderProgram* shader, bool withTexture,
           float ambientCoefficient, float diffuseCoefficient, float specularCoefficient, float specularHardness);

    // The marker steps of the update; the editor's keys are handled in the hooks below.
    void update(float dt) override;
    // The control points where the script moves them (movedByScript); every other spline is a
    // person's to edit and keeps its points when the film goes back. A restore leaves the
    // curve to be recomputed from the points by the caller.
    void keepState(StateArchive& archive) override;
    // A spline has no geometry of its own; its markers are drawn as ordinary objects.
    void draw(const Camera* camera, bool matrixMode, bool reflectionMode, bool shadowMode) override;

    // Appends count copies of the point (none for count <= 0) and always one marker, at the
    // front of the ObjectRegistry. Does not recompute the curve.
    void addControlPoint(const SplinePoint& point, int32_t count);
    // Rebuilds the knots and the samples (with partial, only the first 768 / n of them) and
    // re-creates the curve markers when they are shown.
    void computeCurve(bool partial);
    // Cox-de Boor basis function N(i, k) at t on `knots`; i + k must not pass the last knot.
    float basis(int i, int k, float t) const;
    // The curve at x in [0, 1], interpolated linearly between the two nearest samples.
    SplinePoint sample(float x) const;
    // Creates the 256 x 1 spline texture (position xyz, scale x per sample), or with update
    // re-uploads it; an update before the texture exists does nothing.
    void writeTexture(bool update);
    // Shows or hides the control point markers and re-creates or drops the curve markers.
    void setEditHelpersVisible(bool shown);

    // The editor's step on the selected control point: mode 'T' moves it by delta, 'R' turns it
    // by 5 x delta degrees, 'C' scales it uniformly by 1 % up or down by the sign of delta.x.
    // Copies the marker into the point's copies and recomputes the curve; nothing without a
    // selected marker.
    void editStep(char mode, const vec3& delta);
    // Replaces the last control point by itself counted once and appends two more, one and two
    // steps further on (the step of the last two points, or 10 along x for a short spline), the
    // last counted twice; recomputes the curve.
    void insertControlPoints();

    // Adds every record of "resources/splines/" + fileName whose count is not 0.
    void readSplineFile(const std::string& fileName);
    // Reads the spline's file again in place of its points (a person changed it on disk): the
    // markers are made anew, the curve and texture follow.
    void reloadSplineFile();
    // The text writeSplineFile writes for the points as they are.
    std::string splineFileText() const;
    // Replaces "resources/splines/" + fileName with one line per control point (a point counted
    // below 1 has no copy and is written from its marker); on failure the old file is left as it
    // was and a line goes to the error stream. True when written.
    bool writeSplineFile(const std::string& fileName);

    std::vector<float> knots;
    std::vector<SplinePoint> controlPoints;
    std::vector<int32_t> multiplicities;
    std::array<SplinePoint, kSampleCount> curve{};
    int32_t selectedIndex = 0;
    float editTimer = 0.0f;
    bool showControlPoints = false;
    bool showCurvePoints = false;
    bool hasTexture = false;
    SceneObject* selectedObject = nullptr;
    // One of the burning flocks' splines, which the script turns with the statue.
    bool movedByScript = false;

private:
    // The edit-speed keys run first in every update, the editor itself only while both kinds of
    // markers are shown.
    void applyEditSpeedKeys();
    void edit(float dt);
    void selectControlPoint(int direction);
    void saveAndInsertKeys();

    void buildKnots();
    void addCurveMarker(const SplinePoint& point);
    // The values of control point k as added, also for a point with no copies in controlPoints.
    SplinePoint controlPointRecord(size_t k, size_t firstCopy) const;
};
