/*
 * Loads small OBJ files written to a temporary directory and checks the resulting Model: its
 * bounding box, vertex count, attribute arrays, printed messages and rendered pixels. The
 * fixture's shader turns uv and normal.z into colour, so a pixel tells which attributes reached
 * the GPU. Output is captured before a Model is constructed, because loading reports are printed
 * during construction. The last test covers ModelRegistry, which owns its models and frees their
 * buffers when it is destroyed.
 */
#include "gl/Model.h"
#include "gl/ModelRegistry.h"
#include "gl/ShaderProgram.h"
#include "tests/support/Capture.h"
#include "tests/support/LoadingLine.h"
#include "tests/support/OffscreenTarget.h"
#include "tests/support/TempDir.h"

#include <epoxy/gl.h>
#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>

namespace {

using Names = std::vector<std::string>;

// Reads all three model attributes and shows (uv, normal.z) mapped from [-1, 1] to [0, 1]; an
// attribute without a buffer reads as 0 and so as 0.5.
class ModelTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        dir.write("Mesh.vert",
                  "#version 420 core\nin vec3 position;\nin vec3 normal;\nin vec2 uv;\nout vec3 shade;\n"
                  "void main() { shade = vec3(uv, normal.z) * 0.5 + 0.5; gl_Position = vec4(position, 1.0); }\n");
        dir.write("Mesh.frag",
                  "#version 420 core\nin vec3 shade;\nout vec4 color;\nvoid main() { color = vec4(shade, 1.0); }\n");
        program = std::make_unique<ShaderProgram>(dir.file("Mesh"), "Mesh", false, false, false, false);
        ASSERT_TRUE(program->valid);
        // Empties the GL error queue, so that later glGetError checks report errors raised after
        // this point.
        while (glGetError() != GL_NO_ERROR) {
        }
    }

    // Draws the model's arrays into a size x size target cleared to black.
    Image render(const Model& model, GLenum mode, int size)
    {
        OffscreenTarget target(size, size);
        target.bindAndClear(0, 0, 0, 1);
        // Culling and depth testing are context state, so they are remembered and put back after
        // the draw. With both off, neither the winding nor the z of a test triangle can hide it.
        const GLboolean culling = glIsEnabled(GL_CULL_FACE);
        const GLboolean depth = glIsEnabled(GL_DEPTH_TEST);
        glDisable(GL_CULL_FACE);
        glDisable(GL_DEPTH_TEST);
        program->use();
        model.vao.draw(mode);
        Image image = target.read();
        if (culling)
            glEnable(GL_CULL_FACE);
        if (depth)
            glEnable(GL_DEPTH_TEST);
        glUseProgram(0);
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        return image;
    }

    TempDir dir;
    // Models hold this pointer without owning the program. They are locals of the test bodies, so
    // they are gone before the fixture releases it.
    std::unique_ptr<ShaderProgram> program;
};

// Two objects: a textured square of two triangles, then one triangle with normals only.
const char* const kTwoMeshes =
    "o first\n"
    "v -1 -1 0\nv 1 -1 0\nv 1 1 0\nv -1 1 0\n"
    "vt 0 0\nvt 1 0\nvt 1 1\nvt 0 1\n"
    "vn 0 0 1\n"
    "f 1/1/1 2/2/1 3/3/1\nf 1/1/1 3/3/1 4/4/1\n"
    "o second\n"
    "v 0 0 1\nv 1 0 1\nv 0 1 1\n"
    "f 5//1 6//1 7//1\n";

// One triangle over the whole viewport, every corner at uv (1, 0.5), no normals.
const char* const kNoNormals =
    "v -1 -1 0\nv 3 -1 0\nv -1 3 0\n"
    "vt 1 0.5\n"
    "f 1/1 2/1 3/1\n";

} // namespace

TEST_F(ModelTest, BoxStartsAtZeroOnTheUpperSideOfEveryAxis)
{
    // x all negative, y all positive, z on both sides.
    const std::string path = dir.write("Box.obj",
                                       "v -3 1 -2\nv -1 4 5\nv -2 2 1\n"
                                       "vn 0 0 1\nvt 0 0\n"
                                       "f 1/1/1 2/1/1 3/1/1\n");
    const Capture capture;
    const Model model(path, program.get(), false);
    EXPECT_EQ(model.vao.vertexCount, 3);
    EXPECT_EQ(model.minX, -3.0f);
    // The largest x in the file is -1, but the upper side starts at 0 and is only ever raised, so
    // it stays at 0. The lower side starts at the largest float, which is why minY can be 1.
    EXPECT_EQ(model.maxX, 0.0f);
    EXPECT_EQ(model.minY, 1.0f);
    EXPECT_EQ(model.maxY, 4.0f);
    EXPECT_EQ(model.minZ, -2.0f);
    EXPECT_EQ(model.maxZ, 5.0f);
    EXPECT_EQ(model.shader, program.get());
}

TEST_F(ModelTest, MeshWithoutTextureCoordinatesRejectsTheUvArrayOfTheWholeModel)
{
    const std::string path = dir.write("TwoMeshes.obj", kTwoMeshes);
    const Capture capture;
    const Model model(path, program.get(), false);
    // Splits the loading report into its numbers and leaves whatever was printed after it in rest.
    const LoadingLine line = parseLoadingLine(capture.stdout_(), path);
    ASSERT_TRUE(line.matched) << capture.stdout_();
    EXPECT_EQ(line.meshes, 2);
    EXPECT_EQ(line.vertices, 9);  // 6 + 3, also though the uv array was rejected
    EXPECT_GE(line.seconds, 0.0);
    EXPECT_LT(line.seconds, 10.0);
    // The second mesh adds 3 positions and 3 normals but no uv, leaving 6 uv entries against 9
    // positions. The sizes disagree, so the uv array is dropped for the first mesh too.
    EXPECT_EQ(line.rest, "Failure: Tried to bind VBOs with different buffer size.\n");
    EXPECT_EQ(model.vao.vertexCount, 9);
    EXPECT_EQ(model.vao.attributeNames, (Names{"position", "normal"}));
    // Only the second mesh has z = 1, so the box must span both meshes.
    EXPECT_EQ(model.maxZ, 1.0f);
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
}

