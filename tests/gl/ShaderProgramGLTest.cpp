/*
 * Writes GLSL sources to a temporary directory, builds ShaderProgram objects from them and checks
 * the outcome through GL queries, public fields and captured output. A program is named by a base
 * path, to which the extension of each stage is added, and flags choose the optional stages and
 * transform feedback. The tests need a current GL context that accepts version 4.20 core shaders.
 * Those that make a program current reset it to 0 before it is destroyed, because GL delays the
 * deletion of a program in use. The last test covers ShaderRegistry, which builds programs and
 * keeps them by name.
 */
#include "gl/ShaderProgram.h"
#include "gl/ShaderRegistry.h"
#include "tests/support/Capture.h"
#include "tests/support/TempDir.h"

#include <epoxy/gl.h>
#include <gtest/gtest.h>

#include <stdexcept>

namespace {

// The smallest vertex stage. It also fills the files of other stages in the missing-file test,
// where the contents do not matter.
const char* const kVert = "#version 420 core\nin vec3 position;\nvoid main() { gl_Position = vec4(position, 1.0); }\n";
const char* const kFrag = "#version 420 core\nout vec4 color;\nvoid main() { color = vec4(1.0); }\n";

// A fragment stage whose only uniforms are "fac" (location 0, the only one) and "flag".
const char* const kUniformFrag =
    "#version 420 core\nuniform float fac;\nuniform uint flag;\nout vec4 color;\n"
    "void main() { color = vec4(fac, float(flag), 0.0, 1.0); }\n";

// Passes one point through unchanged.
const char* const kGeom =
    "#version 420 core\nlayout(points) in;\nlayout(points, max_vertices = 1) out;\n"
    "void main() { gl_Position = gl_in[0].gl_Position; EmitVertex(); }\n";
// Passes a three-vertex patch through; tessellation levels of 1 leave the triangle undivided.
const char* const kTcs =
    "#version 420 core\nlayout(vertices = 3) out;\nvoid main() {\n"
    "  gl_out[gl_InvocationID].gl_Position = gl_in[gl_InvocationID].gl_Position;\n"
    "  gl_TessLevelInner[0] = 1.0; gl_TessLevelOuter[0] = 1.0; gl_TessLevelOuter[1] = 1.0; gl_TessLevelOuter[2] = 1.0;\n}\n";
// gl_TessCoord holds barycentric weights, so the position is the weighted sum of the three patch
// corners.
const char* const kTes =
    "#version 420 core\nlayout(triangles) in;\nvoid main() {\n"
    "  gl_Position = gl_TessCoord.x * gl_in[0].gl_Position + gl_TessCoord.y * gl_in[1].gl_Position"
    " + gl_TessCoord.z * gl_in[2].gl_Position;\n}\n";

// The members stand in the order of the ShaderProgram constructor's flags, and the tests fill them
// by position: {false, true, true, false} asks for both tessellation stages.
struct Flags {
    bool geometry = false, tessControl = false, tessEvaluation = false, feedback = false;
};

// With the default flags just the vertex and fragment stages are built.
ShaderProgram build(const std::string& base, Flags f = {})
{
    return ShaderProgram(base, "TestShader", f.geometry, f.tessControl, f.tessEvaluation, f.feedback);
}

} // namespace

// The shader objects must outlive the link: their names stay valid and the program still counts
// five attachments. Empty output shows that a clean build prints nothing.
TEST(ShaderProgram, BuildsAllFiveStagesAndKeepsThemAttached)
{
    TempDir dir;
    for (auto [ext, src] : {std::pair{".vert", kVert}, {".geom", kGeom}, {".tcs", kTcs}, {".tes", kTes}, {".frag", kFrag}})
        dir.write(std::string("All") + ext, src);
    Capture capture;
    const ShaderProgram p(dir.file("All"), "All", true, true, true, false);
    EXPECT_TRUE(p.valid);
    EXPECT_NE(p.program, 0u);
    for (uint32_t s : {p.vertexShader, p.geometryShader, p.tessControlShader, p.tessEvaluationShader, p.fragmentShader})
        EXPECT_TRUE(glIsShader(s));
    GLint attached = 0;
    glGetProgramiv(p.program, GL_ATTACHED_SHADERS, &attached);
    EXPECT_EQ(attached, 5);
    EXPECT_EQ(capture.stdout_(), "");
    EXPECT_EQ(capture.stderr_(), "");
}

