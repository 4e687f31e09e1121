#pragma once
// OpenGL's cube-map addressing, for generators that paint a cube map from a function of
// direction: each face texel is evaluated at the direction it is looked up with, so the faces
// meet without seams. Face order and orientation are those of GL_TEXTURE_CUBE_MAP_POSITIVE_X
// ... NEGATIVE_Z; (s, t) in [0, 1] with t = 0 on the face's first stored row.
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

enum class CubeFace { PositiveX, NegativeX, PositiveY, NegativeY, PositiveZ, NegativeZ };

constexpr int CubeFaceCount = 6;

// The (unnormalised) direction that OpenGL maps to (s, t) on `face`; s and t may leave [0, 1],
// which gives directions beyond the face's edge.
glm::vec3 cubeFaceDirection(CubeFace face, glm::vec2 st);

struct CubeFaceCoord {
    CubeFace face;
    glm::vec2 st;
};

// The face and (s, t) that OpenGL samples for a direction (not zero): the face of the largest
// component, ties going to x before y before z.
CubeFaceCoord cubeFaceCoord(glm::vec3 direction);
