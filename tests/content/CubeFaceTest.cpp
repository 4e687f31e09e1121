#include "content/textures/CubeFace.h"

#include <gtest/gtest.h>

namespace {

void expectCoord(glm::vec3 direction, CubeFace face, glm::vec2 st)
{
    for (float scale : {1.0f, 3.5f}) {
        const CubeFaceCoord c = cubeFaceCoord(direction * scale);
        EXPECT_EQ(int(c.face), int(face)) << direction.x << " " << direction.y << " " << direction.z;
        EXPECT_NEAR(c.st.x, st.x, 1e-6f) << "s of face " << int(face);
        EXPECT_NEAR(c.st.y, st.y, 1e-6f) << "t of face " << int(face);
    }
}

} // namespace

// Worked by hand from OpenGL's cube-map table, one direction per face, off the diagonals so
// that a swapped or flipped axis shows.
TEST(ContentCubeFace, LooksUpTheFaceAndCoordinatesOpenGLSamples)
{
    expectCoord({1.0f, 0.5f, -0.25f}, CubeFace::PositiveX, {0.625f, 0.25f});   // sc = -rz, tc = -ry
    expectCoord({-1.0f, 0.5f, -0.25f}, CubeFace::NegativeX, {0.375f, 0.25f});  // sc = +rz, tc = -ry
    expectCoord({0.5f, 1.0f, -0.25f}, CubeFace::PositiveY, {0.75f, 0.375f});   // sc = +rx, tc = +rz
    expectCoord({0.5f, -1.0f, -0.25f}, CubeFace::NegativeY, {0.75f, 0.625f});  // sc = +rx, tc = -rz
    expectCoord({0.5f, -0.25f, 1.0f}, CubeFace::PositiveZ, {0.75f, 0.625f});   // sc = +rx, tc = -ry
    expectCoord({0.5f, -0.25f, -1.0f}, CubeFace::NegativeZ, {0.25f, 0.625f});  // sc = -rx, tc = -ry
}

TEST(ContentCubeFace, EveryFaceTexelLooksUpItsOwnDirection)
{
    for (int f = 0; f < CubeFaceCount; ++f)
        for (float s : {0.03f, 0.31f, 0.5f, 0.77f, 0.97f})
            for (float t : {0.02f, 0.4f, 0.5f, 0.66f, 0.98f}) {
                const CubeFaceCoord c = cubeFaceCoord(cubeFaceDirection(CubeFace(f), {s, t}));
                EXPECT_EQ(int(c.face), f);
                EXPECT_NEAR(c.st.x, s, 1e-5f);
                EXPECT_NEAR(c.st.y, t, 1e-5f);
            }
}

TEST(ContentCubeFace, CoordinatesPastAnEdgeLandOnTheNeighbouringFace)
{
    // Just past the top edge (t < 0) of +X is the +Y face, along its +x edge (s = 1).
    const CubeFaceCoord up = cubeFaceCoord(cubeFaceDirection(CubeFace::PositiveX, {0.3f, -0.001f}));
    EXPECT_EQ(int(up.face), int(CubeFace::PositiveY));
    EXPECT_NEAR(up.st.x, 1.0f, 0.002f);
    // Just past the right edge (s > 1) of +Z is +X, along its left edge (s = 0).
    const CubeFaceCoord right = cubeFaceCoord(cubeFaceDirection(CubeFace::PositiveZ, {1.001f, 0.7f}));
    EXPECT_EQ(int(right.face), int(CubeFace::PositiveX));
    EXPECT_NEAR(right.st.x, 0.0f, 0.002f);
    EXPECT_NEAR(right.st.y, 0.7f, 0.002f);
}
