// The frame composition's own render and present on the film's scene: which views are drawn,
// into which target and in what order, what each display mode puts in the window, and the
// mirrored image the lake is given. Probes in the registry and among the lights note every pass
// that reaches them; the real objects stay out of the passes, so that a frame is quick.
#include "app/FrameComposition.h"
#include "base/math/Camera.h"
#include "base/Globals.h"
#include "gl/GBuffer.h"
#include "gl/ShaderProgram.h"
#include "gl/ShaderRegistry.h"
#include "render/Bloom.h"
#include "render/Blur.h"
#include "render/SSAO.h"
#include "render/Scene.h"
#include "render/ShadowMap.h"
#include "scene/BoundingBox.h"
#include "scene/Light.h"
#include "scene/ObjectRegistry.h"
#include "scene/PictureRoom.h"
#include "scene/SceneObject.h"
#include "tests/support/Capture.h"
#include "tests/support/DemoState.h"
#include "tests/support/FakeKeys.h"
#include "tests/support/Readback.h"
#include "tests/support/ShippedAssets.h"

#include <GLFW/glfw3.h>
#include <epoxy/gl.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace {

// Inside the test binary's 256 x 256 window, so that the window shows every blitted pixel.
constexpr int kWidth = 256;
constexpr int kHeight = 144;

// Set up by SetUpTestSuite and null again after TearDownTestSuite. The probes and helpers below
// read it without a check, so they work only while the suite's scene exists.
FrameComposition* composition = nullptr;
// One entry for each probe reached, in draw order, written as "target: name", for example "main:
// opaque". The fixture's render() empties it before each frame.
std::vector<std::string> passes;

// Which target the pass draws into.
std::string drawTarget()
{
    // The target is found by asking GL which framebuffer is bound at the moment of the draw, so a
    // probe reports where its pixels would really go and not which pass claims to be running.
    GLint bound = 0;
    glGetIntegerv(GL_DRAW_FRAMEBUFFER_BINDING, &bound);
    const auto framebuffer = static_cast<uint32_t>(bound);
    if (framebuffer == composition->mainGBuffer->framebuffer)
        return "main";
    if (framebuffer == composition->reflectionGBuffer->framebuffer)
        return "mirror";
    // SetUpTestSuite makes no shadow map, so the pointer is tested before its framebuffer is read.
    if (composition->shadowMap && framebuffer == composition->shadowMap->fbo.framebuffer)
        return "shadow map";
    return framebuffer == 0 ? "window" : "other";
}

// An object drawn by the registry's pass, or (named as a flock) by the transparent pass too.
class PassProbe : public SceneObject {
public:
    // The two trailing nulls and flags matter less here than the name and type: the name ends up
    // in the log, while shader and model are borrowed from the caller.
    PassProbe(const std::string& probeName, const std::string& probeType, ShaderProgram* program, Model* probeModel)
        : SceneObject(probeName, probeType, program, nullptr, 0, 0, 0, 0, probeModel, false, false)
    {
    }
    void update(float) override {}
    // Only logs; no GL draw is issued, so a probe leaves the target's pixels alone.
    void draw(const Camera*, bool, bool, bool) override { passes.push_back(drawTarget() + ": " + name); }
};

// A light added for as long as it lives, after the others; it calls back when the light pass
// reaches it.
class LightWatch : public Light {
public:
    explicit LightWatch(std::function<void(GBuffer*)> onDraw)
        : Light(nullptr, vec3(1.0f), vec3(0.0f), true), reached(std::move(onDraw))
    {
        composition->scene->lights.push_back(this);
    }
    // Removes whatever light is last in the list, not this one by identity. Watches must therefore
    // be destroyed in the reverse order of their creation, with nothing else left behind them in
    // the list, and while the composition is still alive.
    virtual ~LightWatch() { composition->scene->lights.pop_back(); }
    void update(float) override {}
    void draw(const Camera*, GBuffer* gBuffer, const Camera*) override { reached(gBuffer); }

private:
    std::function<void(GBuffer*)> reached;
};

