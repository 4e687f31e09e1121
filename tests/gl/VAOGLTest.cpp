/*
 * Exercises VAO and ScreenQuad on a live GL context, partly through their fields and the GL
 * bindings, partly by drawing offscreen and reading the pixels back. The fixture compiles one
 * small program for each test, and the attribute names in it are what addVBO looks up. Its showUv
 * uniform switches between plain white, used to measure coverage, and the interpolated uv, used to
 * check the quad's orientation. GL state is shared between tests, so SetUp empties the error queue
 * before a body runs.
 */
#include "gl/ScreenQuad.h"
#include "gl/ShaderProgram.h"
#include "gl/VAO.h"
#include "tests/support/Capture.h"
#include "tests/support/OffscreenTarget.h"
#include "tests/support/Readback.h"
#include "tests/support/TempDir.h"

#include <epoxy/gl.h>
#include <gtest/gtest.h>

#include <memory>

namespace {

// Draws every vertex in white at its "position"; also reads a "uv" and a "colour" so that
// attributes of all three sizes have a place.
class VAOTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The three inputs all feed an output. A linker may drop an unused attribute, and looking
        // up its name would then give -1 even though the shader declares it.
        dir.write("Flat.vert",
                  "#version 420 core\nin vec3 position;\nin vec2 uv;\nin vec4 colour;\nout vec2 vUv;\n"
                  "void main() { vUv = uv * colour.w; gl_Position = vec4(position, 1.0); }\n");
        dir.write("Flat.frag",
                  "#version 420 core\nin vec2 vUv;\nuniform uint showUv;\nout vec4 color;\n"
                  "void main() { color = showUv == 1u ? vec4(vUv, 0.0, 1.0) : vec4(1.0); }\n");
        // Both source files must be on disk by now; they are addressed by their common stem,
        // without the extension.
        program = std::make_unique<ShaderProgram>(dir.file("Flat"), "Flat", false, false, false, false);
        ASSERT_TRUE(program->valid);
        // Each glGetError call clears one recorded flag, so it takes a loop to empty them. An
        // error left over here would be blamed on the VAO by the tests that check for GL_NO_ERROR.
        while (glGetError() != GL_NO_ERROR) {
        }
    }

    // Fraction of white pixels in each half of a 32x32 target after the draw.
    std::pair<float, float> whiteLeftRight(const VAO& vao)
    {
        OffscreenTarget target(32, 32);
        target.bindAndClear(0, 0, 0, 1);
        program->use();
        program->setUniform("showUv", false);
        // With culling off, coverage depends on the vertices and indices alone, not on the winding
        // of the triangles.
        glDisable(GL_CULL_FACE);
        vao.draw(GL_TRIANGLES);
        const Image image = target.read();
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        glUseProgram(0);
        int left = 0, right = 0;
        for (int y = 0; y < 32; ++y)
            for (int x = 0; x < 32; ++x)
                if (image.at(x, y)[0] == 255)
                    (x < 16 ? left : right) += 1;
        // Each half holds 16 x 32 = 512 texels, so a filled half gives exactly 1.0 and a triangle
        // over half of it, about 256 texels, gives about 0.5.
        return {left / 512.0f, right / 512.0f};
    }

    TempDir dir;
    std::unique_ptr<ShaderProgram> program;
};

// Corners run counter-clockwise from the lower left. In a 32 pixel wide target x from -1 to 0
// covers columns 0 to 15, which is the left half that whiteLeftRight counts.
const std::vector<vec3> kLeftHalf = {{-1, -1, 0}, {0, -1, 0}, {0, 1, 0}, {-1, 1, 0}};

} // namespace

// The empty array leaves the count at 0, so the four uvs fix it. The four colours pass although
// they take 64 bytes against 32 for the uvs, and the three positions are refused. The expected
// text lists the messages in the order of the calls.
TEST_F(VAOTest, EmptyArraysAreRejectedAndTheFirstNonEmptyOneFixesTheCount)
{
    VAO vao;
    Capture capture;
    vao.addVBO(program->program, "position", std::vector<vec3>{}, GL_STATIC_DRAW);
    EXPECT_EQ(vao.vertexCount, 0);
    EXPECT_TRUE(vao.vbos.empty());
    vao.addVBO(program->program, "uv", std::vector<vec2>(4), GL_STATIC_DRAW);
    vao.addVBO(program->program, "colour", std::vector<vec4>(4), GL_STATIC_DRAW);  // counts, not bytes
    vao.addVBO(program->program, "position", std::vector<vec3>(3), GL_STATIC_DRAW);
    vao.setIndexVBO({});
    EXPECT_EQ(capture.stdout_(), "No data to add VBO.\n"
                                 "Failure: Tried to bind VBOs with different buffer size.\n"
                                 "No data to add Index-VBO.\n");
    EXPECT_EQ(vao.vertexCount, 4);
    EXPECT_EQ(vao.vbos.size(), 2u);
    EXPECT_EQ(vao.attributeNames, (std::vector<std::string>{"uv", "colour"}));
    EXPECT_EQ(vao.indexVBO, 0u);
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

// GL raises GL_INVALID_VALUE for an attribute index past its limit, which is what a location of -1
// becomes when taken as unsigned. The test pins that error as well as the message, so skipping the
// attribute setup for unknown names would make it fail.
TEST_F(VAOTest, UnknownAttributeIsReportedButItsBufferIsKept)
{
    VAO vao;
    Capture capture;
    vao.addVBO(program->program, "notInTheProgram", std::vector<vec3>(3), GL_STATIC_DRAW);
    EXPECT_EQ(capture.stdout_(), "Attribute location of notInTheProgram not found.\n");
    EXPECT_EQ(vao.vbos.size(), 1u);
    EXPECT_TRUE(glIsBuffer(vao.vbos[0]));
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_INVALID_VALUE));
}

