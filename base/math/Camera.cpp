/*
 * Derives the eye, axes, matrices and frustum planes from yaw, pitch and target. Movement edits
 * those inputs and sets dirty; update() then rebuilds the rest and raises changed, which stays up
 * until an update() finds nothing to do. A camera that follows a reference reads that flag, so the
 * reference has to be updated first in a frame.
 */
#include "base/math/Camera.h"

#include "base/Globals.h"
#include "base/KeyInput.h"
#include "base/StateArchive.h"

#include <GLFW/glfw3.h>
#include <cmath>

Camera::Camera(float fovYDegrees, float aspect, float zNear, float zFar, int cameraMode, Camera* ref)
    : near(zNear), far(zFar), mode(cameraMode), reference(ref)
{
    projection = perspective(fovYDegrees, aspect, zNear, zFar);
    inverseProjection = inverse(projection);
    const float h = std::tan(fovYDegrees * kDegToRad * 0.5f);
    nearHalfHeight = h * zNear;
    nearHalfWidth = nearHalfHeight * aspect;
    farHalfHeight = h * zFar;
    farHalfWidth = farHalfHeight * aspect;
}

// Taken from yaw alone, so it stays horizontal and defined even when the camera looks straight
// down. At yaw 0 and pitch 0 the direction is +z and this gives -x.
vec3 Camera::right() const
{
    return normalize(vec3(std::sin(yaw - kPi / 2.0f), 0.0f, std::cos(yaw - kPi / 2.0f)));
}

void Camera::update()
{
    if (!dirty && (reference == nullptr || !reference->changed)) {
        changed = false;
        return;
    }
    if (mode == Mirror) {
        const Camera& r = *reference;
        pitch = -r.pitch;
        yaw = r.yaw;
        // Reflects the height in the water plane: with waterHeight 10, a target at y 20 lands at y
        // 0.
        target = vec3(r.target.x, 2.0f * waterHeight - r.target.y, r.target.z);
    }

    direction = normalize(vec3(std::cos(pitch) * std::sin(yaw), std::sin(pitch), std::cos(pitch) * std::cos(yaw)));
    const vec3 r = right();
    const vec3 up = normalize(cross(r, direction));
    // The target sits one unit ahead of the eye, so moving the target carries the whole camera
    // along.
    eye = target - direction;

    view = lookAt(eye, target, up);
    inverseView = inverse(view);
    viewProjection = projection * view;
    inverseViewProjection = inverse(viewProjection);

    const vec3 nc = eye + direction * near;
    const vec3 fc = eye + direction * far;
    auto setPlane = [this](int i, const vec3& normal, const vec3& p) {
        planes[i].normal = normalize(normal);
        planes[i].d = -dot(planes[i].normal, p);
    };
    setPlane(0, direction, nc);
    setPlane(1, -direction, fc);

    // Each side plane runs through the eye and the middle of one near-plane edge; the order of the
    // cross product turns its normal inwards.
    vec3 p = nc - r * nearHalfWidth;
    setPlane(2, cross(normalize(p - eye), up), p);
    p = nc + r * nearHalfWidth;
    setPlane(3, cross(up, normalize(p - eye)), p);
    p = nc + up * nearHalfHeight;
    setPlane(4, cross(normalize(p - eye), r), p);
    p = nc - up * nearHalfHeight;
    setPlane(5, cross(r, normalize(p - eye)), p);

    dirty = false;
    changed = true;
}

void Camera::setView(const mat4& m)
{
    // dirty is left as it is, so a later update() that rebuilds replaces this view.
    view = m;
    viewProjection = projection * m;
}

void Camera::turn(float amount)
{
    yaw += amount;
    dirty = true;
    if (keyHeld(GLFW_KEY_HOME)) {
        target = vec3(0.0f, 100.0f, 84.0f);
        pitch = -1.07f;
        yaw = -3.1415927f;
    }
}

void Camera::keepState(StateArchive& archive)
{
    archive.io(yaw, pitch, dirty, changed, view, inverseView, projection, inverseProjection, viewProjection,
               inverseViewProjection, target, eye, direction, near, far);
    archive.io(nearHalfHeight, nearHalfWidth, farHalfHeight, farHalfWidth, mode, keepHeight, planes);
}