// What a shader's sampler reads: the texture bound on the unit the uniform names.
GLuint sampledTexture(const ShaderProgram& program, const char* sampler)
{
    GLint unit = -1;
    // A sampler uniform holds a texture unit number, not a texture, so two lookups are needed: the
    // uniform gives the unit, then the unit gives the texture bound to it.
    glGetUniformiv(program.program, glGetUniformLocation(program.program, sampler), &unit);
    GLint previous = 0, texture = 0;
    // The 2D binding can be queried only for the active unit. The unit that was active is put back
    // afterwards so that the query does not disturb the frame being drawn.
    glGetIntegerv(GL_ACTIVE_TEXTURE, &previous);
    glActiveTexture(GL_TEXTURE0 + static_cast<GLenum>(unit));
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &texture);
    glActiveTexture(static_cast<GLenum>(previous));
    return static_cast<GLuint>(texture);
}

// Stands in for the lake: notes, when drawn, which image its program samples as the mirror.
class LakeProbe : public SceneObject {
public:
    explicit LakeProbe(ShaderProgram* water)
        : SceneObject("LakeProbe", "Quad", water, nullptr, 0, 0, 0, 0, nullptr, false, false)
    {
    }
    void update(float) override {}
    void draw(const Camera*, bool, bool reflectionMode, bool) override
    {
        // Both lists grow by one entry per draw, so equal indices describe the same draw.
        mirrorImages.push_back(sampledTexture(*shader, "totalTexture"));
        views.push_back(reflectionMode);
    }
    std::vector<GLuint> mirrorImages;
    std::vector<bool> views;
};

// The scene is built once and shared by all tests of the suite. A test may change switches, the
// lake's place and its visibility, which SetUp and TearDown put back; any other change would carry
// over into the tests that follow.
class FrameCompositionTest : public ::testing::Test {
protected:
    // The frame objects as the creation phase makes them, without the soundtrack and the text.
    static void SetUpTestSuite()
    {
        loadShippedAssets();
        Capture quiet;
        resetDemoState();
        composition = new FrameComposition();
        // The two G-buffers come first because the objects made after them hold on to parts of
        // them: the scene takes a plain pointer to the mirrored one, SSAO is given the main one,
        // and the bloom its depth texture.
        composition->mainGBuffer = std::make_unique<GBuffer>(kWidth, kHeight);
        composition->reflectionGBuffer = std::make_unique<GBuffer>(kWidth, kHeight);
        composition->scene = std::make_unique<Scene>(kWidth, kHeight);
        composition->scene->reflectionGBuffer = composition->reflectionGBuffer.get();
        composition->pictureRoom = std::make_unique<PictureRoom>(kWidth, kHeight);
        composition->ssao = std::make_unique<SSAO>(kWidth, kHeight, *composition->mainGBuffer);
        composition->bloom =
            std::make_unique<Bloom>(kWidth, kHeight, composition->mainGBuffer->depthTexture.get());

        // The main camera looks up at the sky, so the mirrored view sees another part of it.
        Camera& mainCamera = *composition->scene->cameras[0];
        mainCamera.target = vec3(0.0f, 20.0f, 0.0f);
        mainCamera.yaw = 0.5f;
        mainCamera.pitch = 0.4f;
        mainCamera.dirty = true;
        for (const auto& camera : composition->scene->cameras)
            if (camera->mode != Camera::Fixed)
                camera->update();

        // Switches off what the registry already holds. This has to come before the probes are
        // added, or they would be switched off with the rest and log nothing.
        for (const auto& o : objectRegistry.objects)
            o->active = false;
        ShaderProgram* objectProgram = shaderRegistry.get("ObjectShader");
        // Looked up only for its shader and model, which the flock probe below is given.
        SceneObject* flock = objectRegistry.getObject("BirdParticle_BirdsNestOut");
        objectRegistry.add(new PassProbe("opaque", "Object", objectProgram, nullptr));
        lake = new LakeProbe(shaderRegistry.get("WaterShader"));
        objectRegistry.add(lake);
        // Reads the main camera's eye and direction, so the camera has to be set up and the lake
        // probe made before this call.
        placeLake(true);
        objectRegistry.add(new PassProbe("BirdParticle_flock", "BirdParticle", flock->shader, flock->model));
        // The entry names both ends of the light pass: the framebuffer it draws into and the
        // G-buffer it is handed. "main: light of main" thus fails to appear if a view is lit from
        // the other view's buffer.
        passLight = new LightWatch([](GBuffer* gBuffer) {
            const std::string lit = gBuffer == composition->mainGBuffer.get()        ? "main"
                                    : gBuffer == composition->reflectionGBuffer.get() ? "mirror"
                                                                                       : "other";
            passes.push_back(drawTarget() + ": light of " + lit);
        });
    }
    // Puts the lake's box 30 units ahead of the main camera, or behind it.
    static void placeLake(bool ahead)
    {
        const Camera& c = *composition->scene->cameras[0];
        const vec3 at = c.eye + c.direction * (ahead ? 30.0f : -30.0f);
        lake->boundingBox = std::make_unique<BoundingBox>(at.x - 1.0f, at.x + 1.0f, at.y - 1.0f, at.y + 1.0f,
                                                          at.z - 1.0f, at.z + 1.0f);
    }
    static void TearDownTestSuite()
    {
        // The light goes first, since its destructor takes itself out of the composition's scene.
        delete passLight;
        delete composition;
        composition = nullptr;
        resetDemoState();
    }
    // The registry keeps the suite's scene: only the switches go back.
    void SetUp() override
    {
        // The reset comes before the two settings below, which the expected pass lists depend on.
        resetDemoSwitches();
        shadowMappingEnabled = true;
        composition->mainGBuffer->ssaoEnabled = false;
    }
    void TearDown() override
    {
        // Runs even when an assertion ends a test early, so a lake moved or hidden by one test is
        // back in view for the next.
        placeLake(true);
        lake->visible = lake->active = true;
        resetDemoSwitches();
        composition->mainGBuffer->ssaoEnabled = false;
    }

