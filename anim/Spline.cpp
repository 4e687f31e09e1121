#include "anim/Spline.h"

#include "base/StateArchive.h"
#include "gl/ModelRegistry.h"
#include "gl/ShaderRegistry.h"
#include "gl/TextureRegistry.h"
#include "scene/BoundingBox.h"
#include "scene/ObjectNames.h"
#include "scene/ObjectRegistry.h"

#include <epoxy/gl.h>

#include <cassert>
#include <cmath>
#include <memory>

namespace {

const char* const kMarkerModel = "cameracube";
const char* const kMarkerProgram = "ObjectShader";
const char* const kMarkerTexture = "cameracube";
const char* const kSelectedMarkerTexture = "cameracube_selected";
const char* const kCurvePointType = "CurvePoint";
const char* const kTextureSuffix = "SplineTexture";
constexpr float kCurveMarkerScale = 0.3f;
constexpr int kCurveMarkerStride = 5;

// A small cube placed at the point, its scale the point's times scaleFactor, drawn with the
// object program. The registry lookups are the fatal ones: a demo without the marker assets is
// broken. Markers are made while the frame's updates run, after their own place in the list has
// been passed, so each is placed when it is made: otherwise it stands at the origin for a frame.
std::unique_ptr<SceneObject> makeMarker(const std::string& markerName, const char* markerType,
                                        const SplinePoint& point, float scaleFactor)
{
    auto marker = std::make_unique<SceneObject>(markerName, markerType, shaderRegistry.get(kMarkerProgram), nullptr,
                                                0.2f, 0.7f, 0.7f, 3.0f, modelRegistry.get(kMarkerModel), true, true);
    marker->addTexture(textureRegistry.get(kMarkerTexture));
    marker->position = point.position;
    marker->rotation = point.rotation;
    marker->scale = point.scale * scaleFactor;
    marker->updateModelMatrix();
    return marker;
}

// A zero denominator (repeated knots) makes that term of the recursion vanish.
float finiteOrZero(float quotient)
{
    return std::isfinite(quotient) ? quotient : 0.0f;
}

} // namespace

SplinePoint operator+(const SplinePoint& a, const SplinePoint& b)
{
    return {a.position + b.position, a.rotation + b.rotation, a.scale + b.scale};
}

SplinePoint operator*(const SplinePoint& p, float s)
{
    return {p.position * s, p.rotation * s, p.scale * s};
}

SplinePoint operator*(float s, const SplinePoint& p)
{
    return p * s;
}

Spline::Spline(const std::string& splineName, const std::string& splineType, ShaderProgram* program,
               bool withTexture, float ambient, float diffuse, float specular, float hardness)
    : SceneObject(splineName, splineType, program, new BoundingBox(), ambient, diffuse, specular, hardness, nullptr,
                  true, true),
      movedByScript(name.rfind(objectNames::kFireSpline, 0) == 0)
{
    readSplineFile(name + ".spl");
    curve.fill(SplinePoint{});
    computeCurve(false);
    if (withTexture)
        writeTexture(false);
}

void Spline::update(float dt)
{
    applyEditSpeedKeys();

    // Retried every frame: a spline without control points has no marker to select yet.
    if (selectedObject == nullptr) {
        selectedObject = objectRegistry.getObject(name + kControlPointSuffix + std::to_string(selectedIndex));
        if (selectedObject != nullptr)
            selectedObject->isSelected = true;
    }

    if (showControlPoints && showCurvePoints)
        edit(dt);
}

void Spline::draw(const Camera*, bool, bool, bool) {}

void Spline::addControlPoint(const SplinePoint& point, int32_t count)
{
    const size_t k = multiplicities.size();
    if (count >= 1)
        controlPoints.insert(controlPoints.end(), static_cast<size_t>(count), point);

    auto marker = makeMarker(name + kControlPointSuffix + std::to_string(k), objectNames::kControlPointType, point, 1.0f);
    marker->addTexture(textureRegistry.get(kSelectedMarkerTexture));
    marker->visible = showControlPoints;
    marker->placementKept = movedByScript;
    objectRegistry.add(marker.release(), true);

    multiplicities.push_back(count);
}

