/*
 * Tests the driver check with made-up drivers: checkOpenGL is given version numbers and a lookup
 * function, which here answers from a set of names. One test compares the verdict and the exact
 * error text, one the flags for optional extensions, and the last the text for each error code.
 */
#include "base/GLCheck.h"
#include "tests/support/Capture.h"

#include <epoxy/gl.h>
#include <gtest/gtest.h>

#include <set>
#include <string>

namespace {

// Shared state read by offers, which receives nothing but a name. Assign it before each
// checkOpenGL call, or the names of the previous case still apply.
std::set<std::string> offered;
bool offers(const char* name) { return offered.count(name) > 0; }

struct VersionCase {
    int major, minor;
    std::set<std::string> extensions;
    bool ok;
    const char* errors;
};

} // namespace

TEST(OpenGLCheck, AcceptsOrRejectsTheDriverWithItsExactLines)
{
    const std::set<std::string> all = {"GL_ARB_gpu_shader5", "GL_ARB_debug_output", "GL_EXT_texture_filter_anisotropic"};
    // Major and minor count as a pair: 5.0 passes although its minor number is below 2, and 3.3
    // fails although its minor is above it. Lacking debug output alone does not reject a driver;
    // lacking gpu_shader5 does.
    const VersionCase cases[] = {
        {4, 1, all, false,
         "Error: OpenGL version 4.2 not supported.\n       Your version is 4.1.\n"
         "       Try updating your graphics driver.\n"},
        {3, 3, all, false,
         "Error: OpenGL version 4.2 not supported.\n       Your version is 3.3.\n"
         "       Try updating your graphics driver.\n"},
        {4, 2, {"GL_ARB_debug_output"}, false,
         "Error: OpenGL extension ARB_gpu_shader5 not supported.\n       Try updating your graphics driver.\n"},
        {4, 2, {"GL_ARB_gpu_shader5"}, true, ""},
        {5, 0, all, true, ""},
    };
    for (const VersionCase& c : cases) {
        offered = c.extensions;
        Capture capture;
        EXPECT_EQ(checkOpenGL(c.major, c.minor, offers), c.ok) << c.major << "." << c.minor;
        EXPECT_EQ(capture.stderr_(), c.errors);
        EXPECT_EQ(capture.stdout_(), "");
    }
}

TEST(OpenGLCheck, RecordsTheOptionalExtensions)
{
    offered = {"GL_ARB_gpu_shader5", "GL_EXT_texture_filter_anisotropic"};
    ASSERT_TRUE(checkOpenGL(4, 5, offers));
    EXPECT_FALSE(debugOutputSupported);
    EXPECT_TRUE(anisotropicFilterSupported);
    // Swaps the two optional extensions, so both flags must change. A flag that was only ever
    // raised, and not cleared by a later check, would fail here.
    offered = {"GL_ARB_gpu_shader5", "GL_ARB_debug_output"};
    ASSERT_TRUE(checkOpenGL(4, 2, offers));
    EXPECT_TRUE(debugOutputSupported);
    EXPECT_FALSE(anisotropicFilterSupported);
}

TEST(GLErrorText, NamesEveryErrorCode)
{
    EXPECT_STREQ(glErrorText(GL_INVALID_ENUM), "GL: enum argument out of range.");
    EXPECT_STREQ(glErrorText(GL_INVALID_VALUE), "GL: Numeric argument out of range.");
    EXPECT_STREQ(glErrorText(GL_INVALID_OPERATION), "GL: Operation illegal in current state.");
    EXPECT_STREQ(glErrorText(GL_OUT_OF_MEMORY), "GL: Not enough memory left to execute command.");
    EXPECT_STREQ(glErrorText(GL_INVALID_FRAMEBUFFER_OPERATION), "GL: Framebuffer object is not complete.");
    // The stack errors share the fallback text with codes that do not exist, such as 0x1234.
    EXPECT_STREQ(glErrorText(GL_STACK_OVERFLOW), "GL: Unknown error.");
    EXPECT_STREQ(glErrorText(GL_STACK_UNDERFLOW), "GL: Unknown error.");
    EXPECT_STREQ(glErrorText(0x1234), "GL: Unknown error.");
}