    // One rendered frame over a window filled with a colour no pass makes; the passes it ran.
    std::vector<std::string> render()
    {
        // The window is 256 rows high and the composition 144, so the whole window is filled here,
        // including the 112 rows outside the composition's size.
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        glViewport(0, 0, 256, 256);
        glClearColor(1.0f, 0.0f, 1.0f, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT);
        // Puts the clear colour back, so that a clear inside the frame that sets no colour of its
        // own does not spread the fill colour.
        glClearColor(0.0f, 0.0f, 0.0f, 0.0f);
        passes.clear();
        lake->mirrorImages.clear();
        lake->views.clear();
        Capture quiet;
        composition->render(0.04f);
        return passes;
    }

    static Image window() { return readFramebuffer(0, 0, 256, 256); }

    static LightWatch* passLight;
    static LakeProbe* lake;
};

LightWatch* FrameCompositionTest::passLight = nullptr;
LakeProbe* FrameCompositionTest::lake = nullptr;

// The flock comes after the light because the transparent pass runs once the view is lit.
const std::vector<std::string> kMainView = {"main: opaque", "main: light of main", "main: BirdParticle_flock"};

// The full list has eight entries with shadows and six without. The shadow map's part has no light
// entry, as lights are not drawn into it.
std::vector<std::string> allViews(bool shadows)
{
    std::vector<std::string> order;
    if (shadows)
        order = {"shadow map: opaque", "shadow map: BirdParticle_flock"};
    for (const char* pass : {"mirror: opaque", "mirror: light of mirror", "mirror: BirdParticle_flock"})
        order.push_back(pass);
    order.insert(order.end(), kMainView.begin(), kMainView.end());
    return order;
}

// The window's rectangle of the target's size against the target, colour channels only.
void expectWindowShows(const Image& shown, const Image& target, int channels, const std::string& what)
{
    // Images hold their top row first, and the target sits at the bottom of the window. With
    // heights 256 and 144, target row 0 is compared with window row 112 and row 143 with row 255.
    // A difference of 1 in 255 is let through as rounding, and mismatches are counted so that a
    // bad picture gives one failure instead of thousands.
    int differing = 0;
    for (int y = 0; y < target.height; ++y)
        for (int x = 0; x < target.width; ++x)
            for (int c = 0; c < channels; ++c)
                differing +=
                    std::abs(int(shown.at(x, shown.height - target.height + y)[c]) - int(target.at(x, y)[c])) > 1;
    EXPECT_EQ(differing, 0) << what;
}

bool sameImage(const Image& a, const Image& b)
{
    return a.pixels == b.pixels;
}

// True only if every pixel still has render()'s fill colour, read back as 255, 0, 255. A single
// changed pixel makes it false; alpha is ignored.
bool onlyFill(const Image& image)
{
    for (int y = 0; y < image.height; ++y)
        for (int x = 0; x < image.width; ++x)
            if (image.at(x, y)[0] != 255 || image.at(x, y)[1] != 0 || image.at(x, y)[2] != 255)
                return false;
    return true;
}

} // namespace

