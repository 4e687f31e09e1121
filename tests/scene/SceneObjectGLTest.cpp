/*
 * Draws a ten-unit square through SceneObject into a small offscreen target and checks what the
 * draw leaves behind: uniform values, texture and vertex array bindings, printed messages and
 * pixels. The tests of single draws make an object, call prepare to put sentinels into the
 * uniforms and empty the texture units, draw, and read the GL state back, so that a value draw
 * wrote can be told from one it left alone. The last test instead holds the scene clock at chosen
 * times and follows the fade between two pictures. GL state outlives a test, so the fixture
 * restores what it switches off.
 */
#include "base/SceneClock.h"
#include "base/StateArchive.h"
#include "base/math/Camera.h"
#include "gl/MatrixTextures.h"
#include "gl/Model.h"
#include "gl/ShaderProgram.h"
#include "gl/Texture.h"
#include "scene/SceneObject.h"
#include "tests/support/Capture.h"
#include "tests/support/MatrixTextureSet.h"
#include "tests/support/OffscreenTarget.h"
#include "tests/support/TempDir.h"

#include <epoxy/gl.h>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/type_ptr.hpp>
#include <gtest/gtest.h>

#include <memory>

namespace {

// normal, uv and modelMatrix feed lift, which the fragment stages use, so the linker keeps them
// active. The inputs have no fixed locations, so the linker may number them differently in each
// program.
const char* const kVert =
    "#version 420 core\nin vec3 position;\nin vec3 normal;\nin vec2 uv;\n"
    "uniform mat4 modelViewProjectionMatrix;\nuniform mat4 modelMatrix;\nout float lift;\n"
    "void main() {\n"
    "  lift = (modelMatrix * vec4(normal, 0.0)).z + uv.x;\n"
    "  gl_Position = modelViewProjectionMatrix * vec4(position, 1.0);\n}\n";

// Every uniform that draw may set takes part in the output, so none is optimised away; the
// colour itself stays white.
std::string fragmentSource(bool withIsSelected)
{
    // withIsSelected adds both the declaration and the use of isSelected, so without it the
    // program has no such uniform at all. The sum goes into alpha alone, scaled by 1e-9; red,
    // green and blue are constant, which coverage relies on.
    return std::string("#version 420 core\nin float lift;\n"
                       "uniform float ambientCoefficient;\nuniform float diffuseCoefficient;\n"
                       "uniform float specularCoefficient;\nuniform float specularHardness;\n") +
           (withIsSelected ? "uniform bool isSelected;\n" : "") +
           "uniform bool shadowMode;\nuniform bool matrixMode;\nuniform float matrixScale;\n"
           "uniform float matrixGlowAmount;\nuniform vec2 matrixGlowOffset;\n"
           "uniform sampler2D diffuseTexture;\nuniform sampler2D alphaTexture;\n"
           "uniform sampler2D matrixTexture;\nuniform sampler2D matrixGlowTexture;\nout vec4 color;\n"
           "void main() {\n"
           "  float sum = lift + ambientCoefficient + diffuseCoefficient + specularCoefficient + specularHardness\n"
           "      + matrixScale + matrixGlowAmount + matrixGlowOffset.x + matrixGlowOffset.y\n"
           "      + float(shadowMode) + float(matrixMode)" +
           (withIsSelected ? " + float(isSelected)" : "") +
           "\n"
           "      + texture(diffuseTexture, vec2(0.5)).r + texture(alphaTexture, vec2(0.5)).r\n"
           "      + texture(matrixTexture, vec2(0.5)).r + texture(matrixGlowTexture, vec2(0.5)).r;\n"
           "  color = vec4(1.0, 1.0, 1.0, 1.0 + 1e-9 * sum);\n}\n";
}

// A square of two triangles, 10 units wide, facing +z.
const char* const kSquare =
    "v -5 -5 0\nv 5 -5 0\nv 5 5 0\nv -5 5 0\n"
    "vt 0 0\nvt 1 0\nvt 1 1\nvt 0 1\nvn 0 0 1\n"
    "f 1/1/1 2/2/1 3/3/1\nf 1/1/1 3/3/1 4/4/1\n";

// Differs from the material and matrix values draw is expected to write: 0.25, 0.5, 0.75, 32,
// 1/128 and 5.
const float kSentinel = -7.0f;
// A valid texture unit that is not in kUnits, so a sampler that still reads 15 was not set by
// draw.
const int kSentinelUnit = 15;
// Units 0, 1 and 3 belong to the fixture's own textures; 5 and 6 receive the matrix texture and
// its glow.
const int kUnits[] = {0, 1, 3, 5, 6};

// Owns the programs, models and textures that the scene objects receive as raw pointers, so an
// object must not outlive the test body that made it.
class SceneObjectDraw : public ::testing::Test {
protected:
    void SetUp() override
    {
        registerMatrixTextures();
        dir.write("Selectable.vert", kVert);
        dir.write("Selectable.frag", fragmentSource(true));
        dir.write("Plain.vert", kVert);
        dir.write("Plain.frag", fragmentSource(false));
        const std::string square = dir.write("Square.obj", kSquare);
        // Keeps messages from loading out of the test output. It ends with SetUp, so tests that
        // check messages start a capture of their own.
        const Capture capture;
        selectable = std::make_unique<ShaderProgram>(dir.file("Selectable"), "Selectable", false, false, false, false);
        plain = std::make_unique<ShaderProgram>(dir.file("Plain"), "Plain", false, false, false, false);
        ASSERT_TRUE(selectable->valid);
        ASSERT_TRUE(plain->valid);
        // A model is loaded against one program, so the square is loaded once for each.
        selectableSquare = std::make_unique<Model>(square, selectable.get(), false);
        plainSquare = std::make_unique<Model>(square, plain.get(), false);
        // Two triangles of three vertices each: the corners on the shared diagonal are repeated,
        // so four positions become six vertices.
        ASSERT_EQ(selectableSquare->vao.vertexCount, 6);

        const float texel[4] = {0.5f, 0.5f, 0.5f, 1.0f};
        // One texel is enough, since with repeat and nearest filtering a sample at any coordinate
        // returns the same value.
        auto dataTexture = [&](int unit, const char* type, const char* name) {
            return std::make_unique<Texture>(texel, 1, 1, unit, GL_TEXTURE_2D, type, name, GL_RGBA32F, GL_RGBA,
                                             GL_REPEAT, GL_NEAREST, GL_NEAREST, false);
        };
        diffuse = dataTexture(0, "diffuse", "Diffuse");
        alpha = dataTexture(1, "alpha", "Alpha");
        // Has the same type as diffuse but sits on unit 3. makeObject disables it, so a draw that
        // ignored the switch would leave it bound there.
        spare = dataTexture(3, "diffuse", "Spare");

        // A fixed view: half size, moved a little right.
        camera.viewProjection =
            glm::translate(mat4(1.0f), vec3(0.1f, 0.0f, 0.0f)) * glm::scale(mat4(1.0f), vec3(0.5f));
        // Remembers the state for TearDown. With culling and depth testing off, neither the
        // winding of the square nor old depth values can take pixels away from the coverage count.
        culling = glIsEnabled(GL_CULL_FACE);
        depth = glIsEnabled(GL_DEPTH_TEST);
        glDisable(GL_CULL_FACE);
        glDisable(GL_DEPTH_TEST);
        // GL keeps error flags until they are read, and there may be several. After draining them,
        // an error found later belongs to the test.
        while (glGetError() != GL_NO_ERROR) {
        }
    }