TEST_F(ModelTest, MeshWithoutNormalsReportsTheEmptyArrayAndDrawsWithPositionsAndUv)
{
    const std::string path = dir.write("NoNormals.obj", kNoNormals);
    const Capture capture;
    const Model model(path, program.get(), false);
    const LoadingLine line = parseLoadingLine(capture.stdout_(), path);
    ASSERT_TRUE(line.matched) << capture.stdout_();
    EXPECT_EQ(line.meshes, 1);
    EXPECT_EQ(line.vertices, 3);
    EXPECT_EQ(line.rest, "No data to add VBO.\n");
    EXPECT_EQ(model.vao.attributeNames, (Names{"position", "uv"}));

    const Image image = render(model, GL_TRIANGLES, 16);
    // The four corners and the centre together show that the oversized triangle covers the
    // viewport. With uv (1, 0.5), red is 1 * 0.5 + 0.5 = 1, or 255, and green is 0.5 * 0.5 + 0.5 =
    // 0.75, or about 191.
    for (auto [x, y] : {std::pair{0, 0}, {15, 0}, {0, 15}, {15, 15}, {8, 8}}) {
        const uint8_t* p = image.at(x, y);
        EXPECT_EQ(p[0], 255) << x << "," << y;
        EXPECT_NEAR(p[1], 191, 1) << x << "," << y;
        EXPECT_NEAR(p[2], 128, 1) << x << "," << y;  // no normal: z reads as 0
    }
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
}

TEST_F(ModelTest, UnreadableFileGivesAnEmptyModelSilently)
{
    // The garbage string is given an explicit length because it begins with a zero byte, where a
    // plain C string would end and leave the file empty.
    const std::string cases[] = {
        dir.file("missing.obj"),
        dir.write("garbage.obj", std::string("\x00\x01\xff\xfe binary", 12)),
        dir.write("empty.obj", ""),
        dir.write("unknown.xyz", "not a model format\n"),
    };
    for (const std::string& path : cases) {
        const Capture capture;
        const Model model(path, program.get(), false);
        EXPECT_EQ(capture.stdout_(), "") << path;
        EXPECT_EQ(capture.stderr_(), "") << path;
        EXPECT_EQ(model.vao.vertexCount, 0) << path;
        EXPECT_TRUE(model.vao.vbos.empty()) << path;
        EXPECT_EQ(model.maxX, 0.0f) << path;
        // With no vertex to lower it, the minimum keeps its starting value, the largest float, so
        // an empty model has a lower side above its upper side.
        EXPECT_EQ(model.minX, 3.4028235e38f) << path;
    }
}

TEST_F(ModelTest, PointModelIsOneVertexAtTheOriginAndDrawsOnePoint)
{
    const Capture capture;
    // The path is not read.
    const Model model(dir.file("missing.obj"), program.get(), true);
    EXPECT_EQ(capture.stdout_(), "");
    EXPECT_EQ(model.vao.vertexCount, 1);
    EXPECT_EQ(model.vao.attributeNames, Names{"position"});
    EXPECT_EQ(model.vao.indexVBO, 0u);
    // The box of a point model keeps its starting values even though there is a vertex at the
    // origin, so it reads just like that of an empty model.
    for (float lower : {model.minX, model.minY, model.minZ})
        EXPECT_EQ(lower, 3.4028235e38f);
    for (float upper : {model.maxX, model.maxY, model.maxZ})
        EXPECT_EQ(upper, 0.0f);

    // An odd size puts the origin in the middle of a pixel: 9 / 2 = 4.5 is the centre of pixel 4.
    // With an even size it would fall on a pixel border.
    const Image image = render(model, GL_POINTS, 9);
    // The background has red 0 and the point about 128, so non-zero red counts the pixels drawn.
    int lit = 0;
    for (int y = 0; y < 9; ++y)
        for (int x = 0; x < 9; ++x)
            if (image.at(x, y)[0] != 0)
                ++lit;
    EXPECT_EQ(lit, 1);
    EXPECT_NEAR(image.at(4, 4)[0], 128, 1);  // the viewport's centre, shaded as "no uv"
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
}

TEST_F(ModelTest, RegistryKeepsTheFirstModelUnderANameAndReleasesItsBuffers)
{
    GLuint buffer = 0;
    {
        ModelRegistry registry;
        const Capture capture;
        // The first model is a point and the second a triangle of 3 vertices, so a vertex count of
        // 1 shows which one was kept.
        registry.add(dir.file("unused"), "shared", program.get(), true);
        Model* first = registry.get("shared");
        registry.add(dir.write("NoNormals.obj", kNoNormals), "shared", program.get(), false);
        EXPECT_EQ(registry.get("shared"), first);
        EXPECT_EQ(first->vao.vertexCount, 1);
        EXPECT_EQ(registry.models.size(), 1u);
        EXPECT_THROW(registry.get("neverAdded"), std::out_of_range);
        ASSERT_EQ(first->vao.vbos.size(), 1u);
        // The buffer name is copied out so that it can still be checked after the inner scope has
        // destroyed the registry. Seeing it valid here gives the later false its meaning.
        buffer = first->vao.vbos[0];
        EXPECT_TRUE(glIsBuffer(buffer));
    }
    EXPECT_FALSE(glIsBuffer(buffer));
}
