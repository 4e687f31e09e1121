#pragma once
// Vectors and the column-major 4x4 matrix used everywhere, with the transformation
// builders of the classic fixed-function API (angles in degrees).
#include <glm/mat3x3.hpp>
#include <glm/mat4x4.hpp>
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

using vec2 = glm::vec2;
using vec3 = glm::vec3;
using vec4 = glm::vec4;
using mat4 = glm::mat4;

constexpr float kPi = 3.1415927f;
constexpr float kDegToRad = 0.017453293f;

// m x T(v)
mat4 translate(const mat4& m, const vec3& v);
// m x S(v)
mat4 scale(const mat4& m, const vec3& v);
// m x R: right-handed rotation by angleDegrees about the normalised axis (glRotatef).
mat4 rotate(const mat4& m, float angleDegrees, const vec3& axis);
// gluPerspective, field of view in degrees.
mat4 perspective(float fovYDegrees, float aspect, float zNear, float zFar);
// gluLookAt.
mat4 lookAt(const vec3& eye, const vec3& center, const vec3& up);
// General inverse by cofactors; no test for a singular matrix.
mat4 inverse(const mat4& m);

vec3 normalize(const vec3& v);
vec3 cross(const vec3& a, const vec3& b);
float dot(const vec3& a, const vec3& b);

// Element 4c + r of the column-major storage: row r of column c.
inline float element(const mat4& m, int index) { return m[index / 4][index % 4]; }