    void TearDown() override
    {
        // Switches back on just what was on before. If SetUp stopped before saving the state, both
        // flags still hold GL_FALSE and nothing is enabled.
        if (culling)
            glEnable(GL_CULL_FACE);
        if (depth)
            glEnable(GL_DEPTH_TEST);
        // The bindings are released here because the fixture's members are destroyed right after
        // TearDown.
        clearUnits();
        glUseProgram(0);
        glBindVertexArray(0);
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
    }

    // Placed off the origin, turned and stretched; the square still covers the whole view.
    std::unique_ptr<SceneObject> makeObject(ShaderProgram& program, Model& model, bool textureUniforms = true,
                                            bool materialUniforms = true)
    {
        // The four material values all differ, so a coefficient sent to the wrong uniform is
        // noticed.
        auto object = std::make_unique<SceneObject>("Statue", "Object", &program, nullptr, 0.25f, 0.5f, 0.75f, 32.0f,
                                                    &model, textureUniforms, materialUniforms);
        // Leaving the turn aside, the right edge lands at 5 * 1.5 + 0.1 = 7.6 in the world and at
        // 7.6 * 0.5 + 0.1 = 3.9 in the view, well past its border at 1. New numbers must keep the
        // whole target covered, or the checks for a coverage of 1 fail.
        object->position = vec3(0.1f, 0.2f, 0.0f);
        object->rotation = vec3(30.0f, 0.0f, 0.0f);
        object->scale = vec3(1.5f, 1.0f, 1.0f);
        // Has to run after the three transform fields are set, so that modelMatrix reflects them.
        object->update(0.0f);
        // The two indices differ, so mixing up the matrix and glow textures would show. They are
        // set after update, so draw gets exactly these.
        object->matrixTextureIndex = 2;
        object->matrixGlowIndex = 1;
        // Makes draw bind the model's vertex array itself; the test that binds it beforehand sets
        // this back to true.
        object->vertexArrayBound = false;
        object->addTexture(diffuse.get());
        object->addTexture(alpha.get());
        object->addTexture(spare.get());
        // textureEnabled follows the order of the addTexture calls, so index 2 is spare.
        object->textureEnabled[2] = false;
        return object;
    }

