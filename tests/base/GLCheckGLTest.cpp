/*
 * Provokes real OpenGL errors and checks that checkGLError prints each one once.
 */
#include "base/GLCheck.h"
#include "tests/support/Capture.h"

#include <epoxy/gl.h>
#include <gtest/gtest.h>

TEST(CheckGLError, ReportsOnePendingErrorPerCallOnTheErrorStream)
{
    // An error left over from earlier code would break the silence expected from the first check.
    while (glGetError() != GL_NO_ERROR) {
    }
    Capture capture;
    checkGLError();
    EXPECT_EQ(capture.stderr_(), "");

    glEnable(0xDEAD);  // not a capability: GL_INVALID_ENUM
    checkGLError();
    EXPECT_EQ(capture.stderr_(), "GL: enum argument out of range.\n");

    GLuint unused = 0;
    glGenBuffers(-1, &unused);  // GL_INVALID_VALUE
    checkGLError();
    checkGLError();  // the error was read: nothing more to say
    // The capture still holds the first line, so both are expected.
    EXPECT_EQ(capture.stderr_(), "GL: enum argument out of range.\nGL: Numeric argument out of range.\n");
    EXPECT_EQ(capture.stdout_(), "");
}
