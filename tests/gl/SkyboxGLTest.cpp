/*
 * Runs Skybox against a live GL context and checks it by reading back the cube map, the shader's
 * matrix uniform and a small framebuffer. The tests write tiny one-colour TGA faces to a temporary
 * directory and build a Skybox from that path. Where they draw, update(camera) comes before
 * draw(camera), because the first sets the model matrix that the second puts on screen. The shader
 * program is shared by the whole suite, while the camera and the directory belong to one test.
 */
#include "base/math/Camera.h"
#include "base/SceneClock.h"
#include "gl/GBuffer.h"
#include "gl/ShaderProgram.h"
#include "gl/Skybox.h"
#include "scene/SceneObject.h"
#include "tests/support/Capture.h"
#include "tests/support/MatrixTextureSet.h"
#include "tests/support/TempDir.h"
#include "tests/support/TgaFixture.h"

#include <epoxy/gl.h>
#include <glm/gtc/type_ptr.hpp>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>

namespace {

// Six 2x2 faces, each one flat colour (BGR in the file), except those left out.
std::string writeFaces(const TempDir& dir, const std::vector<std::string>& missing = {})
{
    const char* files[6] = {"xpos.tga", "xneg.tga", "ypos.tga", "yneg.tga", "zpos.tga", "zneg.tga"};
    for (int f = 0; f < 6; ++f) {
        // A skipped face still uses up its index, so the remaining faces keep the same colours
        // whichever ones are left out.
        if (std::find(missing.begin(), missing.end(), files[f]) != missing.end())
            continue;
        std::string pixels;
        // Face 4, zpos.tga, gets the bytes 40, 140, 200, which GL returns as red 200, green 140,
        // blue 40.
        for (int i = 0; i < 4; ++i)
            pixels += std::string{char(10 * f), char(100 + 10 * f), char(200)};
        dir.write(std::string("sky/") + files[f], tga(2, 2, 24, pixels));
    }
    // The trailing slash matters: file names are appended to this path directly.
    return dir.path() + "/sky/";
}

class SkyboxTest : public ::testing::Test {
protected:
    // Static, because gtest builds a new fixture object for each test while the program is to be
    // built once and deleted after the last test.
    static void SetUpTestSuite()
    {
        program = new ShaderProgram("shaders/skyboxShader", "SkyboxShader", false, false, false, false);
        registerMatrixTextures();
    }
    static void TearDownTestSuite() { delete program; }
    static ShaderProgram* program;
    Camera camera{60.0f, 1.0f, 1.0f, 500.0f, Camera::Ordinary, nullptr};
};
ShaderProgram* SkyboxTest::program = nullptr;

mat4 mvpOf(const ShaderProgram& p)
{
    // Starts as zeros and keeps them if the uniform is not found, since a failed query writes
    // nothing.
    mat4 m(0.0f);
    glGetUniformfv(p.program, glGetUniformLocation(p.program, "mvpMatrix"), glm::value_ptr(m));
    return m;
}

} // namespace

TEST_F(SkyboxTest, CubeMapFacesLoadAndAMissingFaceIsReportedAlone)
{
    ASSERT_TRUE(program->valid);
    TempDir dir;
    const std::string path = writeFaces(dir, {"zneg.tga"});
    // Has to exist before the Skybox does, as the constructor prints the load message.
    Capture capture;
    Skybox sky(path, program);
    EXPECT_EQ(capture.stderr_(), "image load failed: " + path + "zneg.tga\n");
    // Six faces of two triangles with three vertices each.
    EXPECT_EQ(sky.vao.vertexCount, 36);

    glBindTexture(GL_TEXTURE_CUBE_MAP, sky.cubeMap);
    uint8_t texel[4 * 3];
    // A row is 2 x 3 = 6 bytes. The default alignment of 4 would start the second row at byte 8
    // and write past the 12 bytes of texel.
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glGetTexImage(GL_TEXTURE_CUBE_MAP_POSITIVE_Z, 0, GL_RGB, GL_UNSIGNED_BYTE, texel);
    EXPECT_EQ(texel[0], 200);  // red, from the file's third byte
    EXPECT_EQ(texel[1], 140);
    EXPECT_EQ(texel[2], 40);
    GLint width = -1;
    glGetTexLevelParameteriv(GL_TEXTURE_CUBE_MAP_NEGATIVE_Z, 0, GL_TEXTURE_WIDTH, &width);
    // Width 0 means that the missing face was given no image at level 0.
    EXPECT_EQ(width, 0);
    GLint wrap = 0;
    glGetTexParameteriv(GL_TEXTURE_CUBE_MAP, GL_TEXTURE_WRAP_R, &wrap);
    EXPECT_EQ(wrap, GL_MIRRORED_REPEAT);
    glBindTexture(GL_TEXTURE_CUBE_MAP, 0);
    // The empty face leaves the cube incomplete, so its mipmap generation was refused.
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_INVALID_OPERATION));
}

