/*
 * Checks the matrix and vector helpers against results worked out by hand. The matrix tests read
 * single cells through element(), whose column-major numbering the first test pins down, or
 * compare whole matrices through expectMatrixNear. sample() supplies a general affine matrix to
 * the zero-rotation and inverse tests, so those don't pass merely because the input is simple.
 */
#include "base/math/Math.h"

#include <gtest/gtest.h>

namespace {

void expectMatrixNear(const mat4& a, const mat4& b, float tolerance = 1e-5f)
{
    for (int i = 0; i < 16; ++i)
        EXPECT_NEAR(element(a, i), element(b, i), tolerance) << "element " << i;
}

// The uneven scale and the tilted axis make the upper 3x3 part neither symmetric nor orthogonal,
// so a transpose can't pass for its inverse.
mat4 sample()
{
    mat4 m(1.0f);
    m = translate(m, vec3(3, -2, 5));
    m = rotate(m, 33.0f, vec3(1, 2, 3));
    return scale(m, vec3(2, 0.5f, 4));
}

} // namespace

TEST(Math, ElementIndexIsColumnMajor)
{
    const mat4 m = translate(mat4(1.0f), vec3(7, 8, 9));
    EXPECT_EQ(element(m, 12), 7.0f);
    EXPECT_EQ(element(m, 13), 8.0f);
    EXPECT_EQ(element(m, 14), 9.0f);
}

TEST(Math, TranslateAndScaleMultiplyOnTheRight)
{
    const mat4 s = scale(mat4(1.0f), vec3(2, 3, 4));
    const mat4 ts = translate(s, vec3(1, 1, 1));
    // m x T(v): the translation is scaled by m.
    EXPECT_EQ(ts[3], vec4(2, 3, 4, 1));
    // In this order the scale acts first on a point, so the translation column stays (1, 1, 1).
    const mat4 st = scale(translate(mat4(1.0f), vec3(1, 1, 1)), vec3(2, 3, 4));
    EXPECT_EQ(st[3], vec4(1, 1, 1, 1));
    EXPECT_EQ(st[0], vec4(2, 0, 0, 0));
    EXPECT_EQ(st[2], vec4(0, 0, 4, 0));
}

TEST(Math, RotateByZeroIsUnchanged)
{
    const mat4 m = sample();
    // A tolerance of 0 demands equal elements, not just close ones.
    expectMatrixNear(rotate(m, 0.0f, vec3(0.3f, -1, 2)), m, 0.0f);
}

TEST(Math, RotateIsInDegreesAndCounterClockwise)
{
    const vec4 x = rotate(mat4(1.0f), 90.0f, vec3(0, 0, 1)) * vec4(1, 0, 0, 0);
    EXPECT_NEAR(x.x, 0.0f, 1e-6f);
    EXPECT_NEAR(x.y, 1.0f, 1e-6f);
    // The axis is normalised first: a long axis gives the same rotation.
    expectMatrixNear(rotate(mat4(1.0f), 90.0f, vec3(0, 0, 7)), rotate(mat4(1.0f), 90.0f, vec3(0, 0, 1)));
    const vec4 z = rotate(mat4(1.0f), 90.0f, vec3(1, 0, 0)) * vec4(0, 1, 0, 0);
    EXPECT_NEAR(z.z, 1.0f, 1e-6f);
}

TEST(Math, PerspectiveMatchesGluPerspective)
{
    // Element 0 is 1 / tan(30 degrees) = 1.7320508 over the aspect; element 10 is (160 + 20) / (20
    // - 160) = -1.2857143; element 14 is 2 x 160 x 20 / (20 - 160) = -45.714286.
    const mat4 p = perspective(60.0f, 1.0f, 20.0f, 160.0f);
    EXPECT_NEAR(element(p, 0), 1.7320508f, 1e-5f);
    EXPECT_NEAR(element(p, 5), 1.7320508f, 1e-5f);
    EXPECT_NEAR(element(p, 10), -1.2857143f, 1e-6f);
    EXPECT_EQ(element(p, 11), -1.0f);
    EXPECT_NEAR(element(p, 14), -45.714286f, 1e-4f);
    EXPECT_EQ(element(p, 15), 0.0f);
    EXPECT_NEAR(element(perspective(60.0f, 2.0f, 20.0f, 160.0f), 0), 1.7320508f / 2.0f, 1e-5f);
}

TEST(Math, LookAtPutsTheEyeAtTheOriginLookingDownMinusZ)
{
    // The centre lies 6 + 10 = 16 units ahead, hence z = -16 in view space. The up vector has
    // length 3, so it need not be normalised.
    const vec3 eye(4, 5, 6), center(4, 5, -10);
    const mat4 v = lookAt(eye, center, vec3(0, 3, 0));
    const vec4 e = v * vec4(eye, 1.0f);
    EXPECT_NEAR(glm::length(vec3(e)), 0.0f, 1e-5f);
    const vec4 c = v * vec4(center, 1.0f);
    EXPECT_NEAR(c.x, 0.0f, 1e-5f);
    EXPECT_NEAR(c.y, 0.0f, 1e-5f);
    EXPECT_NEAR(c.z, -16.0f, 1e-5f);
    // Looking along +x: the view's right axis is -z in the world.
    const mat4 side = lookAt(vec3(0), vec3(1, 0, 0), vec3(0, 1, 0));
    EXPECT_NEAR(element(side, 8), 1.0f, 1e-6f);  // row 0 (s) column 2 = s.z
}

TEST(Math, InverseUndoesTheMatrix)
{
    const mat4 m = sample();
    expectMatrixNear(m * inverse(m), mat4(1.0f));
    expectMatrixNear(inverse(inverse(m)), m, 1e-4f);
    // A projection's last row isn't (0, 0, 0, 1), so an inverse written for affine matrices alone
    // would fail here.
    const mat4 p = perspective(45.0f, 1.5f, 0.5f, 500.0f);
    expectMatrixNear(inverse(p) * p, mat4(1.0f), 1e-4f);
}

TEST(Math, VectorHelpers)
{
    EXPECT_EQ(cross(vec3(1, 0, 0), vec3(0, 1, 0)), vec3(0, 0, 1));
    EXPECT_EQ(dot(vec3(1, 2, 3), vec3(4, 5, 6)), 32.0f);
    const vec3 n = normalize(vec3(3, 0, 4));
    EXPECT_NEAR(n.x, 0.6f, 1e-7f);
    EXPECT_NEAR(n.z, 0.8f, 1e-7f);
}
