// The light pass's steps: the state they set up and put back, and which lights they draw with
// which program, culling and vertex array.
#include "base/math/Camera.h"
#include "gl/GBuffer.h"
#include "gl/Model.h"
#include "gl/ModelRegistry.h"
#include "gl/ShaderProgram.h"
#include "gl/ShaderRegistry.h"
#include "render/LightPasses.h"
#include "scene/Light.h"
#include "tests/support/Capture.h"
#include "tests/support/ShippedAssets.h"

#include <epoxy/gl.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

GLint integer(GLenum name)
{
    // Starts at -1, so a query that fails does not look like a real zero, such as "no program" or
    // "framebuffer 0".
    GLint value = -1;
    glGetIntegerv(name, &value);
    return value;
}

// The write mask is separate from the depth test: turning the test off does not change this value,
// so both are checked.
bool depthWrites()
{
    GLboolean mask = GL_FALSE;
    glGetBooleanv(GL_DEPTH_WRITEMASK, &mask);
    return mask == GL_TRUE;
}

// A light that notes the state it is drawn in.
class StateProbe : public Light {
public:
    // The order of the members must match the braces in draw, which fills them by position.
    struct Seen {
        int light;
        GLint program, cullFace, vertexArray, depthFunc;
        bool culling, depthTest, depthClamp;
    };
    // All probes of a case write to one borrowed list, so its order is the order of drawing across
    // the sun and the point lights.
    StateProbe(int lightIndex, ShaderProgram* program, bool on, std::vector<Seen>* record)
        : Light(program, vec3(1.0f), vec3(0.0f), on), index(lightIndex), seen(record)
    {
    }
    virtual ~StateProbe() = default;
    void update(float) override {}
    void draw(const Camera*, GBuffer*, const Camera*) override
    {
        // Reads the live GL state at the moment of the call. After the passes return, most of it
        // has already been put back.
        seen->push_back({index, integer(GL_CURRENT_PROGRAM), integer(GL_CULL_FACE_MODE),
                         integer(GL_VERTEX_ARRAY_BINDING), integer(GL_DEPTH_FUNC), glIsEnabled(GL_CULL_FACE) == GL_TRUE,
                         glIsEnabled(GL_DEPTH_TEST) == GL_TRUE, glIsEnabled(GL_DEPTH_CLAMP) == GL_TRUE});
    }

private:
    int index;
    std::vector<Seen>* seen;
};

class LightPassesTest : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        Capture quiet;
        registerFromManifest({}, {"ObjectShader", "DirectionalLightShader", "PointLightShader"}, {});
        // The model registry is global and may hold the sphere already, so it is loaded just when
        // absent.
        if (!modelRegistry.models.count("sphere"))
            registerFromManifest({}, {}, {"sphere"});
    }
    void TearDown() override
    {
        // Comes first because it leaves blending on; the line after it then turns blending off for
        // the next test.
        endLightPasses();
        glDisable(GL_BLEND);
        glDisable(GL_CULL_FACE);
        glCullFace(GL_BACK);
        glUseProgram(0);
        glBindVertexArray(0);
    }
};

} // namespace

TEST_F(LightPassesTest, BeginClearsTotalForAdditiveLightAndEndPutsTheFrameStateBack)
{
    GBuffer g(8, 8);
    g.bindForGeometryPass();
    // Values other than zero, so that a total of zero later proves that beginLightPasses cleared
    // it.
    const float marker[4] = {0.2f, 0.4f, 0.8f, 1.0f};
    glDrawBuffer(GL_COLOR_ATTACHMENT4);
    // The 0 is an index into the draw buffers, not an attachment number. The glDrawBuffer call
    // above makes it attachment 4.
    glClearBufferfv(GL_COLOR, 0, marker);
    // Depth test and writes are switched on here so that the pass has something to turn off.
    glEnable(GL_DEPTH_TEST);
    glDepthMask(GL_TRUE);
    glClearColor(0.0f, 0.0f, 0.0f, 0.0f);

    beginLightPasses(g);
    EXPECT_TRUE(glIsEnabled(GL_BLEND)) << "the geometry pass had turned blending off";
    EXPECT_EQ(integer(GL_BLEND_SRC_RGB), GL_ONE);
    EXPECT_EQ(integer(GL_BLEND_DST_RGB), GL_ONE);
    EXPECT_FALSE(glIsEnabled(GL_DEPTH_TEST));
    EXPECT_FALSE(depthWrites());
    EXPECT_EQ(integer(GL_DRAW_FRAMEBUFFER_BINDING), GLint(g.framebuffer));
    EXPECT_EQ(integer(GL_DRAW_BUFFER0), GL_COLOR_ATTACHMENT4);
    float total[4] = {-1.0f, -1.0f, -1.0f, -1.0f};
    // glReadPixels follows the read buffer, which the choice of draw buffer does not affect, so it
    // is set separately.
    glReadBuffer(GL_COLOR_ATTACHMENT4);
    glReadPixels(3, 3, 1, 1, GL_RGBA, GL_FLOAT, total);
    EXPECT_EQ(total[0], 0.0f) << "total starts empty";
    EXPECT_EQ(total[2], 0.0f);

    endLightPasses();
    EXPECT_TRUE(glIsEnabled(GL_BLEND)) << "blending stays on for the picture";
    EXPECT_EQ(integer(GL_BLEND_SRC_RGB), GL_SRC_ALPHA);
    EXPECT_EQ(integer(GL_BLEND_DST_RGB), GL_ONE_MINUS_SRC_ALPHA);
    EXPECT_TRUE(glIsEnabled(GL_DEPTH_TEST));
    EXPECT_TRUE(depthWrites());
    EXPECT_EQ(integer(GL_DRAW_FRAMEBUFFER_BINDING), 0);
    EXPECT_EQ(integer(GL_READ_FRAMEBUFFER_BINDING), 0);
}