TEST_F(SkyboxTest, SinksWithTheEyeHeightAndIgnoresTheCameraPosition)
{
    TempDir dir;
    Skybox sky(writeFaces(dir), program);
    EXPECT_EQ(sky.modelMatrix[3], vec4(0.0f, 0.3f, 0.0f, 1.0f));

    camera.target = vec3(0.0f, 80.0f, 0.0f);
    camera.pitch = 0.0f;
    camera.update();
    sky.update(camera);
    // With pitch 0 the eye is level with the target at 80, so the sky sits at -80 / 80 = -1.
    EXPECT_NEAR(sky.modelMatrix[3].y, -camera.eye.y / 80.0f, 1e-6f);
    EXPECT_NEAR(sky.modelMatrix[3].y, -1.0f, 1e-6f);
    EXPECT_EQ(sky.modelMatrix[0].x, 120.0f);

    sky.draw(camera);
    program->use();
    // Must be read before the second draw, which overwrites the uniform.
    const mat4 before = mvpOf(*program);
    camera.target += vec3(35.0f, 0.0f, -12.0f);  // moved, not turned, same height
    camera.dirty = true;
    camera.update();
    sky.update(camera);
    sky.draw(camera);
    program->use();
    const mat4 after = mvpOf(*program);
    // The tolerance is 1e-5 up to magnitude 1 and grows with the element beyond that: one of 120
    // may differ by 0.0012.
    for (int i = 0; i < 16; ++i)
        EXPECT_NEAR(element(after, i), element(before, i), 1e-5f * std::max(1.0f, std::abs(element(before, i))));
    glUseProgram(0);
}

TEST_F(SkyboxTest, MatrixFramesStayInRange)
{
    TempDir dir;
    Skybox sky(writeFaces(dir), program);
    for (int i = 0; i < 200; ++i) {
        // Puts both deadlines in the past, so that each pass picks new frames instead of waiting
        // for the last choice to run out.
        sky.nextMatrixSwitch = -1.0f;
        sky.nextGlowSwitch = -1.0f;
        sky.update(camera);
        ASSERT_GE(sky.matrixTextureIndex, 0);
        ASSERT_LE(sky.matrixTextureIndex, 3);
        ASSERT_GE(sky.matrixGlowIndex, 0);
        ASSERT_LE(sky.matrixGlowIndex, 1);
        // Redrawn within 0.3 s of now.
        ASSERT_LE(sky.nextMatrixSwitch - static_cast<float>(sceneTime()), 0.3f);
        ASSERT_LE(sky.nextGlowSwitch - static_cast<float>(sceneTime()), 0.3f);
    }
}

TEST_F(SkyboxTest, DrawsTheSkyEverywhereWithoutWritingDepth)
{
    TempDir dir;
    Skybox sky(writeFaces(dir), program);
    camera.update();
    sky.update(camera);
    GBuffer g(32, 32);
    g.bindForGeometryPass();
    sky.draw(camera);

    std::vector<float> diffuse(32 * 32 * 4), depth(32 * 32);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, g.framebuffer);
    // The sky's colour is read from attachment 1, so this buffer has to be selected before
    // glReadPixels.
    glReadBuffer(GL_COLOR_ATTACHMENT1);
    glReadPixels(0, 0, 32, 32, GL_RGBA, GL_FLOAT, diffuse.data());
    glReadPixels(0, 0, 32, 32, GL_DEPTH_COMPONENT, GL_FLOAT, depth.data());
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    for (int i = 0; i < 32 * 32; ++i) {
        // All six faces have red 200 of 255, so the red channel serves whichever face a pixel
        // looks at.
        ASSERT_GT(diffuse[4 * i + 0], 0.5f) << "sky colour at pixel " << i;
        // Exactly 1.0 is the far end of the depth range; a sky fragment that wrote its own nearer
        // depth would lower it.
        ASSERT_EQ(depth[i], 1.0f) << "depth written at pixel " << i;
    }
    // Later passes rely on this state, so draw() must leave depth testing and culling on and no
    // program current.
    EXPECT_TRUE(glIsEnabled(GL_DEPTH_TEST));
    EXPECT_TRUE(glIsEnabled(GL_CULL_FACE));
    GLint current = -1;
    glGetIntegerv(GL_CURRENT_PROGRAM, &current);
    EXPECT_EQ(current, 0);
}
