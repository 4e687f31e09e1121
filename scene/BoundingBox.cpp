/*
 * Tests an axis-aligned box against a camera's six frustum planes, one corner per plane, and
 * remembers the plane that rejected it.
 */
#include "scene/BoundingBox.h"

#include "base/math/Camera.h"

BoundingBox::BoundingBox(float x0, float x1, float y0, float y1, float z0, float z1)
    : minX(x0), maxX(x1), minY(y0), maxY(y1), minZ(z0), maxZ(z1),
      center((x0 + x1) * 0.5f, (y0 + y1) * 0.5f, (z0 + z1) * 0.5f, 1.0f), size(x1 - x0, y1 - y0, z1 - z0)
{
}

bool BoundingBox::intersectsFrustum(const Camera& camera)
{
    for (int i = 0; i < 6; ++i) {
        // With plane 4 remembered the order is 4, 5, 0, 1, 2, 3, so no plane is skipped.
        const int k = (lastRejectingPlane + i) % 6;
        const FrustumPlane& plane = camera.planes[k];
        // The corner furthest along the normal: if even it is outside, the whole box is.
        const vec3 p(plane.normal.x >= 0.0f ? maxX : minX, plane.normal.y >= 0.0f ? maxY : minY,
                     plane.normal.z >= 0.0f ? maxZ : minZ);
        if (dot(plane.normal, p) + plane.d < 0.0f) {
            lastRejectingPlane = static_cast<uint16_t>(k);
            return false;
        }
    }
    // A box outside the frustum but not wholly beyond any single plane also ends here.
    return true;
}
