/*
 * Maps a face with (s, t) to a direction and back; inside a face the two functions undo each
 * other, up to the direction's length.
 */
#include "content/textures/CubeFace.h"

#include <glm/common.hpp>

#include <cassert>
#include <cmath>

glm::vec3 cubeFaceDirection(CubeFace face, glm::vec2 st)
{
    // The inverse of OpenGL's table, with |ma| = 1.
    const float sc = 2.0f * st.x - 1.0f;
    const float tc = 2.0f * st.y - 1.0f;
    switch (face) {
    case CubeFace::PositiveX: return {1.0f, -tc, -sc};
    case CubeFace::NegativeX: return {-1.0f, -tc, sc};
    case CubeFace::PositiveY: return {sc, 1.0f, tc};
    case CubeFace::NegativeY: return {sc, -1.0f, -tc};
    case CubeFace::PositiveZ: return {sc, -tc, 1.0f};
    case CubeFace::NegativeZ: return {-sc, -tc, -1.0f};
    }
    // Reached only when face holds none of the six enumerators.
    return {0.0f, 0.0f, 1.0f};
}

CubeFaceCoord cubeFaceCoord(glm::vec3 d)
{
    const glm::vec3 a = glm::abs(d);
    // A zero vector would fall through to the z branch and divide 0 by 0 below.
    assert((a.x > 0.0f || a.y > 0.0f || a.z > 0.0f) && "cubeFaceCoord(): zero direction");
    CubeFace face;
    float sc, tc, ma;
    if (a.x >= a.y && a.x >= a.z) {
        face = d.x > 0.0f ? CubeFace::PositiveX : CubeFace::NegativeX;
        sc = d.x > 0.0f ? -d.z : d.z;
        tc = -d.y;
        ma = a.x;
    } else if (a.y >= a.z) {
        face = d.y > 0.0f ? CubeFace::PositiveY : CubeFace::NegativeY;
        sc = d.x;
        tc = d.y > 0.0f ? d.z : -d.z;
        ma = a.y;
    } else {
        face = d.z > 0.0f ? CubeFace::PositiveZ : CubeFace::NegativeZ;
        sc = d.z > 0.0f ? d.x : -d.x;
        tc = -d.y;
        ma = a.z;
    }
    // Dividing by ma drops the direction's length: (2, 1, 0) picks PositiveX with sc 0, tc -1 and
    // ma 2, giving (0.5, 0.25).
    return {face, glm::vec2((sc / ma + 1.0f) * 0.5f, (tc / ma + 1.0f) * 0.5f)};
}
