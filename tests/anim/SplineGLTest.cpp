/*
 * Checks, with a live GL context, what a spline puts on the GPU and which shared assets its
 * markers use. The marker assets are registered once for the suite; after that each test gets a
 * workspace whose temporary folder holds its spline files. The texture tests build a spline from
 * file text, read the texels back and compare them with the samples in the spline's own curve, so
 * the curve is the reference for the upload.
 */
#include "anim/Spline.h"
#include "gl/ModelRegistry.h"
#include "gl/ShaderRegistry.h"
#include "gl/TextureRegistry.h"
#include "scene/ObjectRegistry.h"
#include "tests/anim/SplineFixtures.h"
#include "tests/support/Capture.h"

#include <epoxy/gl.h>
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace {

class SplineGLTest : public ::testing::Test {
protected:
    // Before any workspace changes the working folder: the assets come from the build folder.
    static void SetUpTestSuite()
    {
        Capture loadingLines;
        registerMarkerAssets();
    }

    // Made anew for each test. Its destructor restores the working folder and removes the markers
    // of the splines built through it, so they do not reach the next test.
    SplineWorkspace workspace;
};

std::vector<float> texelsOf(const Texture& texture)
{
    // Four floats per texel, multiplied as size_t from the first factor on. A 256 by 1 texture
    // gives 1024 floats.
    std::vector<float> texels(size_t(texture.width) * texture.height * 4);
    glBindTexture(GL_TEXTURE_2D, texture.id);
    // A row of RGBA floats is a multiple of 16 bytes, so this alignment adds no padding and the
    // vector is filled exactly.
    glPixelStorei(GL_PACK_ALIGNMENT, 4);
    glGetTexImage(GL_TEXTURE_2D, 0, GL_RGBA, GL_FLOAT, texels.data());
    glBindTexture(GL_TEXTURE_2D, 0);
    return texels;
}

GLint parameterOf(const Texture& texture, GLenum parameter)
{
    GLint value = 0;
    glBindTexture(GL_TEXTURE_2D, texture.id);
    glGetTexParameteriv(GL_TEXTURE_2D, parameter, &value);
    glBindTexture(GL_TEXTURE_2D, 0);
    return value;
}

// Texel i against position xyz and scale x of sample i, to half-float precision.
void expectTexelsMatchSamples(const std::vector<float>& texels, const Spline& spline)
{
    // A failed ASSERT in here leaves this helper, not the test that called it.
    ASSERT_EQ(texels.size(), spline.curve.size() * 4);
    for (size_t i = 0; i < spline.curve.size(); ++i) {
        const SplinePoint& s = spline.curve[i];
        const float expected[4] = {s.position.x, s.position.y, s.position.z, s.scale.x};
        // The relative part covers half-float rounding, which is at most about 0.0005 of the
        // value; the constant covers values near zero. A 16 may be off by 0.0161.
        for (size_t c = 0; c < 4; ++c)
            ASSERT_NEAR(texels[i * 4 + c], expected[c], std::fabs(expected[c]) * 1e-3f + 1e-4f)
                << "texel " << i << " component " << c;
    }
}

} // namespace

TEST_F(SplineGLTest, SplineTextureHoldsPositionAndScaleXOfEverySample)
{
    // Reads away an error flag left from before, so that the check at the end speaks for this
    // test.
    glGetError();
    auto spline = workspace.spline("Textured", fileText(zigzag(6)), true);
    EXPECT_TRUE(spline->hasTexture);
    ASSERT_EQ(textureRegistry.textures.count("TexturedSplineTexture"), 1u);
    const Texture& texture = *textureRegistry.get("TexturedSplineTexture");

    EXPECT_EQ(texture.type, "Spline");
    EXPECT_EQ(texture.unit, 0);
    EXPECT_EQ(texture.width, 256u);
    EXPECT_EQ(texture.height, 1u);
    GLint internalFormat = 0;
    glBindTexture(GL_TEXTURE_2D, texture.id);
    glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_INTERNAL_FORMAT, &internalFormat);
    glBindTexture(GL_TEXTURE_2D, 0);
    EXPECT_EQ(internalFormat, GL_RGBA16F);
    EXPECT_EQ(parameterOf(texture, GL_TEXTURE_WRAP_S), GL_CLAMP_TO_EDGE);
    EXPECT_EQ(parameterOf(texture, GL_TEXTURE_WRAP_T), GL_CLAMP_TO_EDGE);
    EXPECT_EQ(parameterOf(texture, GL_TEXTURE_MIN_FILTER), GL_LINEAR);
    EXPECT_EQ(parameterOf(texture, GL_TEXTURE_MAG_FILTER), GL_LINEAR);

    expectTexelsMatchSamples(texelsOf(texture), *spline);
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

TEST_F(SplineGLTest, TextureUpdateUploadsTheNewSamplesIntoTheSameTexture)
{
    glGetError();
    auto spline = workspace.spline("Reuploaded", fileText(zigzag(5)), true);
    Texture* texture = textureRegistry.get("ReuploadedSplineTexture");
    const unsigned int id = texture->id;
    const float oldEndX = spline->curve[255].position.x;

    spline->addControlPoint(pointAt(60.0f), 2);
    spline->computeCurve(false);
    // Guards the comparison below: had the end not moved, an update that uploads nothing would
    // pass as well.
    ASSERT_NE(spline->curve[255].position.x, oldEndX);
    spline->writeTexture(true);

    // Both the object and its GL name must survive, since a holder of either would otherwise keep
    // a stale one.
    EXPECT_EQ(textureRegistry.get("ReuploadedSplineTexture"), texture);
    EXPECT_EQ(texture->id, id);
    expectTexelsMatchSamples(texelsOf(*texture), *spline);
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

TEST_F(SplineGLTest, MarkersAreCameraCubesDrawnWithTheObjectProgram)
{
    auto spline = workspace.splineThrough("Cubes", zigzag(4));
    // Curve markers exist only while they are shown, so this call has to come before they are
    // looked up.
    spline->setEditHelpersVisible(true);
    Model* cube = modelRegistry.get("cameracube");
    ShaderProgram* program = shaderRegistry.get("ObjectShader");
    ASSERT_NE(cube, nullptr);
    ASSERT_NE(program, nullptr);
    EXPECT_TRUE(program->valid);

    SceneObject* controlPoint = objectRegistry.getObject("Cubes_controlpoint2");
    ASSERT_NE(controlPoint, nullptr);
    EXPECT_EQ(controlPoint->model, cube);
    EXPECT_EQ(controlPoint->shader, program);
    EXPECT_EQ(controlPoint->textures, (std::vector<Texture*>{textureRegistry.get("cameracube"),
                                                             textureRegistry.get("cameracube_selected")}));

    SceneObject* curvePoint = objectRegistry.getObject("Cubes_curvepoint");
    ASSERT_NE(curvePoint, nullptr);
    EXPECT_EQ(curvePoint->model, cube);
    EXPECT_EQ(curvePoint->shader, program);
    EXPECT_EQ(curvePoint->textures, (std::vector<Texture*>{textureRegistry.get("cameracube")}));
}
