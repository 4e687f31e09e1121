// Quads: the corners, texture coordinates, indices and tangent frame they upload, the uniforms
// each kind of program receives when one is drawn, and the lake that the scene assembly makes.
#include "app/Manifest.h"
#include "base/math/Camera.h"
#include "base/Globals.h"
#include "gl/MatrixTextures.h"
#include "gl/ShaderProgram.h"
#include "gl/ShaderRegistry.h"
#include "gl/Texture.h"
#include "gl/TextureRegistry.h"
#include "scene/Lake.h"
#include "scene/Quad.h"
#include "tests/support/Capture.h"
#include "tests/support/MatrixTextureSet.h"
#include "tests/support/OffscreenTarget.h"
#include "tests/support/TempDir.h"

#include <epoxy/gl.h>
#include <glm/gtc/type_ptr.hpp>
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

// Every attribute a quad may upload and every uniform its draw may set, all in use, so that
// nothing is missing whatever name the program is given.
const char* const kProbeVertex = R"(#version 420 core
layout(location = 0) in vec3 position;
layout(location = 1) in vec3 normal;
layout(location = 2) in vec4 uv;
layout(location = 3) in vec3 tangent;
layout(location = 4) in vec3 bitangent;
uniform mat4 modelViewProjectionMatrix;
uniform mat4 modelMatrix;
out vec4 carried;
void main()
{
    carried = uv + vec4(normal + tangent + bitangent, 0.0) + modelMatrix[3];
    gl_Position = modelViewProjectionMatrix * vec4(position, 1.0);
}
)";
// The sum s goes into the alpha of the output and the samplers into the colour, so the linker has
// to keep these uniforms active. A uniform it had dropped would have location -1 and could not be
// read back.
const char* const kProbeFragment = R"(#version 420 core
in vec4 carried;
uniform bool shadowMode;
uniform vec4 lightColor;
uniform vec3 waterColor;
uniform bool matrixMode;
uniform float matrixScale;
uniform uint screenWidth;
uniform uint screenHeight;
uniform float ambientCoefficient;
uniform float diffuseCoefficient;
uniform float specularCoefficient;
uniform float specularHardness;
uniform sampler2D matrixTexture;
uniform sampler2D matrixGlowTexture;
uniform float matrixGlowAmount;
uniform vec2 matrixGlowOffset;
out vec4 color;
void main()
{
    float s = float(shadowMode) + float(matrixMode) + matrixScale + float(screenWidth + screenHeight)
            + ambientCoefficient + diffuseCoefficient + specularCoefficient + specularHardness + matrixGlowAmount;
    color = carried + lightColor + vec4(waterColor, s) + texture(matrixTexture, matrixGlowOffset)
          + texture(matrixGlowTexture, carried.xy);
}
)";

// Writes one pair of stage sources to a temporary directory and compiles it as often as asked.
// Since the sources are identical, a difference in what two programs receive can come only from
// the name they were given.
class ProbePrograms {
public:
    ProbePrograms()
    {
        dir.write("Probe.vert", kProbeVertex);
        dir.write("Probe.frag", kProbeFragment);
    }
    // A program built from the probe stages, under the given name.
    std::unique_ptr<ShaderProgram> make(const std::string& name) const
    {
        // The path is the base name both files share, without .vert or .frag. The caller owns the
        // program and must keep it alive while a quad built with its raw pointer is in use.
        return std::make_unique<ShaderProgram>(dir.file("Probe"), name, false, false, false, false);
    }

private:
    TempDir dir;
};

// Copies the first count values of a buffer back from GL. T must match the packed layout of the
// upload: four vec3 are read as 48 bytes. If the buffer were shorter, GL would raise an error and
// leave the vector as constructed.
template <typename T>
std::vector<T> readBuffer(unsigned int buffer, size_t count)
{
    std::vector<T> values(count);
    glBindBuffer(GL_ARRAY_BUFFER, buffer);
    glGetBufferSubData(GL_ARRAY_BUFFER, 0, GLsizeiptr(count * sizeof(T)), values.data());
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    return values;
}

// The named attribute's four values as uploaded, or nothing when the quad has no such buffer.
template <typename T>
std::vector<T> attribute(const Quad& quad, const std::string& name)
{
    // attributeNames and vbos run in parallel, so the index of a name is also the index of its
    // buffer.
    for (size_t i = 0; i < quad.vertexArray.attributeNames.size(); ++i)
        if (quad.vertexArray.attributeNames[i] == name)
            return readBuffer<T>(quad.vertexArray.vbos[i], 4);
    // An empty result makes the size check in expectVectors fail, so a missing attribute is
    // reported rather than read.
    return {};
}

