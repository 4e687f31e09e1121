// Rebuilding a program in place from edited stage files: the next draw shows the edit, a
// broken edit keeps the old program, and what vertex arrays and transform feedback rely on
// is never changed under them.
#include "gl/ShaderProgram.h"
#include "gl/ShaderRegistry.h"
#include "gl/VAO.h"
#include "tests/support/Capture.h"
#include "tests/support/OffscreenTarget.h"
#include "tests/support/TempDir.h"

#include <epoxy/gl.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

namespace {

using Outcome = RebuildResult::Outcome;

// Shared by the built and the edited copy. The explicit location 0 means that a vertex array set
// up for the first program also fits each program rebuilt with this stage.
const char* const kVert =
    "#version 420 core\nlayout(location = 0) in vec3 position;\n"
    "void main() { gl_Position = vec4(position, 1.0); }\n";

// The argument is pasted in as a GLSL expression. The fac term is multiplied by zero, so the drawn
// colour is exactly the one passed.
std::string colourFrag(const char* colour)
{
    return std::string("#version 420 core\nuniform float fac;\nout vec4 color;\nvoid main() { color = ") + colour +
           " + fac * vec4(0.0); }\n";
}

// The centre pixel after one full-screen triangle drawn by the program through the array.
std::vector<int> drawnCentre(ShaderProgram& program, const VAO& triangle)
{
    // The target is cleared to black, so a draw that produces nothing returns {0, 0, 0}, which
    // matches neither of the colours the tests expect.
    OffscreenTarget target(8, 8);
    target.bindAndClear(0.0f, 0.0f, 0.0f, 1.0f);
    program.use();
    triangle.draw(GL_TRIANGLES);
    glUseProgram(0);
    const Image image = target.read();
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    // Points into the image, so the values are copied out before it goes away. As ints they also
    // print as numbers when a comparison fails.
    const uint8_t* p = image.at(4, 4);
    return {p[0], p[1], p[2]};
}

const char* const kWhiteFrag = "#version 420 core\nout vec4 color;\nvoid main() { color = vec4(1.0); }\n";

// Both %s take the same type name: once to declare direction1 and once as the constructor, which
// accepts a single float for vec3 and vec4 alike. Two expansions therefore differ only in that
// varying's type.
const char* const kFeedbackVertTemplate =
    "#version 420 core\nlayout(location = 0) in vec4 position;\n"
    "out vec4 position1; out %s direction1; out float timecurrent1; out float speed1;\n"
    "out float wingposition1; out float curvepart1; out vec3 corridordirection1;\n"
    "void main() { position1 = position; direction1 = %s(position.x); timecurrent1 = 1.0; speed1 = 2.0;\n"
    "  wingposition1 = 3.0; curvepart1 = 4.0; corridordirection1 = position.xyz; gl_Position = vec4(0.0); }\n";

std::string feedbackVert(const char* directionType)
{
    char text[1024];
    // The template and two short type names fit well within the buffer; snprintf would cut a
    // longer result rather than overrun it.
    std::snprintf(text, sizeof text, kFeedbackVertTemplate, directionType, directionType);
    return text;
}

} // namespace