// Files are looked for before any GL object is made, and the first absence ends the build. In the
// .tcs case the .tes file is missing too, yet one line is expected.
TEST(ShaderProgram, ReportsOnlyTheFirstMissingStageAndCreatesNothing)
{
    struct Case {
        std::vector<const char*> present;
        Flags flags;
        const char* missingExtension;
        const char* label;
    };
    const Case cases[] = {
        {{".vert"}, {}, ".frag", "Fragment"},
        {{}, {}, ".vert", "Vertex"},  // both missing: only the vertex line
        {{".vert", ".frag"}, {true, false, false, false}, ".geom", "Geometry"},
        {{".vert", ".frag"}, {false, true, true, false}, ".tcs", "Tessellation Control"},
        {{".vert", ".tcs", ".frag"}, {false, true, true, false}, ".tes", "Tessellation Evaluation"},
    };
    for (const Case& c : cases) {
        TempDir dir;
        // Vertex source goes into every file, whatever its extension, since the build should stop
        // before it compiles anything.
        for (const char* ext : c.present)
            dir.write(std::string("P") + ext, kVert);
        const std::string base = dir.file("P");
        Capture capture;
        // The check relies on the driver handing out consecutive names: if before is 5, after must
        // be 6, and an object created in between would have taken 6.
        const GLuint before = glCreateProgram();  // names handed out after this one would be new objects
        const ShaderProgram p = build(base, c.flags);
        EXPECT_EQ(capture.stderr_(), std::string(c.label) + " shader file " + base + c.missingExtension + " does not exist.\n");
        EXPECT_EQ(capture.stdout_(), "");
        EXPECT_FALSE(p.valid);
        EXPECT_EQ(p.program, 0u);
        // The sum is 0 when no stage holds a shader name.
        EXPECT_EQ(p.vertexShader + p.fragmentShader + p.geometryShader + p.tessControlShader + p.tessEvaluationShader, 0u);
        const GLuint after = glCreateProgram();
        EXPECT_EQ(after, before + 1) << "the build created GL objects";
        glDeleteProgram(before);
        glDeleteProgram(after);
    }
}

// No .geom, .tcs or .tes file exists here, so a lookup of a stage whose flag is off would print an
// error.
TEST(ShaderProgram, AbsentOptionalStagesAreNotLookedFor)
{
    TempDir dir;
    dir.write("Object.vert", kVert);
    dir.write("Object.frag", kFrag);
    Capture capture;
    const ShaderProgram p = build(dir.file("Object"));
    EXPECT_TRUE(p.valid);
    EXPECT_EQ(capture.stderr_(), "");
}

// A compile error does not stop the build: the link is still tried, fails in turn, and both
// messages appear in that order. Afterwards the program name is 0, while the fragment shader keeps
// its name.
TEST(ShaderProgram, FailedCompileGoesOnToAFailedLink)
{
    TempDir dir;
    dir.write("Bad.vert", kVert);
    dir.write("Bad.frag", "#version 420 core\nout vec4 color;\nvoid main() { color = undefinedThing; }\n");
    Capture capture;
    const ShaderProgram p = build(dir.file("Bad"));
    const std::string out = capture.stdout_();
    const size_t compile = out.find("Shader compilation failed.\n");
    const size_t link = out.find("Shader linking failed.\n");
    ASSERT_NE(compile, std::string::npos) << out;
    ASSERT_NE(link, std::string::npos) << out;
    EXPECT_LT(compile, link);
    EXPECT_NE(out.find("undefinedThing"), std::string::npos) << "the compile log is written";
    EXPECT_FALSE(p.valid);
    EXPECT_EQ(p.program, 0u);
    EXPECT_NE(p.fragmentShader, 0u);
}

// Three calls with two unknown names give a single line, so the report is limited per program and
// not per name.
TEST(ShaderProgram, ReportsOneMissingUniformPerProgramAndSetsLocationZero)
{
    TempDir dir;
    dir.write("U.vert", kVert);
    dir.write("U.frag", kUniformFrag);
    ShaderProgram p = build(dir.file("U"));
    ASSERT_TRUE(p.valid);
    p.use();
    Capture capture;
    p.setUniform("missingOne", 1.0f);
    p.setUniform("missingTwo", vec3(1.0f));
    p.setUniform("missingOne", 2.0f);
    EXPECT_EQ(capture.stdout_(), "Uniform location for missingOne not found!\n");

    const GLint facLocation = glGetUniformLocation(p.program, "fac");
    p.setUniform("fac", 0.75f);
    GLfloat fac = 0.0f;
    glGetUniformfv(p.program, facLocation, &fac);
    EXPECT_EQ(fac, 0.75f);

    const GLint flagLocation = glGetUniformLocation(p.program, "flag");
    // Location 0 is valid and -1 means not found. This assertion makes sure that one of the
    // uniforms set here would expose code that takes 0 for missing.
    ASSERT_TRUE(facLocation == 0 || flagLocation == 0) << "one of the two uniforms sits at location 0";
    // Starts at 7, a value that is never set, so a query that writes nothing cannot pass for a
    // correct result.
    GLuint flag = 7;
    p.setUniform("flag", true);
    glGetUniformuiv(p.program, flagLocation, &flag);
    EXPECT_EQ(flag, 1u);
    p.setUniform("flag", false);
    glGetUniformuiv(p.program, flagLocation, &flag);
    EXPECT_EQ(flag, 0u);
    // The cast picks the unsigned overload, as a plain 42 is an int. The bool calls above must
    // reach the same uint uniform as 1 and 0.
    p.setUniform("flag", uint32_t(42));
    glGetUniformuiv(p.program, flagLocation, &flag);
    EXPECT_EQ(flag, 42u);
    EXPECT_EQ(capture.stdout_(), "Uniform location for missingOne not found!\n");
    // p is destroyed at the end of the test, and its program would linger if it were still
    // current.
    glUseProgram(0);
}