std::vector<uint32_t> indices(const Quad& quad)
{
    std::vector<uint32_t> values(size_t(quad.vertexArray.indexCount));
    // The element buffer binding is part of the vertex array's state, so binding the vertex array
    // is what makes the quad's index buffer current. Unbinding it afterwards keeps later calls
    // from changing the quad.
    glBindVertexArray(quad.vertexArray.vao);
    glGetBufferSubData(GL_ELEMENT_ARRAY_BUFFER, 0, GLsizeiptr(values.size() * sizeof(uint32_t)), values.data());
    glBindVertexArray(0);
    return values;
}

void expectVectors(const std::vector<vec3>& actual, const std::vector<vec3>& expected, const char* what)
{
    // A fatal assertion leaves this helper, not the test that called it. It has to come first,
    // because the loop indexes actual by the size of expected.
    ASSERT_EQ(actual.size(), expected.size()) << what;
    for (size_t i = 0; i < expected.size(); ++i)
        for (int c = 0; c < 3; ++c)
            EXPECT_NEAR(actual[i][c], expected[i][c], 1e-5f) << what << " of corner " << i;
}

void expectVectors(const std::vector<vec4>& actual, const std::vector<vec4>& expected, const char* what)
{
    // As for vec3, with the fourth component compared too. In uv the first two components are the
    // field coordinates and the last two the quad's own (s, t).
    ASSERT_EQ(actual.size(), expected.size()) << what;
    for (size_t i = 0; i < expected.size(); ++i)
        for (int c = 0; c < 4; ++c)
            EXPECT_NEAR(actual[i][c], expected[i][c], 1e-5f) << what << " of corner " << i;
}

class QuadGeometry : public ::testing::Test {
protected:
    void SetUp() override
    {
        registerMatrixTextures();
        program = probes.make("ObjectShader");
        // A fatal failure in SetUp keeps the test body from running, so the tests can use program
        // without checking it again.
        ASSERT_TRUE(program->valid);
    }

    ProbePrograms probes;
    std::unique_ptr<ShaderProgram> program;
};

} // namespace

TEST_F(QuadGeometry, GroundTileSpreadsTheFieldTextureOverItsCorners)
{
    // The arguments are the x, y and z ranges, then the texture space in both directions. A field
    // coordinate is the distance into the texture space divided by its size: the corner at x = 20
    // gets (20 - 0) / 160 = 0.125, while s and t go from 0 to 1 across the tile itself.
    const Quad tile(0, 20, 0, 0, 0, 20, 0, 160, 0, 160, program.get(), 0.7f, 0.7f, 0.7f, 3.0f, true, false);
    expectVectors(attribute<vec3>(tile, "position"), {{0, 0, 0}, {20, 0, 0}, {20, 0, 20}, {0, 0, 20}}, "position");
    expectVectors(attribute<vec4>(tile, "uv"),
                  {{0, 0, 0, 0}, {0.125f, 0, 1, 0}, {0.125f, 0.125f, 1, 1}, {0, 0.125f, 0, 1}}, "uv");
    // Two triangles share the diagonal from corner 0 to corner 2; corners are numbered in the
    // order their positions are uploaded.
    EXPECT_EQ(indices(tile), (std::vector<uint32_t>{0, 2, 1, 2, 0, 3}));
    // The normal follows from the edges that lead from corner 0 to corners 1 and 2: cross((20, 0,
    // 0), (20, 0, 20)) is (0, -400, 0), at unit length (0, -1, 0). A horizontal quad with rising
    // ranges therefore points down.
    expectVectors(attribute<vec3>(tile, "normal"), std::vector<vec3>(4, vec3(0, -1, 0)), "normal");
    EXPECT_EQ(tile.vertexArray.attributeNames, (std::vector<std::string>{"position", "uv", "normal"}));
}

TEST_F(QuadGeometry, QuadOfConstantXLiesInItsPlaneAndRunsAlongZFirst)
{
    // Corner 1 differs from corner 0 in z, not in y. Stepping along y first would reverse the
    // cross product and turn the normal to +x.
    const Quad side(3, 3, -1, 2, 4, 9, 0, 1, 0, 1, program.get(), 0, 0, 0, 0, true, false);
    expectVectors(attribute<vec3>(side, "position"), {{3, -1, 4}, {3, -1, 9}, {3, 2, 9}, {3, 2, 4}}, "position");
    // Its normal is that of the plane x = 3: cross((0, 0, 5), (0, 3, 5)) points along -x.
    expectVectors(attribute<vec3>(side, "normal"), std::vector<vec3>(4, vec3(-1, 0, 0)), "normal");
}

