/*
 * Draws a sun or a point light through its shader program, then asks GL for the uniform values
 * that arrived, so the tests judge what is sent and not the pixels. The fixture builds both
 * programs once for the whole suite, while each test gets its own G-buffer and camera. Uniforms
 * keep their values in a program from one draw to the next, so a test has to draw after changing a
 * field or a switch and before it reads anything back.
 */
#include "base/math/Camera.h"
#include "base/Globals.h"
#include "gl/GBuffer.h"
#include "gl/ModelRegistry.h"
#include "gl/ShaderProgram.h"
#include "scene/DirectionalLight.h"
#include "scene/PointLight.h"
#include "tests/support/Capture.h"
#include "tests/support/DemoState.h"
#include "tests/support/MatrixTextureSet.h"
#include "tests/support/TempDir.h"

#include <epoxy/gl.h>
#include <glm/gtc/type_ptr.hpp>
#include <gtest/gtest.h>

#include <memory>

namespace {

vec3 uniform3(const ShaderProgram& p, const char* name)
{
    // The filler of -99 stays in place when the name is not an active uniform, because GL then
    // reports an error and writes nothing. A comparison with a sensible value fails instead of
    // matching by luck.
    vec3 v(-99.0f);
    glGetUniformfv(p.program, glGetUniformLocation(p.program, name), glm::value_ptr(v));
    return v;
}

mat4 uniformMat(const ShaderProgram& p, const char* name)
{
    mat4 m(-99.0f);
    glGetUniformfv(p.program, glGetUniformLocation(p.program, name), glm::value_ptr(m));
    return m;
}

GLuint uniformUint(const ShaderProgram& p, const char* name)
{
    GLuint v = 99;
    glGetUniformuiv(p.program, glGetUniformLocation(p.program, name), &v);
    return v;
}

// The light programs as the program ships them, read from the build folder's "shaders/".
class LightTest : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        sun = new ShaderProgram("shaders/DirectionalLightShader", "DirectionalLightShader", false, false, false, false);
        point = new ShaderProgram("shaders/PointLightShader", "PointLightShader", false, false, false, false);
        registerMatrixTextures();
        if (modelRegistry.models.count("sphere") == 0) {
            // The directory has to outlive the add call below that is handed the file's path, so
            // both sit in the same block.
            TempDir dir;
            // An octahedron stands in for the sphere volume.
            const std::string obj = dir.write("octa.obj",
                "v 1 0 0\nv -1 0 0\nv 0 1 0\nv 0 -1 0\nv 0 0 1\nv 0 0 -1\nvn 0 1 0\nvt 0 0\n"
                "f 1/1/1 3/1/1 5/1/1\nf 5/1/1 3/1/1 2/1/1\nf 2/1/1 3/1/1 6/1/1\nf 6/1/1 3/1/1 1/1/1\n"
                "f 5/1/1 4/1/1 1/1/1\nf 2/1/1 4/1/1 5/1/1\nf 6/1/1 4/1/1 2/1/1\nf 1/1/1 4/1/1 6/1/1\n");
            Capture quiet;
            modelRegistry.add(obj, "sphere", point, false);
        }
    }
    static void TearDownTestSuite()
    {
        delete sun;
        delete point;
    }

    void TearDown() override
    {
        resetDemoSwitches();
        glUseProgram(0);
    }

    static ShaderProgram* sun;
    static ShaderProgram* point;
    // The size hardly matters, since no test here looks at the lit result.
    GBuffer gBuffer{16, 16};
    Camera camera{60.0f, 1.0f, 1.0f, 100.0f, Camera::Ordinary, nullptr};
};

ShaderProgram* LightTest::sun = nullptr;
ShaderProgram* LightTest::point = nullptr;

} // namespace

// The factors are powers of two, so the products are exact and can be compared with ==: (1, 0.5,
// 0.25) times 2 is (2, 1, 0.5). An intensity of 0 must send black.
TEST_F(LightTest, SunSendsColourTimesIntensityAndItsPlacement)
{
    ASSERT_TRUE(sun->valid);
    DirectionalLight light(sun, normalize(vec3(0.4f, -0.7f, -0.5f)));
    EXPECT_TRUE(light.enabled);
    EXPECT_EQ(light.color, vec3(1.0f));
    camera.update();
    struct Case {
        vec3 color;
        float intensity;
        vec3 sent;
    } cases[] = {{vec3(1.0f), 0.0f, vec3(0.0f)}, {vec3(1.0f, 0.5f, 0.25f), 2.0f, vec3(2.0f, 1.0f, 0.5f)}};
    sun->use();
    for (const Case& c : cases) {
        light.color = c.color;
        light.intensity = c.intensity;
        light.draw(&camera, &gBuffer, nullptr);
        EXPECT_EQ(uniform3(*sun, "lightColor"), c.sent);
    }
    EXPECT_EQ(uniform3(*sun, "lightDirection"), light.position);
    EXPECT_EQ(uniform3(*sun, "camPos"), camera.eye);
}