    // Makes the program current with every uniform at a value draw never writes, and every
    // unit of interest empty.
    void prepare(ShaderProgram& program)
    {
        program.use();
        const GLuint p = program.program;
        for (const char* name : {"ambientCoefficient", "diffuseCoefficient", "specularCoefficient", "specularHardness",
                                 "matrixScale", "matrixGlowAmount"})
            glUniform1f(glGetUniformLocation(p, name), kSentinel);
        glUniform2f(glGetUniformLocation(p, "matrixGlowOffset"), kSentinel, kSentinel);
        // A bool reads back as 0 or 1 and has no room for a sentinel. Starting from 0, these show
        // that draw wrote them only when it was asked for true.
        for (const char* name : {"isSelected", "shadowMode", "matrixMode"})
            glUniform1i(glGetUniformLocation(p, name), 0);  // ignored where absent
        for (const char* name : {"diffuseTexture", "alphaTexture", "matrixTexture", "matrixGlowTexture"})
            glUniform1i(glGetUniformLocation(p, name), kSentinelUnit);
        const mat4 sentinel(kSentinel);
        for (const char* name : {"modelViewProjectionMatrix", "modelMatrix"})
            glUniformMatrix4fv(glGetUniformLocation(p, name), 1, GL_FALSE, glm::value_ptr(sentinel));
        clearUnits();
        // The background is black, so a white pixel must come from the draw.
        target.bindAndClear(0, 0, 0, 1);
        glGetError();
    }

    static void clearUnits()
    {
        // glBindTexture works on the active unit, so each unit is activated in turn. Unit 0 is
        // left active, as in a new context.
        for (int unit : kUnits) {
            glActiveTexture(GL_TEXTURE0 + GLenum(unit));
            glBindTexture(GL_TEXTURE_2D, 0);
        }
        glActiveTexture(GL_TEXTURE0);
    }

    static GLuint boundOnUnit(int unit)
    {
        // The binding query answers for the active unit, so that is switched for the question and
        // set back to 0 afterwards. The result is 0 when the unit has no 2D texture.
        glActiveTexture(GL_TEXTURE0 + GLenum(unit));
        GLint name = 0;
        glGetIntegerv(GL_TEXTURE_BINDING_2D, &name);
        glActiveTexture(GL_TEXTURE0);
        return GLuint(name);
    }

    static float uniformFloat(const ShaderProgram& program, const char* name)
    {
        // If the name is not an active uniform, GL raises an error and value stays 0. The program
        // need not be current.
        float value = 0.0f;
        glGetUniformfv(program.program, glGetUniformLocation(program.program, name), &value);
        return value;
    }

    static int uniformInt(const ShaderProgram& program, const char* name)
    {
        // Also serves bools, which come back as 0 or 1, and samplers, which come back as their
        // texture unit.
        GLint value = 0;
        glGetUniformiv(program.program, glGetUniformLocation(program.program, name), &value);
        return value;
    }

    static mat4 uniformMatrix(const ShaderProgram& program, const char* name)
    {
        mat4 value(0.0f);
        glGetUniformfv(program.program, glGetUniformLocation(program.program, name), glm::value_ptr(value));
        return value;
    }