TEST_F(QuadGeometry, WallCarriesTheTangentFrameWithItsPerCornerSigns)
{
    const Quad wall(-50, 50, -50, 50, 0, 0, 0, 0, 0, 0, program.get(), 0, 0, 0, 0, true, true);
    // The tangent changes sign between corners 1 and 2, the bitangent between 0 and 1 and again
    // between 2 and 3, so the frame has to be compared corner by corner and not as one vector for
    // the whole quad.
    expectVectors(attribute<vec3>(wall, "tangent"), {{-1, 0, 0}, {-1, 0, 0}, {1, 0, 0}, {1, 0, 0}}, "tangent");
    expectVectors(attribute<vec3>(wall, "bitangent"), {{0, -1, 0}, {0, 1, 0}, {0, 1, 0}, {0, -1, 0}}, "bitangent");
    expectVectors(attribute<vec3>(wall, "normal"), std::vector<vec3>(4, vec3(0, 0, 1)), "normal");
    // A texture space of no size gives field coordinates of 0: the wall shows only its own (s, t).
    expectVectors(attribute<vec4>(wall, "uv"), {{0, 0, 0, 0}, {0, 0, 1, 0}, {0, 0, 1, 1}, {0, 0, 0, 1}}, "uv");
    // The upload order is part of the check: with tangents on, the two buffers of the frame come
    // before the positions.
    EXPECT_EQ(wall.vertexArray.attributeNames,
              (std::vector<std::string>{"tangent", "bitangent", "position", "uv", "normal"}));
}

TEST_F(QuadGeometry, WithoutNormalsOrTangentsOnlyPositionsAndUvAreUploaded)
{
    const Quad canvas(-5, 5, -2.74f, 2.68f, 0.6f, 0.6f, 0, 0, 0, 0, program.get(), 0, 0, 0, 0, false, false);
    // Comparing the whole list also proves that no further buffer was added, which looking up
    // single names would not show.
    EXPECT_EQ(canvas.vertexArray.attributeNames, (std::vector<std::string>{"position", "uv"}));
    expectVectors(attribute<vec3>(canvas, "position"),
                  {{-5, -2.74f, 0.6f}, {5, -2.74f, 0.6f}, {5, 2.68f, 0.6f}, {-5, 2.68f, 0.6f}}, "position");
}

TEST(Lake, IsOneWaterQuadAtTheWaterLevelWithTheRepeatingBumpMap)
{
    registerMatrixTextures();
    // makeLake takes no arguments, so the shader and the texture it uses have to be in the
    // registries beforehand. Taking the rows from the manifests tests the lake with the settings
    // declared there.
    for (const ShaderRow& r : shaderManifest())
        if (r.name == "WaterShader")
            shaderRegistry.add(r.basePath, r.name, r.hasGeometry, r.hasTessControl, r.hasTessEvaluation,
                               r.transformFeedback);
    // The registry is global and outlives a single test, so a texture already registered under
    // this name is left alone.
    for (const TextureRow& r : textureManifest())
        if (r.name == "WaterBumpmapTexture" && !textureRegistry.textures.count(r.name))
            textureRegistry.add(r.path, r.name, r.type, r.target, r.unit, r.wrap, r.magFilter, r.minFilter, r.mipmaps,
                                r.srgb);
    // Starts after the registration, so that messages from loading do not count against the lake.
    Capture capture;
    const std::unique_ptr<Quad> lake = makeLake();
    EXPECT_EQ(capture.stdout_(), "") << "the water program takes every attribute the lake uploads";

    EXPECT_EQ(lake->shader->name, "WaterShader");
    EXPECT_EQ(lake->type, "Quad");
    EXPECT_EQ(lake->name, "");
    // The coordinates checked below fit a texture space that starts at -50 and is 100 wide: (-800
    // + 50) / 100 = -7.5 and (800 + 50) / 100 = 8.5.
    expectVectors(attribute<vec3>(*lake, "position"),
                  {{-800, 1, -800}, {800, 1, -800}, {800, 1, 800}, {-800, 1, 800}}, "position");
    // The bump map repeats every 100 units: u and v run from -7.5 to 8.5.
    expectVectors(attribute<vec4>(*lake, "uv"),
                  {{-7.5f, -7.5f, 0, 0}, {8.5f, -7.5f, 1, 0}, {8.5f, 8.5f, 1, 1}, {-7.5f, 8.5f, 0, 1}}, "uv");
    EXPECT_EQ(lake->vertexArray.attributeNames, (std::vector<std::string>{"position", "uv", "normal"}));
    ASSERT_EQ(lake->textures.size(), 1u);
    EXPECT_EQ(lake->textures[0]->name, "WaterBumpmapTexture");
    EXPECT_EQ(lake->textures[0]->type, "bumpmap");
    EXPECT_FLOAT_EQ(lake->ambientCoefficient, 0.7f);
    EXPECT_FLOAT_EQ(lake->specularHardness, 100.0f);
}