// The counter is a global shared with other users of shaders, hence the reset. Calling use() twice
// on the same program counts as two switches; there is no shortcut for a program that is already
// current.
TEST(ShaderProgram, UseCountsSwitchesAndMakesTheProgramCurrent)
{
    TempDir dir;
    dir.write("S.vert", kVert);
    dir.write("S.frag", kFrag);
    ShaderProgram p = build(dir.file("S"));
    shaderSwitchCount = 0;
    p.use();
    p.use();
    EXPECT_EQ(shaderSwitchCount, 2);
    GLint current = 0;
    glGetIntegerv(GL_CURRENT_PROGRAM, &current);
    EXPECT_EQ(static_cast<GLuint>(current), p.program);
    glUseProgram(0);
}

// With interleaved capture the varyings of a vertex lie next to each other in one buffer, in the
// order given at link time. Here that is 3 + 3 + 1 + 1 + 1 + 1 + 3 = 13 floats, with speed1 at
// float 7 and corridordirection1 at float 10. A changed order would make readers of the buffer
// take the wrong fields.
TEST(ShaderProgram, CapturesTheBirdStateInItsRecordOrder)
{
    TempDir dir;
    dir.write("Feedback.vert",
              "#version 420 core\nin vec3 position;\n"
              "out vec3 position1; out vec3 direction1; out float timecurrent1; out float speed1;\n"
              "out float wingposition1; out float curvepart1; out vec3 corridordirection1;\n"
              "void main() { position1 = position; direction1 = position; timecurrent1 = 1.0; speed1 = 2.0;\n"
              "  wingposition1 = 3.0; curvepart1 = 4.0; corridordirection1 = position; gl_Position = vec4(0.0); }\n");
    dir.write("Feedback.frag", kFrag);
    const ShaderProgram p = build(dir.file("Feedback"), {false, false, false, true});
    ASSERT_TRUE(p.valid);
    GLint count = 0;
    glGetProgramiv(p.program, GL_TRANSFORM_FEEDBACK_VARYINGS, &count);
    ASSERT_EQ(count, 7);
    const char* expected[] = {"position1", "direction1", "timecurrent1", "speed1", "wingposition1", "curvepart1",
                              "corridordirection1"};
    for (GLuint i = 0; i < 7; ++i) {
        char name[64];
        GLsizei length = 0, size = 0;
        GLenum type = 0;
        glGetTransformFeedbackVarying(p.program, i, sizeof name, &length, &size, &type, name);
        EXPECT_STREQ(name, expected[i]);
    }
    GLint mode = 0;
    glGetProgramiv(p.program, GL_TRANSFORM_FEEDBACK_BUFFER_MODE, &mode);
    EXPECT_EQ(mode, GL_INTERLEAVED_ATTRIBS);
}

// The names are copied out because p is gone after the inner block. The program was never made
// current, so its deletion takes effect at once.
TEST(ShaderProgram, DestructionDeletesTheProgramAndItsShaders)
{
    TempDir dir;
    dir.write("D.vert", kVert);
    dir.write("D.frag", kFrag);
    GLuint program = 0, vertex = 0;
    {
        const ShaderProgram p = build(dir.file("D"));
        program = p.program;
        vertex = p.vertexShader;
    }
    EXPECT_FALSE(glIsProgram(program));
    EXPECT_FALSE(glIsShader(vertex));
}

// The second add uses a path with no files, so it yields an invalid program and an error line.
// That get still returns a valid program proves that the first entry was not replaced.
TEST(ShaderRegistry, FirstRegistrationWinsAndUnknownNamesAreFatal)
{
    TempDir dir;
    dir.write("First.vert", kVert);
    dir.write("First.frag", kFrag);
    ShaderRegistry registry;
    Capture capture;
    registry.add(dir.file("First"), "Shared", false, false, false, false);
    registry.add(dir.file("Missing"), "Shared", false, false, false, false);
    EXPECT_EQ(capture.stdout_(), "Load Shader Shared\nLoad Shader Shared\n");
    EXPECT_NE(capture.stderr_().find("Missing.vert does not exist."), std::string::npos) << "the second is built all the same";
    ASSERT_EQ(registry.programs.size(), 1u);
    EXPECT_TRUE(registry.get("Shared")->valid);
    EXPECT_THROW(registry.get("NeverAdded"), std::out_of_range);
}