    // Fraction of the target's pixels that the draw turned white.
    float coverage() const
    {
        // Red alone decides: cleared pixels have 0, drawn ones 255. Full and empty coverage give
        // exactly 1 and 0, so the tests may compare for equality.
        const Image image = target.read();
        int white = 0;
        for (int y = 0; y < image.height; ++y)
            for (int x = 0; x < image.width; ++x)
                white += image.at(x, y)[0] == 255 ? 1 : 0;
        return float(white) / float(image.width * image.height);
    }

    // Members are destroyed in reverse order, so the textures go before the models, and the models
    // before the programs they were loaded with.
    TempDir dir;
    std::unique_ptr<ShaderProgram> selectable, plain;
    std::unique_ptr<Model> selectableSquare, plainSquare;
    std::unique_ptr<Texture> diffuse, alpha, spare;
    // SetUp assigns viewProjection directly and the tests never call update on this camera, so the
    // view stays as assigned.
    Camera camera{60.0f, 1.0f, 1.0f, 100.0f, Camera::Fixed, nullptr};
    OffscreenTarget target{16, 16};
    GLboolean culling = GL_FALSE, depth = GL_FALSE;
};

void expectNear(const mat4& actual, const mat4& expected)
{
    // The tolerance allows for rounding in a product that is worked out once by draw and once by
    // the test.
    for (int i = 0; i < 16; ++i)
        EXPECT_NEAR(element(actual, i), element(expected, i), 1e-6f) << "element " << i;
}

} // namespace

TEST_F(SceneObjectDraw, SetsTransformMaterialAndMatrixUniformsAndBindsEnabledTextures)
{
    // Both runs are needed: with the flags on, the ones prove that draw writes them; with the
    // flags off, the zeros prove that they follow the input and are not fixed.
    for (bool flag : {true, false}) {
        SCOPED_TRACE(flag ? "flags on" : "flags off");
        auto object = makeObject(*selectable, *selectableSquare);
        object->isSelected = flag;
        prepare(*selectable);
        const Capture capture;
        object->draw(&camera, flag, false, flag);
        EXPECT_EQ(capture.stdout_(), "");

        expectNear(uniformMatrix(*selectable, "modelViewProjectionMatrix"), camera.viewProjection * object->modelMatrix);
        expectNear(uniformMatrix(*selectable, "modelMatrix"), object->modelMatrix);
        // These can be compared exactly, because 0.25, 0.5, 0.75, 32 and 1/128 are binary
        // fractions that a float holds without rounding.
        EXPECT_EQ(uniformFloat(*selectable, "ambientCoefficient"), 0.25f);
        EXPECT_EQ(uniformFloat(*selectable, "diffuseCoefficient"), 0.5f);
        EXPECT_EQ(uniformFloat(*selectable, "specularCoefficient"), 0.75f);
        EXPECT_EQ(uniformFloat(*selectable, "specularHardness"), 32.0f);
        EXPECT_EQ(uniformInt(*selectable, "isSelected"), int(flag));
        EXPECT_EQ(uniformInt(*selectable, "shadowMode"), int(flag));
        EXPECT_EQ(uniformInt(*selectable, "matrixMode"), int(flag));
        EXPECT_EQ(uniformFloat(*selectable, "matrixScale"), 1.0f / 128.0f);
        EXPECT_EQ(uniformFloat(*selectable, "matrixGlowAmount"), 5.0f);
        vec2 glowOffset(0.0f);
        glGetUniformfv(selectable->program, glGetUniformLocation(selectable->program, "matrixGlowOffset"),
                       glm::value_ptr(glowOffset));
        EXPECT_EQ(glowOffset, matrixGlowOffset);

        // Enabled textures on their own units, the disabled one nowhere; the chosen matrix frames.
        EXPECT_EQ(boundOnUnit(0), diffuse->id);
        EXPECT_EQ(boundOnUnit(1), alpha->id);
        // Together with diffuseTexture reading 0 below, this shows that the disabled texture is
        // not bound and does not take the sampler from the enabled one of the same type.
        EXPECT_EQ(boundOnUnit(3), 0u);
        EXPECT_EQ(boundOnUnit(5), matrixTextures[2]->id);
        EXPECT_EQ(boundOnUnit(6), matrixGlowTextures[1]->id);
        EXPECT_EQ(uniformInt(*selectable, "diffuseTexture"), 0);
        EXPECT_EQ(uniformInt(*selectable, "alphaTexture"), 1);
        EXPECT_EQ(uniformInt(*selectable, "matrixTexture"), 5);
        EXPECT_EQ(uniformInt(*selectable, "matrixGlowTexture"), 6);

        // It bound the model's vertex array for the draw and left none bound.
        GLint array = -1;
        // array starts at -1, so a query that wrote nothing cannot pass for an unbound vertex
        // array.
        glGetIntegerv(GL_VERTEX_ARRAY_BINDING, &array);
        EXPECT_EQ(array, 0);
        EXPECT_EQ(coverage(), 1.0f);
        EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
    }
}

