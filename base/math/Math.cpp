/*
 * Builds the transforms by hand on glm's column-major storage, where m[c][r] is row r of column c.
 * translate(), scale() and rotate() multiply on the right, so of a chain of calls the last one
 * acts on a point first. lookAt() and rotate() build on normalize() and cross(), and lookAt() ends
 * in translate(). Degenerate input raises no error; it comes back as infinities or NaNs.
 */
#include "base/math/Math.h"

#include <cmath>

mat4 translate(const mat4& m, const vec3& v)
{
    mat4 r = m;
    // This is m times (v, 1): only the last column changes, and the offset is measured along m's
    // own axes.
    r[3] = m[0] * v.x + m[1] * v.y + m[2] * v.z + m[3];
    return r;
}

mat4 scale(const mat4& m, const vec3& v)
{
    mat4 r = m;
    r[0] = m[0] * v.x;
    r[1] = m[1] * v.y;
    r[2] = m[2] * v.z;
    return r;
}

mat4 rotate(const mat4& m, float angleDegrees, const vec3& axis)
{
    const float a = angleDegrees * kDegToRad;
    const float c = std::cos(a);
    const float s = std::sin(a);
    // The matrix below is a rotation only for a unit axis, so any non-zero axis length is accepted
    // here.
    const vec3 n = normalize(axis);
    const float x = n.x, y = n.y, z = n.z;

    mat4 rot(1.0f);  // columns of the glRotatef matrix
    // For 90 degrees about y, c is 0 and s is 1, so column 2 becomes (1, 0, 0): +z turns to +x.
    rot[0] = vec4(x * x * (1 - c) + c, y * x * (1 - c) + z * s, x * z * (1 - c) - y * s, 0.0f);
    rot[1] = vec4(x * y * (1 - c) - z * s, y * y * (1 - c) + c, y * z * (1 - c) + x * s, 0.0f);
    rot[2] = vec4(x * z * (1 - c) + y * s, y * z * (1 - c) - x * s, z * z * (1 - c) + c, 0.0f);
    rot[3] = vec4(0.0f, 0.0f, 0.0f, 1.0f);
    return m * rot;
}

mat4 perspective(float fovYDegrees, float aspect, float zNear, float zFar)
{
    // Half the height of the near plane; times aspect it is half the width.
    const float t = std::tan(fovYDegrees * 0.5f * kDegToRad) * zNear;
    mat4 p(0.0f);
    p[0][0] = 2.0f * zNear / (2.0f * t * aspect);
    p[1][1] = 2.0f * zNear / (2.0f * t);
    // Maps depth to -1..1 after the division by w, which the -1 below makes equal to -z. With
    // zNear 1 and zFar 3 the entries are -2 and -3: z = -1 gives -1 / 1 = -1, and z = -3 gives 3 /
    // 3 = 1.
    p[2][2] = -(zFar + zNear) / (zFar - zNear);
    p[2][3] = -1.0f;
    p[3][2] = -2.0f * zFar * zNear / (zFar - zNear);
    return p;
}

mat4 lookAt(const vec3& eye, const vec3& center, const vec3& up)
{
    const vec3 f = normalize(center - eye);
    // up need not be perpendicular to f, but it must not be parallel to it: the cross product
    // would be zero and have no direction.
    const vec3 s = normalize(cross(f, normalize(up)));
    // Already of unit length, since s and f are perpendicular unit vectors.
    const vec3 u = cross(s, f);

    mat4 m(1.0f);  // rows 0..2 are s, u, -f
    for (int c = 0; c < 3; ++c) {
        m[c][0] = s[c];
        m[c][1] = u[c];
        m[c][2] = -f[c];
    }
    // Multiplying by the translation on the right moves the eye to the origin before the axes are
    // turned.
    return translate(m, -eye);
}