TEST_F(VAOTest, LeavesNothingBoundAndKeepsItsIndexBinding)
{
    VAO vao;
    vao.addVBO(program->program, "position", kLeftHalf, GL_STATIC_DRAW);
    vao.setIndexVBO({0, 1, 2});
    // Starting at -1 keeps a query that writes nothing from passing as an unbound 0.
    GLint binding = -1;
    for (GLenum query : {GL_VERTEX_ARRAY_BINDING, GL_ARRAY_BUFFER_BINDING, GL_ELEMENT_ARRAY_BUFFER_BINDING}) {
        glGetIntegerv(query, &binding);
        EXPECT_EQ(binding, 0) << std::hex << query;
    }
    // The element buffer binding is part of the vertex array's state: it reads 0 while no array is
    // bound and returns with the array. Unbinding the index buffer while the array is still bound
    // would erase it, and indexed draws would lose their indices.
    glBindVertexArray(vao.vao);
    glGetIntegerv(GL_ELEMENT_ARRAY_BUFFER_BINDING, &binding);
    glBindVertexArray(0);
    EXPECT_EQ(static_cast<GLuint>(binding), vao.indexVBO);
}

TEST_F(VAOTest, DrawsArraysUntilIndexedThenDrawsElements)
{
    VAO vao;
    vao.addVBO(program->program, "position", kLeftHalf, GL_STATIC_DRAW);
    // Unindexed: the first three vertices only, the lower-right triangle of the left half.
    auto [left, right] = whiteLeftRight(vao);
    // The tolerance of 0.1, about 51 texels, allows for the pixels along the diagonal edge.
    EXPECT_NEAR(left, 0.5f, 0.1f);
    EXPECT_EQ(right, 0.0f);

    // The two triangles share the diagonal from corner 0 to corner 2, and GL fills a shared edge
    // without gaps, so the half must be white to the last texel.
    vao.setIndexVBO({0, 1, 2, 0, 2, 3});
    // Saved because the next setIndexVBO overwrites the field. The check on it further down also
    // needs the new buffer to have another name, as GL may hand out a deleted name again.
    const GLuint first = vao.indexVBO;
    std::tie(left, right) = whiteLeftRight(vao);
    EXPECT_EQ(left, 1.0f);
    EXPECT_EQ(right, 0.0f);

    vao.setIndexVBO({0, 1, 2});  // re-indexing replaces and deletes the old buffer
    EXPECT_FALSE(glIsBuffer(first));
    EXPECT_EQ(vao.indexCount, 3);
    std::tie(left, right) = whiteLeftRight(vao);
    EXPECT_NEAR(left, 0.5f, 0.1f);
}

TEST_F(VAOTest, DestructionDeletesEveryBufferAndTheArray)
{
    GLuint array = 0, vertex = 0, index = 0;
    {
        VAO vao;
        vao.addVBO(program->program, "position", kLeftHalf, GL_STATIC_DRAW);
        vao.setIndexVBO({0, 1, 2});
        // The names are copied out while the object lives; after the inner scope only GL can tell
        // whether they still exist.
        array = vao.vao;
        vertex = vao.vbos[0];
        index = vao.indexVBO;
    }
    EXPECT_FALSE(glIsVertexArray(array));
    EXPECT_FALSE(glIsBuffer(vertex));
    EXPECT_FALSE(glIsBuffer(index));
}

TEST_F(VAOTest, ScreenQuadCoversTheViewportWithUvFromLowerLeftToUpperRight)
{
    Capture capture;
    const ScreenQuad quad(*program);
    EXPECT_EQ(quad.indexCount, 6);
    EXPECT_EQ(quad.attributeNames, (std::vector<std::string>{"position", "uv"}));

    OffscreenTarget target(64, 64);
    // Cleared to blue, while the shader writes 0 to the blue channel. Any blue left after the draw
    // therefore marks a pixel the quad did not cover.
    target.bindAndClear(0, 0, 1, 1);
    program->use();
    // The quad supplies no "colour", so the shader reads GL's current value for that attribute, by
    // default (0, 0, 0, 1). Its w of 1 lets uv through unscaled.
    program->setUniform("showUv", true);
    quad.draw(GL_TRIANGLES);  // back faces stay culled: the quad must face the viewer
    const Image image = target.read();
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glUseProgram(0);
    saveTestImage("screen_quad_uv", image);

    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 64; ++x)
            ASSERT_EQ(image.at(x, y)[2], 0) << "uncovered pixel at " << x << "," << y;
    // Row 0 of the image is the top. Values are sampled at pixel centres, so the corners miss 0
    // and 255 slightly: 0.5 / 64 * 255 is about 2 and 63.5 / 64 * 255 about 253, which the limits
    // 4 and 251 allow for.
    const uint8_t* lowerLeft = image.at(0, 63);
    const uint8_t* upperRight = image.at(63, 0);
    EXPECT_LT(lowerLeft[0], 4);
    EXPECT_LT(lowerLeft[1], 4);
    EXPECT_GT(upperRight[0], 251);
    EXPECT_GT(upperRight[1], 251);
    EXPECT_EQ(capture.stdout_(), "");
}