TEST_F(SceneObjectDraw, IsSelectedIsSetOnlyWhereTheProgramHasIt)
{
    // The test has a meaning only if the linked program really lacks the uniform.
    ASSERT_EQ(glGetUniformLocation(plain->program, "isSelected"), -1);
    auto object = makeObject(*plain, *plainSquare);
    object->isSelected = true;
    prepare(*plain);
    const Capture capture;
    object->draw(&camera, false, false, false);
    // A uniform set by name that the program lacks would have been reported.
    EXPECT_EQ(capture.stdout_(), "");
    // The rest of the material group is still set: leaving out isSelected does not end the group.
    EXPECT_EQ(uniformFloat(*plain, "specularHardness"), 32.0f);
    EXPECT_EQ(coverage(), 1.0f);
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
}

TEST_F(SceneObjectDraw, SwitchedOffUniformGroupsAreLeftAlone)
{
    // Each row has one switch off, so a changed result can be traced to that switch.
    struct Case {
        const char* label;
        bool textureUniforms, materialUniforms, matrixUniforms;
    };
    const Case cases[] = {
        {"no material", true, false, true},
        {"no textures", false, true, true},  // which also means no matrix textures
        {"no matrix look", true, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        auto object = makeObject(*selectable, *selectableSquare, c.textureUniforms, c.materialUniforms);
        object->matrixUniforms = c.matrixUniforms;
        object->isSelected = true;
        prepare(*selectable);
        const Capture capture;
        // The switches are true because shadowMode and matrixMode start at 0, where a written
        // false would look untouched.
        object->draw(&camera, true, false, true);
        EXPECT_EQ(capture.stdout_(), "");

        // Always: the transform and the shadow switch.
        expectNear(uniformMatrix(*selectable, "modelViewProjectionMatrix"), camera.viewProjection * object->modelMatrix);
        EXPECT_EQ(uniformInt(*selectable, "shadowMode"), 1);

        EXPECT_EQ(uniformFloat(*selectable, "ambientCoefficient"), c.materialUniforms ? 0.25f : kSentinel);
        EXPECT_EQ(uniformInt(*selectable, "isSelected"), c.materialUniforms ? 1 : 0);
        // modelMatrix belongs to the material group: it must equal the sentinel exactly when that
        // group is off.
        EXPECT_EQ(uniformMatrix(*selectable, "modelMatrix") == mat4(kSentinel), !c.materialUniforms);

        EXPECT_EQ(boundOnUnit(0), c.textureUniforms ? diffuse->id : 0u);
        EXPECT_EQ(uniformInt(*selectable, "diffuseTexture"), c.textureUniforms ? 0 : kSentinelUnit);
        // The matrix look needs both switches. The rows give true for "no material", false for "no
        // textures" although matrixUniforms is on, and false for "no matrix look".
        const bool matrixLook = c.textureUniforms && c.matrixUniforms;
        EXPECT_EQ(boundOnUnit(5), matrixLook ? matrixTextures[2]->id : 0u);
        EXPECT_EQ(boundOnUnit(6), matrixLook ? matrixGlowTextures[1]->id : 0u);
        EXPECT_EQ(uniformFloat(*selectable, "matrixScale"), matrixLook ? 1.0f / 128.0f : kSentinel);
        EXPECT_EQ(uniformFloat(*selectable, "matrixGlowAmount"), matrixLook ? 5.0f : kSentinel);
        EXPECT_EQ(uniformInt(*selectable, "matrixMode"), matrixLook ? 1 : 0);
        // The square is drawn in each case: the switches decide about uniforms and textures, not
        // about the geometry.
        EXPECT_EQ(coverage(), 1.0f);
    }
}

TEST_F(SceneObjectDraw, DrawsWithTheVertexArrayTheCallerBound)
{
    auto object = makeObject(*selectable, *selectableSquare);
    // With this set, draw relies on the vertex array bound below and must leave it bound, whereas
    // a draw that binds the array itself leaves none.
    object->vertexArrayBound = true;
    prepare(*selectable);
    glBindVertexArray(selectableSquare->vao.vao);
    object->draw(&camera, false, false, false);
    GLint array = 0;
    glGetIntegerv(GL_VERTEX_ARRAY_BINDING, &array);
    EXPECT_EQ(GLuint(array), selectableSquare->vao.vao);
    EXPECT_EQ(coverage(), 1.0f);
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
}

TEST_F(SceneObjectDraw, InvisibleOrCulledObjectsSetNothingAndDrawNothing)
{
    for (bool hidden : {true, false}) {
        SCOPED_TRACE(hidden ? "invisible" : "out of the frustum");
        // One flag is cleared per run, so each is shown to stop the draw by itself. It is cleared
        // after makeObject has called update, which therefore cannot change it back.
        auto object = makeObject(*selectable, *selectableSquare);
        (hidden ? object->visible : object->inFrustum) = false;
        prepare(*selectable);
        const Capture capture;
        object->draw(&camera, true, false, true);
        EXPECT_EQ(capture.stdout_(), "");
        // Even the transform and shadowMode, which are set when all optional groups are off, stay
        // untouched, so a hidden object costs no uniform writes here.
        EXPECT_EQ(uniformMatrix(*selectable, "modelViewProjectionMatrix"), mat4(kSentinel));
        EXPECT_EQ(uniformInt(*selectable, "shadowMode"), 0);
        EXPECT_EQ(uniformFloat(*selectable, "ambientCoefficient"), kSentinel);
        for (int unit : kUnits)
            EXPECT_EQ(boundOnUnit(unit), 0u) << "unit " << unit;
        EXPECT_EQ(coverage(), 0.0f);
        EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
    }
}

// A program that shows the object's picture blended with the one it was switched away from.
const char* const kFadeFrag = "#version 420 core\nin float lift;\n"
                              "uniform sampler2D diffuseTexture;\nuniform sampler2D fadingTexture;\n"
                              "uniform float textureFade;\nuniform bool shadowMode;\nout vec4 color;\n"
                              "void main() {\n"
                              "  vec4 c = mix(texture(diffuseTexture, vec2(0.5)), texture(fadingTexture, vec2(0.5)),"
                              " textureFade);\n"
                              "  color = vec4(c.rgb, 1.0 + 1e-9 * (lift + float(shadowMode)));\n}\n";

// The timeline switches a statue's picture in a single frame; the switch shows as a short
// fade from the old picture to the new, whatever order the script selects them in.
TEST_F(SceneObjectDraw, ASwitchBetweenTwoPicturesFadesFromTheOldToTheNew)
{
    dir.write("Fade.vert", kVert);
    dir.write("Fade.frag", kFadeFrag);
    const Capture capture;
    ShaderProgram program(dir.file("Fade"), "Fade", false, false, false, false);
    ASSERT_TRUE(program.valid);
    // Loads the file that SetUp wrote, this time against the fade program.
    Model square(dir.file("Square.obj"), &program, false);
    // Pure red and pure blue let each channel show directly how much of one picture is in the
    // blend.
    const float red[4] = {1.0f, 0.0f, 0.0f, 1.0f}, blue[4] = {0.0f, 0.0f, 1.0f, 1.0f};
    // Both pictures have the type diffuse and unit 0, so the old one has to reach the program
    // through fadingTexture. selectTexture picks by prefix and index: "ScorchTexture" with 1 gives
    // ScorchTexture1.
    Texture clean(red, 1, 1, 0, GL_TEXTURE_2D, "diffuse", "ScorchTexture0", GL_RGBA32F, GL_RGBA, GL_REPEAT,
                  GL_NEAREST, GL_NEAREST, false);
    Texture burnt(blue, 1, 1, 0, GL_TEXTURE_2D, "diffuse", "ScorchTexture1", GL_RGBA32F, GL_RGBA, GL_REPEAT,
                  GL_NEAREST, GL_NEAREST, false);
    // The fade program has no material or matrix uniforms, so both groups are switched off;
    // otherwise draw would report them as missing.
    SceneObject statue("ThreeBitches", "Object", &program, nullptr, 0.7f, 0.7f, 0.0f, 0.0f, &square, true, false);
    statue.matrixUniforms = false;
    statue.vertexArrayBound = false;
    statue.addTexture(&clean);
    statue.addTexture(&burnt);
    // Uses the statue's program but has its own texture uniforms off, which rules out the matrix
    // look as well.
    SceneObject marker("", "ControlPoint", &program, nullptr, 0.0f, 0.0f, 0.0f, 0.0f, &square, false, false);
    marker.vertexArrayBound = false;
    const Capture drawing;  // no uniform that draw sets is missing from the program

    // Red and blue of the centre pixel after drawing the statue at scene time t.
    auto drawnAt = [&](double t, int index) {
        // The time has to be held before the selection, because a switch starts its fade at the
        // current scene time.
        holdSceneTime(t);
        statue.selectTexture("ScorchTexture", index);
        program.use();
        target.bindAndClear(0, 0, 0, 1);
        statue.draw(&camera, false, false, false);
        const Image image = target.read();
        const uint8_t* p = image.at(8, 8);
        return std::pair<int, int>(p[0], p[2]);
    };
    // The first selection, out of all pictures enabled, is no switch between two: no fade.
    EXPECT_EQ(drawnAt(50.0, 0), std::make_pair(255, 0));
    // From the switch the old picture fades out under the new over 0.8 s, eased; selecting
    // the same picture again every frame does not restart it.
    EXPECT_EQ(drawnAt(60.0, 1), std::make_pair(255, 0));
    // 0.4 s of 0.8 s is half the fade, where the eased weight is 0.5 as well: 0.5 * 255 = 127.5 in
    // both channels.
    const auto halfway = drawnAt(60.4, 1);
    EXPECT_NEAR(halfway.first, 128, 3);
    EXPECT_NEAR(halfway.second, 128, 3);
    // A snapshot taken inside the fade restores it: the moment draws as the film drew it.
    {
        // keepState serves both directions; the kind of archive it is given decides whether it
        // writes or reads.
        StateArchive written = StateArchive::writing();
        statue.keepState(written);
        SceneObject restored("ThreeBitches", "Object", &program, nullptr, 0.7f, 0.7f, 0.0f, 0.0f, &square, true, false);
        // The restored object gets the same pictures in the same order before it reads its state,
        // so that fadingTexture can point to one of them.
        restored.addTexture(&clean);
        restored.addTexture(&burnt);
        StateArchive reading = StateArchive::reading(written.record());
        restored.keepState(reading);
        ASSERT_FALSE(reading.failed());
        EXPECT_EQ(restored.fadingTexture, &clean);
        // Both fades are evaluated at the held time 60.4, so equal values show that the progress
        // of the fade was restored and not just its picture.
        EXPECT_FLOAT_EQ(restored.textureFade(), statue.textureFade());
    }
    // At 0.7 s of 0.8 s even a linear fade would leave 0.125 * 255, about 32, of red and give
    // about 223 of blue, so the bounds do not depend on the exact easing curve.
    const auto late = drawnAt(60.7, 1);
    EXPECT_LT(late.first, 40);
    EXPECT_GT(late.second, 215);
    EXPECT_EQ(drawnAt(60.8, 1), std::make_pair(0, 255));
    // Back again, and a time rewound before the switch shows the picture selected, unblended.
    EXPECT_EQ(drawnAt(70.0, 0), std::make_pair(0, 255));
    // A second before the switch the elapsed time is negative. That must count as no fade, not as
    // the start of one.
    EXPECT_EQ(drawnAt(69.0, 0), std::make_pair(255, 0));

    // The next object with the same program draws with no fade left over from the statue's.
    drawnAt(70.4, 0);
    // Uniform values stay in the program between draws. At 70.4 the statue is 0.4 s into its fade
    // and leaves a textureFade above 0, so the marker's draw has to write 0 although it has no
    // pictures of its own.
    marker.draw(&camera, false, false, false);
    EXPECT_EQ(uniformFloat(program, "textureFade"), 0.0f);
    // The held time is global, so it is released for the tests that follow.
    releaseSceneTime();
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
    EXPECT_EQ(drawing.stdout_(), "");
}