mat4 inverse(const mat4& m)
{
    // Flattened column-major elements; inv[] is the adjugate.
    float e[16];
    for (int i = 0; i < 16; ++i)
        e[i] = m[i / 4][i % 4];

    float inv[16];
    inv[0] = e[5] * e[10] * e[15] - e[5] * e[11] * e[14] - e[9] * e[6] * e[15] + e[9] * e[7] * e[14] + e[13] * e[6] * e[11] - e[13] * e[7] * e[10];
    inv[4] = -e[4] * e[10] * e[15] + e[4] * e[11] * e[14] + e[8] * e[6] * e[15] - e[8] * e[7] * e[14] - e[12] * e[6] * e[11] + e[12] * e[7] * e[10];
    inv[8] = e[4] * e[9] * e[15] - e[4] * e[11] * e[13] - e[8] * e[5] * e[15] + e[8] * e[7] * e[13] + e[12] * e[5] * e[11] - e[12] * e[7] * e[9];
    inv[12] = -e[4] * e[9] * e[14] + e[4] * e[10] * e[13] + e[8] * e[5] * e[14] - e[8] * e[6] * e[13] - e[12] * e[5] * e[10] + e[12] * e[6] * e[9];
    inv[1] = -e[1] * e[10] * e[15] + e[1] * e[11] * e[14] + e[9] * e[2] * e[15] - e[9] * e[3] * e[14] - e[13] * e[2] * e[11] + e[13] * e[3] * e[10];
    inv[5] = e[0] * e[10] * e[15] - e[0] * e[11] * e[14] - e[8] * e[2] * e[15] + e[8] * e[3] * e[14] + e[12] * e[2] * e[11] - e[12] * e[3] * e[10];
    inv[9] = -e[0] * e[9] * e[15] + e[0] * e[11] * e[13] + e[8] * e[1] * e[15] - e[8] * e[3] * e[13] - e[12] * e[1] * e[11] + e[12] * e[3] * e[9];
    inv[13] = e[0] * e[9] * e[14] - e[0] * e[10] * e[13] - e[8] * e[1] * e[14] + e[8] * e[2] * e[13] + e[12] * e[1] * e[10] - e[12] * e[2] * e[9];
    inv[2] = e[1] * e[6] * e[15] - e[1] * e[7] * e[14] - e[5] * e[2] * e[15] + e[5] * e[3] * e[14] + e[13] * e[2] * e[7] - e[13] * e[3] * e[6];
    inv[6] = -e[0] * e[6] * e[15] + e[0] * e[7] * e[14] + e[4] * e[2] * e[15] - e[4] * e[3] * e[14] - e[12] * e[2] * e[7] + e[12] * e[3] * e[6];
    inv[10] = e[0] * e[5] * e[15] - e[0] * e[7] * e[13] - e[4] * e[1] * e[15] + e[4] * e[3] * e[13] + e[12] * e[1] * e[7] - e[12] * e[3] * e[5];
    inv[14] = -e[0] * e[5] * e[14] + e[0] * e[6] * e[13] + e[4] * e[1] * e[14] - e[4] * e[2] * e[13] - e[12] * e[1] * e[6] + e[12] * e[2] * e[5];
    inv[3] = -e[1] * e[6] * e[11] + e[1] * e[7] * e[10] + e[5] * e[2] * e[11] - e[5] * e[3] * e[10] - e[9] * e[2] * e[7] + e[9] * e[3] * e[6];
    inv[7] = e[0] * e[6] * e[11] - e[0] * e[7] * e[10] - e[4] * e[2] * e[11] + e[4] * e[3] * e[10] + e[8] * e[2] * e[7] - e[8] * e[3] * e[6];
    inv[11] = -e[0] * e[5] * e[11] + e[0] * e[7] * e[9] + e[4] * e[1] * e[11] - e[4] * e[3] * e[9] - e[8] * e[1] * e[7] + e[8] * e[3] * e[5];
    inv[15] = e[0] * e[5] * e[10] - e[0] * e[6] * e[9] - e[4] * e[1] * e[10] + e[4] * e[2] * e[9] + e[8] * e[1] * e[6] - e[8] * e[2] * e[5];

    // First column of the adjugate against the first row of m.
    const float det = e[0] * inv[0] + e[4] * inv[1] + e[8] * inv[2] + e[12] * inv[3];

    mat4 r(0.0f);
    // inv[] has the same 4c + r layout as e[], so it is copied back without transposing. For a
    // uniform scale by 2, inv[0] is 4 and det is 8, which gives 0.5.
    for (int i = 0; i < 16; ++i)
        r[i / 4][i % 4] = inv[i] / det;
    return r;
}

// The length must not be zero; a zero vector gives NaN components.
vec3 normalize(const vec3& v)
{
    return v / std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z);
}

// Right-handed: x cross y is z, and swapping the arguments flips the sign. The camera's plane
// normals depend on that order.
vec3 cross(const vec3& a, const vec3& b)
{
    return vec3(a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x);
}

float dot(const vec3& a, const vec3& b)
{
    return a.x * b.x + a.y * b.y + a.z * b.z;
}