void Spline::buildKnots()
{
    // Clamped and uniform: four zeros, evenly spaced interior knots, then ones. With fewer than
    // four points the leading zeros win and n ones follow.
    const int n = static_cast<int>(controlPoints.size());
    for (int r = 0; r < n + 4; ++r) {
        if (r < 4)
            knots.push_back(0.0f);
        else if (r < n)
            knots.push_back(static_cast<float>(r - 3) / static_cast<float>(n - 3));
        else
            knots.push_back(1.0f);
    }
}

void Spline::addCurveMarker(const SplinePoint& point)
{
    auto marker = makeMarker(name + kCurvePointSuffix, kCurvePointType, point, kCurveMarkerScale);
    objectRegistry.add(marker.release(), true);
}

void Spline::computeCurve(bool partial)
{
    knots.clear();
    objectRegistry.removeObjects(name + kCurvePointSuffix);
    buildKnots();

    const int n = static_cast<int>(controlPoints.size());
    int count = kSampleCount;
    if (partial) {
        // Moving the first two points only changes the curve up to about t = 3 / n. Compared
        // before the conversion: with no points the quotient is infinite.
        const double head = std::trunc((3.0 / n) * kSampleCount);
        if (head <= kSampleCount)
            count = static_cast<int>(head);
    }

    for (int i = 0; i < count; ++i) {
        // The step stays 1/256 in a partial run, which therefore covers only t < count / 256.
        const float t = static_cast<float>(i) * (1.0f / kSampleCount);
        SplinePoint point;
        for (int j = 0; j < n; ++j)
            point = point + basis(j, 4, t) * controlPoints[static_cast<size_t>(j)];
        curve[static_cast<size_t>(i)] = point;
        if (showCurvePoints && i % kCurveMarkerStride == 0)
            addCurveMarker(point);
    }
}

float Spline::basis(int i, int k, float t) const
{
    assert(k >= 1 && i >= 0 && static_cast<size_t>(i + k) < knots.size() && "Spline::basis(): knot out of range");
    const std::vector<float>& u = knots;
    const size_t at = static_cast<size_t>(i);
    const size_t order = static_cast<size_t>(k);
    if (k == 1)
        return u[at] <= t && t < u[at + 1] ? 1.0f : 0.0f;
    const float a = finiteOrZero((t - u[at]) / (u[at + order - 1] - u[at]));
    const float b = finiteOrZero((u[at + order] - t) / (u[at + order] - u[at + 1]));
    return a * basis(i, k - 1, t) + b * basis(i + 1, k - 1, t);
}

SplinePoint Spline::sample(float x) const
{
    const float s = x * kSampleCount;
    if (s >= kSampleCount - 1)
        return curve[kSampleCount - 1];
    // Compared before truncating, so that no out-of-range float reaches the conversion.
    const int a = s > 0.0f ? static_cast<int>(s) : 0;
    const float w = static_cast<float>(a + 1) - s;
    const size_t at = static_cast<size_t>(a);
    return w * curve[at] + (1.0f - w) * curve[at + 1];
}

void Spline::writeTexture(bool update)
{
    if (update && !hasTexture)
        return;

    // The flocks need only where the path is and how wide the flock is there.
    std::vector<float> texels(kSampleCount * 4);
    for (size_t i = 0; i < curve.size(); ++i) {
        texels[i * 4 + 0] = curve[i].position.x;
        texels[i * 4 + 1] = curve[i].position.y;
        texels[i * 4 + 2] = curve[i].position.z;
        texels[i * 4 + 3] = curve[i].scale.x;
    }

    const std::string textureName = name + kTextureSuffix;
    if (update) {
        textureRegistry.updateData(textureName, texels.data());
        return;
    }
    hasTexture = true;
    textureRegistry.addDataTexture(texels.data(), textureName, objectNames::kSplineTextureType, GL_TEXTURE_2D, kSampleCount, 1, 0,
                                   GL_RGBA16F, GL_RGBA, GL_CLAMP_TO_EDGE, GL_LINEAR, GL_LINEAR, false);
}

void Spline::setEditHelpersVisible(bool shown)
{
    showControlPoints = shown;
    showCurvePoints = shown;
    for (SceneObject* marker : objectRegistry.getObjectsByName(name + kControlPointSuffix, true)) {
        marker->visible = shown;
        marker->active = shown;
    }
    computeCurve(false);
}

void Spline::keepState(StateArchive& archive)
{
    SceneObject::keepState(archive);
    if (movedByScript)
        archive.io(controlPoints);
}