TEST_F(LightPassesTest, SunThenPointLightsWithFrontFacesCulledAndTheStateBackAfterTheLast)
{
    const GLint sunProgram = GLint(shaderRegistry.get("DirectionalLightShader")->program);
    const GLint pointProgram = GLint(shaderRegistry.get("PointLightShader")->program);
    const GLint sphere = GLint(modelRegistry.get("sphere")->vao.vao);
    using Seen = StateProbe::Seen;
    struct Case {
        const char* name;
        // Disabled lights still take a place in the list, so {true, false, false} and {true}
        // differ: both draw just the sun.
        std::vector<bool> enabled;     // the sun first
        std::vector<int> drawn;        // the lights drawn, in order
        // With point lights present but all off, nothing resets the program and the sun's stays
        // bound. When they are drawn, or the list holds the sun alone, it ends at 0.
        GLint programAfter;            // what the transparent pass starts from
    } cases[] = {
        {"sun and both point lights", {true, true, true}, {0, 1, 2}, 0},
        {"point lights off", {true, false, false}, {0}, sunProgram},
        {"sun off, point lights on", {false, true, true}, {1, 2}, 0},
        {"a lone sun", {true}, {0}, 0},
    };
    Camera camera(60.0f, 1.0f, 1.0f, 100.0f, Camera::Ordinary, nullptr);
    GBuffer g(8, 8);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<Seen> seen;
        std::vector<StateProbe> probes;
        // Room for every probe up front, so that adding one does not move those before it. Their
        // addresses are taken after the last is in.
        probes.reserve(c.enabled.size());
        for (size_t i = 0; i < c.enabled.size(); ++i)
            probes.emplace_back(int(i), shaderRegistry.get(i == 0 ? "DirectionalLightShader" : "PointLightShader"),
                                c.enabled[i], &seen);
        std::vector<Light*> lights;
        for (StateProbe& p : probes)
            lights.push_back(&p);
        // Each case starts from back-face culling, so GL_FRONT seen by a point light can have been
        // set just by drawPointLights.
        glEnable(GL_CULL_FACE);
        glCullFace(GL_BACK);

        beginLightPasses(g);
        // A disabled sun records nothing: the third case expects just {1, 2}.
        drawSunLight(*lights[0], &camera, &g, nullptr, nullptr);
        // Gets the whole list with the sun in front and must pass over it; otherwise 0 would be
        // recorded twice in the first case.
        drawPointLights(lights, &camera, &g, nullptr);

        std::vector<int> drawn;
        for (const Seen& s : seen) {
            drawn.push_back(s.light);
            if (s.light == 0) {
                EXPECT_EQ(s.program, sunProgram);
                EXPECT_EQ(s.cullFace, GL_BACK);
                EXPECT_FALSE(s.depthTest) << "the sun covers every pixel, the sky's too";
            } else {
                EXPECT_EQ(s.program, pointProgram);
                EXPECT_TRUE(s.culling);
                EXPECT_EQ(s.cullFace, GL_FRONT) << "inside a light's volume the light still reaches";
                EXPECT_EQ(s.vertexArray, sphere);
                // Only surfaces in front of the volume's far side, which may lie past the far plane.
                EXPECT_TRUE(s.depthTest);
                EXPECT_EQ(s.depthFunc, GL_GREATER);
                EXPECT_TRUE(s.depthClamp);
            }
        }
        // Compares order as well as choice, and also catches a case where no light was drawn and
        // the loop above checked nothing.
        EXPECT_EQ(drawn, c.drawn);
        EXPECT_FALSE(glIsEnabled(GL_DEPTH_TEST)) << "the transparent pass starts with the light pass's state";
        EXPECT_EQ(integer(GL_DEPTH_FUNC), GL_LESS);
        EXPECT_FALSE(glIsEnabled(GL_DEPTH_CLAMP));
        EXPECT_EQ(integer(GL_CULL_FACE_MODE), GL_BACK);
        EXPECT_EQ(integer(GL_CURRENT_PROGRAM), c.programAfter);
        EXPECT_EQ(integer(GL_VERTEX_ARRAY_BINDING), 0);
        // Ends the pass within the loop, so that the next case begins from the ordinary frame
        // state.
        endLightPasses();
    }
}