// Takes one program through all steps in sequence, so each expectation builds on the last rebuild
// that succeeded: green from the first edit persists through three failures until the revert
// brings back red.
TEST(ShaderRebuild, AnEditDrawsABrokenEditKeepsTheOldProgramAndTheRevertDrawsAsBefore)
{
    TempDir built, edited;
    built.write("Flat.vert", kVert);
    built.write("Flat.frag", colourFrag("vec4(1.0, 0.0, 0.0, 1.0)"));
    edited.write("Flat.vert", kVert);
    ShaderProgram program(built.file("Flat"), "Flat", false, false, false, false);
    ASSERT_TRUE(program.valid);
    VAO triangle;
    // Set up once, against the first program, and never again. Each later draw thus also shows
    // that the rebuilt program still finds its positions where this array supplies them.
    triangle.addVBO(program.program, "position", std::vector<vec3>{{-1, -1, 0}, {3, -1, 0}, {-1, 3, 0}},
                    GL_STATIC_DRAW);
    const std::vector<int> red{255, 0, 0}, green{0, 255, 0};
    ASSERT_EQ(drawnCentre(program, triangle), red);

    struct Step {
        const char* what;
        std::string frag;  // written to the edited copy; empty: the copy has no fragment file
        // Selects rebuild() without an argument, which reads the files the program was first built
        // from, instead of the edited copy.
        bool fromBuiltFiles;
        Outcome outcome;
        // Fragments only, because the full message contains a temporary path and the driver's own
        // log text.
        std::vector<const char*> messageParts;
        std::vector<int> drawn;
    };
    const std::string missingFrag = edited.file("Flat.frag");
    const Step steps[] = {
        {"edit", colourFrag("vec4(0.0, 1.0, 0.0, 1.0)"), false, Outcome::Rebuilt, {}, green},
        {"broken edit", "#version 420 core\nout vec4 color;\nvoid main() { color = undefinedThing; }\n", false,
         Outcome::Failed, {"Compiling ", "Flat.frag failed:\n", "undefinedThing"}, green},
        {"stage file gone", "", false, Outcome::Failed, {"Fragment shader file ", "Flat.frag does not exist."}, green},
        {"link failure", "#version 420 core\nvoid helper();\nout vec4 color;\nvoid main() { helper(); color = vec4(1.0); }\n",
         false, Outcome::Failed, {"Linking ", "Flat failed:\n", "helper"}, green},
        {"revert to the built files", "", true, Outcome::Rebuilt, {}, red},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.what);
        // Clears away the previous step's file, so an empty frag really means a missing one. On
        // the first step there is nothing to remove and the failure is ignored.
        std::remove(missingFrag.c_str());
        if (!s.frag.empty())
            edited.write("Flat.frag", s.frag);
        const GLuint before = program.program;
        {
            // Uses up the missing-uniform report in a scope of its own, so the output does not
            // reach the capture below. The flag is now false: finding it true afterwards means the
            // rebuild reset it, and finding it false means a failed rebuild left it alone.
            Capture quiet;
            program.use();
            program.setUniform("missing", 1.0f);  // spends the program's one report
            glUseProgram(0);  // a current program would outlive its deletion
        }
        Capture capture;
        const RebuildResult result = s.fromBuiltFiles ? program.rebuild() : program.rebuild(edited.file("Flat"));
        EXPECT_EQ(capture.stdout_() + capture.stderr_(), "") << "the caller shows the message";
        // glGetError returns and clears a recorded error, so this check covers the rebuild and the
        // one after drawnCentre covers the draw.
        EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
        EXPECT_EQ(result.outcome, s.outcome) << result.message;
        for (const char* part : s.messageParts)
            EXPECT_NE(result.message.find(part), std::string::npos) << part << " in:\n" << result.message;
        if (s.outcome == Outcome::Rebuilt) {
            EXPECT_EQ(result.message, "");
            EXPECT_NE(program.program, before);
            EXPECT_FALSE(glIsProgram(before)) << "the old program is deleted";
            EXPECT_TRUE(program.reportMissingUniforms) << "a new program reports its own first miss";
        } else {
            EXPECT_EQ(program.program, before);
            EXPECT_FALSE(program.reportMissingUniforms);
        }
        EXPECT_TRUE(program.valid);
        // Drawn after failures too: keeping the old id is not enough, the program must still
        // render its last good colour.
        EXPECT_EQ(drawnCentre(program, triangle), s.drawn);
        EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
    }
    EXPECT_EQ(program.basePath, built.file("Flat")) << "rebuilding from elsewhere leaves the base path";
    // Only the first edit and the revert count; the three failed steps leave the counter alone.
    EXPECT_EQ(program.rebuildCount, 2u);
}