TEST_F(FrameCompositionTest, EveryDisplayModeRendersTheShadowMirroredAndMainViewsInOrder)
{
    // The list is the same in each mode: the mode decides what is presented, not which views are
    // rendered.
    for (int mode = 0; mode <= 6; ++mode) {
        displayMode = mode;
        EXPECT_EQ(render(), allViews(true)) << "display mode " << mode;
    }
    // The display mode is still 6 from the loop's last turn, so this also covers the shadow map's
    // own mode with shadows off.
    shadowMappingEnabled = false;
    EXPECT_EQ(render(), allViews(false)) << "shadows off";
}

TEST_F(FrameCompositionTest, TheMirroredViewIsDrawnOnlyWhenTheLakeIsInTheMainViewOrGShowsIt)
{
    struct Case {
        const char* what;
        bool lakeAhead, lakeShown, gHeld, mirrored;
    };
    // The last column follows from the others: the mirrored view is expected when the lake is both
    // ahead and shown, or when G is held. Lake behind with G held gives true; lake ahead but
    // hidden gives false.
    const Case cases[] = {
        {"lake ahead", true, true, false, true},
        {"lake behind the camera", false, true, false, false},
        {"lake hidden by the script", true, false, false, false},
        {"lake behind, G held", false, true, true, true},
        {"lake hidden, G held", true, false, true, true},
    };
    FakeKeys keys;
    for (int mode : {display::Picture, display::Diffuse}) {
        displayMode = mode;
        for (const Case& c : cases) {
            placeLake(c.lakeAhead);
            lake->visible = lake->active = c.lakeShown;
            keys.keys = c.gHeld ? std::set<int>{GLFW_KEY_G} : std::set<int>{};
            // The shadow passes are expected in either case; without the mirrored view the list
            // has five entries instead of eight.
            std::vector<std::string> expected = {"shadow map: opaque", "shadow map: BirdParticle_flock"};
            if (c.mirrored)
                expected = allViews(true);
            else
                expected.insert(expected.end(), kMainView.begin(), kMainView.end());
            EXPECT_EQ(render(), expected) << c.what << ", display mode " << mode;
        }
    }
}

TEST_F(FrameCompositionTest, TheMatrixLookRendersNothingButTheMainView)
{
    for (int mode : {0, 1, 6}) {
        displayMode = mode;
        // SetUp has left shadow mapping on and the lake in view, so it is this switch alone that
        // drops the shadow and mirrored passes.
        matrixMode = true;
        EXPECT_EQ(render(), kMainView) << "display mode " << mode;
    }
}

TEST_F(FrameCompositionTest, DisplayModesOneToFourShowTheRawTargetsOfTheMainOrWithGTheMirroredView)
{
    FakeKeys keys;
    // Fills both G-buffers, so that the check below compares two rendered views.
    render();
    ASSERT_FALSE(sameImage(readTexture(composition->mainGBuffer->textures[GBuffer::Diffuse]->id),
                           readTexture(composition->reflectionGBuffer->textures[GBuffer::Diffuse]->id)))
        << "the two views must differ for the test to tell them apart";
    for (bool mirrored : {false, true}) {
        keys.keys = mirrored ? std::set<int>{GLFW_KEY_G} : std::set<int>{};
        const GBuffer& shown = mirrored ? *composition->reflectionGBuffer : *composition->mainGBuffer;
        for (int mode = 1; mode <= 4; ++mode) {
            displayMode = mode;
            render();
            const Image picture = window();
            const std::string what = std::string(mirrored ? "G held, " : "") + "mode " + std::to_string(mode);
            // Mode 1 shows texture 0 and mode 4 texture 3. The texture is read after the frame, so
            // window and target belong to the same render.
            expectWindowShows(picture, readTexture(shown.textures[size_t(mode - 1)]->id), 3, what);
            // Above the target the window was cleared.
            EXPECT_EQ(picture.at(5, 5)[1], 0) << what;
            // Red is the channel that tells a cleared pixel from the fill: the fill has 255 here,
            // whereas its green is 0 as well.
            EXPECT_EQ(picture.at(5, 5)[0], 0) << what;
        }
    }
}

