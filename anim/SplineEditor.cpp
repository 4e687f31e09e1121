// The spline editor: held keys, polled in every update of a spline whose markers are shown,
// select a control point, move, turn and scale it, append points and write the file back.
#include "anim/Spline.h"

#include "base/KeyInput.h"
#include "scene/ObjectRegistry.h"

#include <GLFW/glfw3.h>

#include <algorithm>
#include <iostream>

float editSpeed = 10.0f;

namespace {

constexpr float kSpeedFactor = 1.001f;
// Debounce of the editor's keys, in seconds of the spline's own update time.
constexpr float kSelectInterval = 0.2f;
constexpr float kSaveInterval = 2.0f;
constexpr float kDegreesPerUnit = 5.0f;
constexpr float kScaleStep = 0.01f;

} // namespace

void Spline::applyEditSpeedKeys()
{
    if (keyHeld(GLFW_KEY_F) && plusHeld()) {
        editSpeed *= kSpeedFactor;
        std::cout << editSpeed << "\n";
    }
    if (keyHeld(GLFW_KEY_F) && minusHeld()) {
        editSpeed /= kSpeedFactor;
        std::cout << editSpeed << "\n";
    }
}

void Spline::edit(float dt)
{
    const float step = editSpeed * dt;
    SceneObject::update(dt);
    editTimer += dt;

    if (editTimer > kSelectInterval && keyHeld(GLFW_KEY_P) && (plusHeld() || minusHeld()))
        selectControlPoint(plusHeld() ? 1 : -1);
    if (editTimer > kSaveInterval && keyHeld(GLFW_KEY_P))
        saveAndInsertKeys();

    // Printable keys have their upper-case character as GLFW key code.
    for (const char mode : {'T', 'R', 'C'}) {
        if (!keyHeld(mode))
            continue;
        for (int axis = 0; axis < 3; ++axis) {
            if (!keyHeld('X' + axis))
                continue;
            vec3 delta(0.0f);
            delta[axis] = step;
            if (plusHeld())
                editStep(mode, delta);
            if (minusHeld())
                editStep(mode, -delta);
        }
    }
}

void Spline::selectControlPoint(int direction)
{
    editTimer = 0.0f;
    if (selectedObject != nullptr)
        selectedObject->isSelected = false;
    selectedIndex += direction;
    const int32_t count = static_cast<int32_t>(multiplicities.size());
    if (selectedIndex >= count)
        selectedIndex = 0;
    if (selectedIndex < 0)
        selectedIndex = count - 1;
    // Null when the point has no marker, so that no step lands on the previous one.
    selectedObject = objectRegistry.getObject(name + kControlPointSuffix + std::to_string(selectedIndex));
    if (selectedObject != nullptr)
        selectedObject->isSelected = true;
}

void Spline::saveAndInsertKeys()
{
    if (keyHeld(GLFW_KEY_S)) {
        editTimer = 0.0f;
        // The write reports its own failure; this line comes either way.
        writeSplineFile(name + ".spl");
        std::cout << "Spline-File " << name << ".spl written" << "\n";
    }
    if (keyHeld(GLFW_KEY_P) && keyHeld(GLFW_KEY_N)) {
        editTimer = 0.0f;
        insertControlPoints();
    }
}

void Spline::editStep(char mode, const vec3& delta)
{
    if (selectedObject == nullptr)
        return;
    SceneObject& marker = *selectedObject;
    switch (mode) {
    case 'T':
        marker.position += delta;
        break;
    case 'R':
        marker.rotation += kDegreesPerUnit * delta;
        break;
    case 'C': {
        // Only the sign of x counts: the other axes make the scale uniform at its x value.
        const float sign = delta.x > 0.0f ? 1.0f : (delta.x < 0.0f ? -1.0f : 0.0f);
        marker.scale = vec3((sign * kScaleStep + 1.0f) * marker.scale.x);
        break;
    }
    default:
        break;
    }
    // The marker's own update has already run this frame: placed now, it moves with the curve.
    marker.updateModelMatrix();

    if (selectedIndex >= 0 && static_cast<size_t>(selectedIndex) < multiplicities.size()) {
        size_t first = 0;
        for (int32_t k = 0; k < selectedIndex; ++k)
            first += static_cast<size_t>(std::max(multiplicities[static_cast<size_t>(k)], 0));
        const size_t copies = static_cast<size_t>(std::max(multiplicities[static_cast<size_t>(selectedIndex)], 0));
        for (size_t c = first; c < first + copies && c < controlPoints.size(); ++c) {
            controlPoints[c].position = marker.position;
            controlPoints[c].rotation = marker.rotation;
            controlPoints[c].scale = marker.scale;
        }
    }
    computeCurve(false);
    writeTexture(true);
}

void Spline::insertControlPoints()
{
    const size_t n = controlPoints.size();
    // The last control point as it was added: for a point counted below 1 that is its marker.
    SplinePoint last;
    last.scale = vec3(1.0f);
    size_t firstOfLast = 0;
    if (!multiplicities.empty()) {
        for (size_t k = 0; k + 1 < multiplicities.size(); ++k)
            firstOfLast += static_cast<size_t>(std::max(multiplicities[k], 0));
        last = controlPointRecord(multiplicities.size() - 1, firstOfLast);
    }
    const vec3 offset = n <= 2 ? vec3(10.0f, 0.0f, 0.0f) : controlPoints[n - 1].position - controlPoints[n - 3].position;

    if (!multiplicities.empty()) {
        const std::string lastMarker = name + kControlPointSuffix + std::to_string(multiplicities.size() - 1);
        // The marker is deleted and re-created under its name: the next update looks it up anew.
        if (selectedObject != nullptr && selectedObject->name == lastMarker)
            selectedObject = nullptr;
        objectRegistry.removeObjects(lastMarker);
        // Exactly the last point's copies go, whatever its count, so that the lists stay in step.
        controlPoints.resize(std::min(firstOfLast, controlPoints.size()));
        multiplicities.pop_back();
    }

    addControlPoint(last, 1);
    last.position += offset;
    addControlPoint(last, 1);
    last.position += offset;
    addControlPoint(last, 2);
    computeCurve(false);
    writeTexture(true);
    std::cout << "2 Control Points inserted" << "\n";
}