TEST(ShaderRebuild, RefusesWhatBuiltObjectsRelyOnAndAcceptsTheRest)
{
    // Leaves location 1 free, so the first case can move position there without also colliding
    // with uv. That way each refusal has a single cause.
    const std::string positionAndUv =
        "#version 420 core\nlayout(location = 0) in vec3 position;\nlayout(location = 2) in vec2 uv;\nout vec2 v;\n"
        "void main() { v = uv; gl_Position = vec4(position, 1.0); }\n";
    const char* const uvFrag = "#version 420 core\nin vec2 v;\nout vec4 color;\nvoid main() { color = vec4(v, 0.0, 1.0); }\n";
    struct Case {
        const char* what;
        std::string vert, editedVert;
        const char* frag;
        // Passed as the constructor's last argument; set for the cases whose vertex stage writes
        // the captured varyings.
        bool feedback;
        Outcome outcome;
        std::string message;
    };
    // A refusal protects objects that already exist: a vertex array feeds fixed locations, and a
    // captured vec3 takes 12 bytes per vertex where a vec4 takes 16. Dropping an attribute is
    // accepted, since the remaining one keeps its location and the array's extra input simply goes
    // unread.
    const Case cases[] = {
        {"an attribute moves", positionAndUv,
         "#version 420 core\nlayout(location = 1) in vec3 position;\nlayout(location = 2) in vec2 uv;\nout vec2 v;\n"
         "void main() { v = uv; gl_Position = vec4(position, 1.0); }\n",
         uvFrag, false, Outcome::Refused, "T kept as it was: attribute position would move from location 0 to 1."},
        {"a new attribute reads another's buffer", positionAndUv,
         "#version 420 core\nlayout(location = 0) in vec3 position;\nlayout(location = 2) in vec2 other;\nout vec2 v;\n"
         "void main() { v = other; gl_Position = vec4(position, 1.0); }\n",
         uvFrag, false, Outcome::Refused, "T kept as it was: attribute other would read location 2, which is uv's."},
        {"an attribute drops out", positionAndUv,
         "#version 420 core\nlayout(location = 0) in vec3 position;\nout vec2 v;\n"
         "void main() { v = vec2(0.5); gl_Position = vec4(position, 1.0); }\n",
         uvFrag, false, Outcome::Rebuilt, ""},
        {"a captured varying changes its type", feedbackVert("vec3"), feedbackVert("vec4"), kWhiteFrag, true, Outcome::Refused,
         "T kept as it was: captured varying direction1 would change from vec3 to vec4."},
        {"the captured record stays", feedbackVert("vec3"),
         feedbackVert("vec3") + "// only a comment changes\n", kWhiteFrag, true, Outcome::Rebuilt, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Fresh directories and a fresh program for each case, so no outcome depends on the case
        // before it.
        TempDir built, edited;
        built.write("T.vert", c.vert);
        built.write("T.frag", c.frag);
        edited.write("T.vert", c.editedVert);
        edited.write("T.frag", c.frag);
        ShaderProgram program(built.file("T"), "T", false, false, false, c.feedback);
        ASSERT_TRUE(program.valid);
        const GLuint before = program.program;
        const RebuildResult result = program.rebuild(edited.file("T"));
        EXPECT_EQ(result.outcome, c.outcome);
        EXPECT_EQ(result.message, c.message);
        EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
        // The id must change exactly when the outcome is Rebuilt; a refusal has to leave the very
        // same program in place.
        EXPECT_EQ(program.program != before, c.outcome == Outcome::Rebuilt);
        EXPECT_TRUE(glIsProgram(program.program));
    }
}

TEST(ShaderRebuild, AProgramThatNeverLinkedIsRefused)
{
    TempDir dir;
    dir.write("N.vert", kVert);
    // The lambda limits the capture to the construction, whose complaint about the missing
    // fragment file is expected.
    ShaderProgram program = [&] {
        Capture quiet;
        return ShaderProgram(dir.file("N"), "N", false, false, false, false);
    }();
    // The stage files are complete by now, so the refusal below comes from the program never
    // having linked and not from a file that cannot be found.
    dir.write("N.frag", colourFrag("vec4(1.0)"));
    const RebuildResult result = program.rebuild();
    EXPECT_EQ(result.outcome, Outcome::Refused);
    EXPECT_EQ(result.message,
              "N kept as it was: it never linked, so nothing built for it knows where its attributes are.");
    EXPECT_FALSE(program.valid);
    EXPECT_EQ(program.program, 0u);
}

TEST(ShaderRegistry, FindsEveryProgramThatReadsAStageFileByItsName)
{
    TempDir dir;
    for (const char* file : {"Shared.vert", "Shared.frag", "Other.vert", "Other.geom", "Other.frag"})
        dir.write(file, "");  // never compiled successfully: only the file names matter here
    ShaderRegistry registry;
    {
        Capture quiet;
        // B is registered before A, yet the cases expect A first, so the result must not simply
        // follow the order of registration.
        registry.add(dir.file("Shared"), "B", false, false, false, false);
        registry.add(dir.file("Shared"), "A", false, false, false, false);
        // The first flag gives C a geometry stage; without it the Other.geom case would find
        // nothing.
        registry.add(dir.file("Other"), "C", true, false, false, false);
    }
    struct Case {
        const char* changedFile;
        std::vector<const char*> names;
    };
    // Only the last path component counts, so a file in an unrelated directory still matches. It
    // must match in full: "Shared.fra" is a mere prefix of a stage file's name and finds no
    // program.
    const Case cases[] = {
        {"/another/copy/of/shaders/Shared.frag", {"A", "B"}},
        {"Shared.vert", {"A", "B"}},
        {"Other.geom", {"C"}},
        {"Shared.geom", {}},  // neither program of that base has a geometry stage
        {"Shared.fra", {}},
        {"Unknown.vert", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.changedFile);
        std::vector<std::string> found;
        for (const ShaderProgram* p : registry.programsReading(c.changedFile))
            found.push_back(p->name);
        // The expected names are turned into strings so that text is compared rather than
        // pointers. Order and duplicates matter too: a program listed twice would fail.
        EXPECT_EQ(found, std::vector<std::string>(c.names.begin(), c.names.end()));
    }
}