TEST_F(LightTest, SunLeavesShadowAndOcclusionInputsAloneWhileTheyAreOff)
{
    DirectionalLight light(sun, vec3(0.0f, -1.0f, 0.0f));
    Camera shadowCamera(45.0f, 1.0f, 1.0f, 300.0f, Camera::Fixed, nullptr);
    shadowCamera.setView(lookAt(vec3(50, 100, 50), vec3(0), vec3(0, 1, 0)));
    sun->use();
    // A diagonal of 3 is neither a bias matrix nor this camera's shadow matrix, so finding it
    // again after a draw shows that the draw did not write the uniform.
    const mat4 untouched(3.0f);
    sun->setUniform("shadowMatrix", untouched);
    sun->setUniform("biasMatrix", untouched);

    gBuffer.ssaoEnabled = false;
    light.draw(&camera, &gBuffer, &shadowCamera);
    EXPECT_EQ(uniformUint(*sun, "isSSAOEnabled"), 0u);
    EXPECT_EQ(uniformUint(*sun, "isShadowMappingEnabled"), 0u);
    EXPECT_EQ(uniformMat(*sun, "shadowMatrix"), untouched);
    EXPECT_EQ(uniformMat(*sun, "biasMatrix"), untouched);

    // Switched on, but no map drawn yet (no shadow camera to compare with): still off.
    shadowMappingEnabled = true;
    light.draw(&camera, &gBuffer, nullptr);
    EXPECT_EQ(uniformUint(*sun, "isShadowMappingEnabled"), 0u);
    EXPECT_EQ(uniformMat(*sun, "shadowMatrix"), untouched);

    light.draw(&camera, &gBuffer, &shadowCamera);
    EXPECT_EQ(uniformUint(*sun, "isShadowMappingEnabled"), 1u);
    // The shadow matrix is sent without the bias, which travels in its own uniform.
    EXPECT_EQ(uniformMat(*sun, "shadowMatrix"), shadowCamera.projection * shadowCamera.view);
    // The bias takes clip space's -1..1 to the 0..1 of texture coordinates and depth: -1 * 0.5 +
    // 0.5 is 0, and 1 * 0.5 + 0.5 is 1. Two opposite corners check scale and offset together.
    const mat4 bias = uniformMat(*sun, "biasMatrix");
    EXPECT_EQ(bias * vec4(-1, -1, -1, 1), vec4(0, 0, 0, 1));
    EXPECT_EQ(bias * vec4(1, 1, 1, 1), vec4(1, 1, 1, 1));

    // The G-buffer's textures are unbound again after the pass.
    GLint bound = -1;
    // Binding queries answer for the active unit only, so unit 3 is selected first and unit 0 put
    // back afterwards.
    glActiveTexture(GL_TEXTURE3);
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &bound);
    EXPECT_EQ(bound, 0);
    glActiveTexture(GL_TEXTURE0);
}

TEST_F(LightTest, PointLightSendsItsUniformsAndIgnoresIntensity)
{
    ASSERT_TRUE(point->valid);
    PointLight light(vec3(3, 4, 5), point, 0.0f, 0.7f, 1.0f);
    EXPECT_FALSE(light.enabled) << "created switched off";
    // Were intensity applied as it is for the sun, the colour read back would be (0, 3.5, 5).
    light.intensity = 5.0f;
    // Deliberately unlike the 16 by 16 G-buffer, so the uniforms checked below can only have come
    // from these globals.
    screenWidth = 640;
    screenHeight = 360;
    camera.update();
    light.update(0.016f);

    point->use();
    Capture capture;
    light.draw(&camera, &gBuffer, nullptr);
    EXPECT_EQ(uniform3(*point, "lightColor"), vec3(0.0f, 0.7f, 1.0f));
    EXPECT_EQ(uniform3(*point, "attenuationFactors"), vec3(1.0f, 0.4f, 1.0f));
    EXPECT_EQ(uniform3(*point, "lightPosition"), vec3(3, 4, 5));
    EXPECT_EQ(uniform3(*point, "cameraPosition"), camera.eye);
    EXPECT_EQ(uniformUint(*point, "screenWidth"), 640u);
    EXPECT_EQ(uniformUint(*point, "screenHeight"), 360u);
    EXPECT_EQ(uniformMat(*point, "modelViewProjectionMatrix"), camera.viewProjection * light.volume.modelMatrix);

    pointLightAttenuationOff = true;
    light.draw(&camera, &gBuffer, nullptr);
    pointLightAttenuationOff = false;
    EXPECT_EQ(uniform3(*point, "attenuationFactors"), vec3(1.0f, 0.0f, 0.0f));
}

// The scale set here must be overwritten by a uniform 7, and the volume must follow the light's
// position. A volume point (1, 0, 0) then lands at (-7 + 7, 2, 9), which is (0, 2, 9).
TEST_F(LightTest, PointLightUpdatePutsAScaledVolumeOnTheLight)
{
    PointLight light(vec3(0.0f), point, 1.0f, 0.7f, 0.0f);
    EXPECT_EQ(light.volume.type, "PointLight");
    EXPECT_EQ(light.volume.name, "");
    light.volume.scale = vec3(2.0f, 3.0f, 4.0f);
    light.volume.rotation = vec3(0.0f);
    light.position = vec3(-7, 2, 9);
    light.update(0.02f);
    const mat4 expected = ::scale(translate(mat4(1.0f), vec3(-7, 2, 9)), vec3(7.0f));
    EXPECT_EQ(light.volume.modelMatrix, expected);
}
