#pragma once
// Bounding volumes that scene objects test against a camera's frustum. Bounds are in world
// space: a box does not move with its object.
#include "base/math/Math.h"

#include <cstdint>

class Camera;

class BoundingObject {
public:
    virtual ~BoundingObject() = default;
    // False when the volume lies entirely outside one of the camera's six planes.
    virtual bool intersectsFrustum(const Camera& camera) = 0;
};

class BoundingBox : public BoundingObject {
public:
    BoundingBox() = default;
    BoundingBox(float minX, float maxX, float minY, float maxY, float minZ, float maxZ);

    // Starts with the plane that rejected the box last time, so that an object that stays
    // outside usually costs one plane.
    bool intersectsFrustum(const Camera& camera) override;

    float minX = 0.0f, maxX = 0.0f;
    float minY = 0.0f, maxY = 0.0f;
    float minZ = 0.0f, maxZ = 0.0f;
    vec4 center{0.0f, 0.0f, 0.0f, 1.0f};
    vec3 size{0.0f};
    uint16_t lastRejectingPlane = 0;
};