TEST_F(FrameCompositionTest, ModeFiveShowsTheAmbientOcclusionWhichRunsBetweenTheMainGeometryAndItsLights)
{
    displayMode = 5;
    composition->mainGBuffer->ssaoEnabled = true;
    render();
    // Only the red channel is compared, as the occlusion is a single value per pixel.
    expectWindowShows(window(), readTexture(ambientOcclusionTexture->id), 1, "ambient occlusion");

    // A stale target: what the main view's lights see has been made this frame, after its geometry.
    const Texture& ao = *ambientOcclusionTexture;
    const std::vector<float> staleValues(size_t(ao.width) * size_t(ao.height), 0.2f);
    Image stale;
    // Captures the image by reference, because it is filled in only later, inside the loop, before
    // each render.
    const auto aoIsStale = [&] { return sameImage(readTexture(ao.id), stale); };
    std::vector<std::pair<std::string, bool>> seen;
    LightWatch watch([&](GBuffer* gBuffer) {
        seen.emplace_back(gBuffer == composition->mainGBuffer.get() ? "main" : "mirror", aoIsStale());
    });
    for (bool enabled : {true, false}) {
        composition->mainGBuffer->ssaoEnabled = enabled;
        glBindTexture(GL_TEXTURE_2D, ao.id);
        glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
        glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, GLsizei(ao.width), GLsizei(ao.height), GL_RED, GL_FLOAT,
                        staleValues.data());
        glBindTexture(GL_TEXTURE_2D, 0);
        // Read back instead of computed from 0.2, so that the comparison sees the value just as
        // the texture stores it.
        stale = readTexture(ao.id);
        seen.clear();
        render();
        // With occlusion on, the mirrored view's lights still find the old values and the main
        // view's lights find new ones, which places the occlusion pass between the two. With it
        // off, both find the old values. The list also requires exactly one light pass per view,
        // mirrored first.
        const std::vector<std::pair<std::string, bool>> expected = {{"mirror", true}, {"main", !enabled}};
        EXPECT_EQ(seen, expected) << (enabled ? "on" : "off");
    }
}

TEST_F(FrameCompositionTest, ModeZeroPresentsThePictureRoomAfterTheBloomAndModeSixTheShadowMap)
{
    const std::vector<float> zero(size_t(kWidth) * kHeight * 4, 0.0f);
    for (bool bloom : {true, false}) {
        bloomEnabled = bloom;
        // Blackens the bloom's result first, so that any colour found in it after the render was
        // written by that frame and not by an earlier one.
        glBindTexture(GL_TEXTURE_2D, composition->bloom->resultTexture->id);
        glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, kWidth, kHeight, GL_RGBA, GL_FLOAT, zero.data());
        glBindTexture(GL_TEXTURE_2D, 0);
        render();
        const Image result = readTexture(composition->bloom->resultTexture->id);
        // Colour only: an RGB texture reads back with an opaque alpha.
        bool bloomRan = false;
        for (size_t i = 0; i < result.pixels.size(); ++i)
            bloomRan = bloomRan || (i % 4 != 3 && result.pixels[i] != 0);
        EXPECT_EQ(bloomRan, bloom);
        const Image picture = window();
        EXPECT_FALSE(onlyFill(picture)) << "the picture room drew the window";
        displayMode = 1;
        render();
        EXPECT_FALSE(sameImage(window(), picture)) << "the room, not a raw target";
        // The next turn of the loop renders without setting a mode, so the picture mode has to be
        // back by then.
        displayMode = 0;
    }

    displayMode = 6;
    render();
    // The suite's setup makes no shadow map, so one being there now means that rendering created
    // it.
    ASSERT_NE(composition->shadowMap, nullptr);
    EXPECT_FALSE(onlyFill(window())) << "the shadow map's preview covers the window";
}

TEST_F(FrameCompositionTest, TheLakeIsGivenTheMirroredViewsLitImageAndIsLeftOutOfIt)
{
    render();
    // One entry means one draw in the whole frame, and false means it was not in the mirrored
    // view. As an assertion it also guarantees that index 0 exists for the next check.
    ASSERT_EQ(lake->views, std::vector<bool>{false}) << "drawn in the main view only";
    EXPECT_EQ(lake->mirrorImages[0], composition->reflectionGBuffer->textures[GBuffer::Total]->id);
}