namespace {

// Sentinels written before a draw: a uniform the draw leaves alone keeps them.
const float kSentinel = 7.0f;

// The uniforms that tell the programs apart, together with the two that draw sets whatever the
// name.
struct UniformState {
    mat4 modelMatrix;
    vec3 waterColor;
    uint32_t screenWidth;
    float matrixScale;
    mat4 modelViewProjection;
};

// Reads by program object, so the program need not be current. The state starts at zero, so a
// value GL refused to return would match neither a sentinel nor an expected value.
UniformState read(const ShaderProgram& p)
{
    UniformState s{};
    glGetUniformfv(p.program, glGetUniformLocation(p.program, "modelMatrix"), glm::value_ptr(s.modelMatrix));
    glGetUniformfv(p.program, glGetUniformLocation(p.program, "waterColor"), glm::value_ptr(s.waterColor));
    glGetUniformuiv(p.program, glGetUniformLocation(p.program, "screenWidth"), &s.screenWidth);
    glGetUniformfv(p.program, glGetUniformLocation(p.program, "matrixScale"), &s.matrixScale);
    glGetUniformfv(p.program, glGetUniformLocation(p.program, "modelViewProjectionMatrix"),
                   glm::value_ptr(s.modelViewProjection));
    return s;
}

struct ProgramCase {
    const char* name;
    bool getsModelMatrix;
    bool getsWaterUniforms;
};

class QuadUniforms : public ::testing::TestWithParam<ProgramCase> {};

} // namespace

TEST_P(QuadUniforms, DrawSetsWhatTheProgramNameAsksFor)
{
    const ProgramCase c = GetParam();
    registerMatrixTextures();
    ProbePrograms probes;
    std::unique_ptr<ShaderProgram> program = probes.make(c.name);
    ASSERT_TRUE(program->valid);
    Quad quad(-1, 1, 0, 0, -1, 1, -1, 1, -1, 1, program.get(), 0.7f, 0.7f, 0.7f, 100.0f, true, false);
    quad.position = vec3(2.0f, 3.0f, 4.0f);
    // Has to follow the change of position, so that modelMatrix carries the offset and cannot be
    // mistaken for the sentinel.
    quad.update(0.0f);
    Camera camera(60.0f, 1.0f, 0.5f, 100.0f, Camera::Ordinary, nullptr);
    camera.update();
    // screenWidth is a global shared by the whole test program, so it is saved here and put back
    // before the checks. The 640 differs from the sentinel 7.
    const uint32_t savedWidth = screenWidth;
    screenWidth = 640;

    OffscreenTarget target(32, 32);
    target.bindAndClear(0, 0, 0, 1);
    program->use();
    // This matrix has 7 on its diagonal and 0 elsewhere. The glUniform calls write to the current
    // program, which is why use() comes first.
    const mat4 sentinel(kSentinel);
    glUniformMatrix4fv(glGetUniformLocation(program->program, "modelMatrix"), 1, GL_FALSE, glm::value_ptr(sentinel));
    glUniform3f(glGetUniformLocation(program->program, "waterColor"), kSentinel, kSentinel, kSentinel);
    glUniform1ui(glGetUniformLocation(program->program, "screenWidth"), 7u);
    Capture capture;
    quad.draw(&camera, false, false, false);
    const UniformState s = read(*program);
    glUseProgram(0);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    screenWidth = savedWidth;

    EXPECT_EQ(capture.stdout_(), "");
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
    // Exact equality is possible because the same product is formed in the same order and GL hands
    // the floats back unchanged.
    EXPECT_EQ(s.modelViewProjection, camera.viewProjection * quad.modelMatrix) << "every quad";
    EXPECT_FLOAT_EQ(s.matrixScale, 1.0f) << "quads use their own matrix-look scale";
    EXPECT_EQ(s.modelMatrix, c.getsModelMatrix ? quad.modelMatrix : sentinel);
    if (c.getsWaterUniforms) {
        EXPECT_EQ(s.waterColor, vec3(0.8f, 0.85f, 0.9f));
        EXPECT_EQ(s.screenWidth, 640u);
    } else {
        // Reading the sentinels back proves that draw skipped the water uniforms.
        EXPECT_EQ(s.waterColor, vec3(kSentinel));
        EXPECT_EQ(s.screenWidth, 7u);
    }
}

// The program name becomes the suffix of the test name, so it must be unique and made of letters,
// digits or underscores.
INSTANTIATE_TEST_SUITE_P(ByProgramName, QuadUniforms,
                         ::testing::Values(ProgramCase{"ObjectShader", false, false},
                                           ProgramCase{"GroundShader", false, false},
                                           ProgramCase{"WallShader", true, false},
                                           ProgramCase{"WaterShader", true, true}),
                         [](const ::testing::TestParamInfo<ProgramCase>& param) { return std::string(param.param.name); });
