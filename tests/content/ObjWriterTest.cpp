/*
 * Pins the exact text made from tiny hand-built meshes, then checks that writing to disk yields
 * those same bytes and that failure is reported through the return value. Because the file test
 * compares against objText, the format itself is spelled out only in the in-memory tests.
 */
#include "content/models/ObjWriter.h"

#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

namespace {

Mesh oneTriangle()
{
    Mesh mesh;
    mesh.addVertex({0.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 1.0f}, {0.0f, 0.0f});
    mesh.addVertex({1.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 1.0f}, {1.0f, 0.0f});
    // 1.25 and -0.5 are exact in binary, so the expected decimals do not depend on rounding.
    mesh.addVertex({0.0f, 1.25f, -0.5f}, {0.0f, 0.0f, 1.0f}, {0.0f, 1.0f});
    mesh.addTriangle(0, 1, 2);
    return mesh;
}

} // namespace

TEST(ObjWriter, WritesVerticesCoordinatesNormalsAndTriangularFacesInOrder)
{
    // Faces count from one, so mesh index 0 becomes 1/1/1, and one index serves position,
    // coordinate and normal alike.
    const std::string expected = "# Quillmere content generator\n"
                                 "o tri\n"
                                 "v 0.00000 0.00000 0.00000\n"
                                 "v 1.00000 0.00000 0.00000\n"
                                 "v 0.00000 1.25000 -0.50000\n"
                                 "vt 0.00000 0.00000\n"
                                 "vt 1.00000 0.00000\n"
                                 "vt 0.00000 1.00000\n"
                                 "vn 0.00000 0.00000 1.00000\n"
                                 "vn 0.00000 0.00000 1.00000\n"
                                 "vn 0.00000 0.00000 1.00000\n"
                                 "f 1/1/1 2/2/2 3/3/3\n";
    EXPECT_EQ(objText(oneTriangle(), "tri"), expected);
}

TEST(ObjWriter, RoundsToFiveDecimalsAndNeverWritesNegativeZero)
{
    Mesh mesh;
    // Covers both sources of a minus sign on zero: -0.000001 rounds to zero at five decimals,
    // while -0.0f is negative zero already.
    mesh.addVertex({-0.000001f, 0.123456f, -2.5f}, {-0.0f, 1.0f, 0.0f}, {0.333333f, -0.0f});
    mesh.addTriangle(0, 0, 0);
    const std::string text = objText(mesh, "m");
    EXPECT_NE(text.find("v 0.00000 0.12346 -2.50000\n"), std::string::npos);
    EXPECT_NE(text.find("vt 0.33333 0.00000\n"), std::string::npos);
    EXPECT_NE(text.find("vn 0.00000 1.00000 0.00000\n"), std::string::npos);
    EXPECT_EQ(text.find("-0.00000"), std::string::npos);
}

TEST(ObjWriter, WritesTheTextToAFileCreatingItsFolder)
{
    TempDir dir;
    const std::string path = dir.file("models/sub/tri.obj");
    ASSERT_TRUE(writeObj(path, oneTriangle(), "tri"));
    // Binary mode keeps line endings as stored, so a newline translated on writing would show up
    // as a mismatch.
    std::ifstream in(path, std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_EQ(bytes, objText(oneTriangle(), "tri"));
}

TEST(ObjWriter, ReportsAFileItCannotWrite)
{
    TempDir dir;
    // A regular file already holds the folder's name, so the path cannot be created whatever
    // permissions the test runs with.
    dir.write("blocker", "a file where a folder should be");
    EXPECT_FALSE(writeObj(dir.file("blocker/tri.obj"), oneTriangle(), "tri"));
}
