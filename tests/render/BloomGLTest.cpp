// The bloom: its targets and blur, which glowing objects it draws into the bright image, the
// add pass's own copy of "AddShader", and fires glowing in a lit scene.
#include "anim/Bird.h"
#include "base/Globals.h"
#include "gl/ShaderRegistry.h"
#include "gl/TextureRegistry.h"
#include "render/Bloom.h"
#include "render/LightPasses.h"
#include "scene/BillBoard.h"
#include "scene/ObjectRegistry.h"
#include "tests/render/LitTestScene.h"
#include "tests/scene/BillBoardSupport.h"
#include "tests/support/Capture.h"
#include "tests/support/DemoState.h"
#include "tests/support/Files.h"
#include "tests/support/Readback.h"
#include "tests/support/ShippedAssets.h"
#include "tests/support/TempDir.h"

#include <epoxy/gl.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <set>
#include <string>

namespace {

// Pads the number to three digits, so 7 gives "OrangeFireTexture007". The suite setup registers
// frames under these keys and fire() looks them up, so both go through this function. The longest
// name, for 160, has 20 characters and fits the buffer with its terminator.
std::string fireFrameName(int n)
{
    char text[32];
    std::snprintf(text, sizeof text, "OrangeFireTexture%03d", n);
    return text;
}

// A flock that only records that it was drawn.
class FlockProbe : public Bird {
public:
    // The mode separates a burning flock (1) from a dark one (0) in the test below; the other
    // numbers just satisfy the base class. The set is borrowed, so it must outlive every draw.
    FlockProbe(const std::string& flockName, int mode, std::set<std::string>* drawnNames)
        : Bird(flockName, "BirdParticle", shaderRegistry.get("BirdDrawShader"), 4, 10.0f, 1.0f, false, 1.0f, mode, 0.0f,
               0.1f, 0.8f, 0.8f, 3.0f),
          drawn(drawnNames)
    {
    }
    // Makes no GL call, so the test learns which objects were picked rather than what they look
    // like. A set holds a name once however often it is inserted, so a repeated draw would not
    // show.
    void draw(const Camera*, bool, bool, bool) override { drawn->insert(name); }

private:
    std::set<std::string>* drawn;
};

// A fire that only records that it was drawn.
class FireProbe : public BillBoard {
public:
    // No textures are added, unlike in fire(), because the overridden draw samples none.
    FireProbe(const std::string& fireName, std::set<std::string>* drawnNames)
        : BillBoard(fireName, "BillBoard", vec3(0.0f), 1.5f, 3.0f, shaderRegistry.get("BillBoardShader"), 1, 0.1f,
                    false, 0.1f, 0.8f, 0.8f, 3.0f, vec4(1.0f)),
          drawn(drawnNames)
    {
    }
    void draw(const Camera*, bool, bool, bool) override { drawn->insert(name); }

private:
    std::set<std::string>* drawn;
};

// A fire of the statue as the scene makes it: 161 orange frames.
std::unique_ptr<BillBoard> fire(const std::string& fireName, const vec3& position)
{
    // The count argument is 160, the highest frame index, while the loop below adds 161 textures,
    // 0 to 160.
    auto b = std::make_unique<BillBoard>(fireName, "BillBoard", position, 1.5f, 3.0f,
                                         shaderRegistry.get("BillBoardShader"), 160, 0.1f, false, 0.1f, 0.8f, 0.8f,
                                         3.0f, vec4(1.0f));
    for (int n = 0; n <= 160; ++n)
        b->addTexture(textureRegistry.get(fireFrameName(n)));
    // The frame is picked by hand and update then gets a zero step, so that the flame in the
    // picture tests is the same on every run.
    b->currentFrame = 40.0f;
    b->update(0.0f);
    return b;
}

// The shaders and textures live in global registries and are registered once for the suite. Each
// test then gets a fresh fixture object, and so a fresh camera, with the demo state reset before
// and after it.
class BloomTest : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        registerBillBoardResources();
        // Holds back what loading prints until this function returns.
        Capture quiet;
        std::set<std::string> frames;
        // The bound is inclusive: fire() asks for frame 160 too.
        for (int n = 0; n <= 160; ++n)
            frames.insert(fireFrameName(n));
        registerFromManifest(frames, {"ThresholdShader", "AddShader", "BlurShader", "BirdUpdateShader", "BirdDrawShader"},
                             {});
    }
    void SetUp() override
    {
        // A fatal failure here keeps the test body from running, so a shader that did not build
        // shows up as such and not as a wrong picture.
        ASSERT_TRUE(shaderRegistry.get("ThresholdShader")->valid);
        ASSERT_TRUE(shaderRegistry.get("AddShader")->valid);
        resetDemoState();
    }
    void TearDown() override
    {
        // The flock test ends with matrixMode still on, and the tests fill the object registry, so
        // the state is reset here as well as in SetUp.
        resetDemoState();
        // Program and texture unit belong to the GL context, which outlives the test.
        glUseProgram(0);
        glActiveTexture(GL_TEXTURE0);
    }

    // A depth target standing in for the main G-buffer's.
    static std::unique_ptr<Texture> depthTarget(uint32_t width, uint32_t height)
    {
        // Bloom is given a plain pointer to this texture, so the caller keeps the owner. The tests
        // declare it before the Bloom, which makes it the later of the two to be destroyed.
        return std::make_unique<Texture>(width, height, 5, "depth", "depth", GL_DEPTH_COMPONENT24, GL_DEPTH_COMPONENT,
                                         GL_REPEAT, GL_NEAREST, GL_NEAREST, false);
    }
    static std::unique_ptr<Texture> flatImage(uint32_t width, uint32_t height, const vec4& colour)
    {
        // The cast comes before the multiplication, so the product is formed in size_t and not in
        // 32 bits. The texels are floats, but the texture stores 8 bits a channel: 0.4 becomes
        // 102.
        std::vector<vec4> texels(size_t(width) * height, colour);
        return std::make_unique<Texture>(&texels[0].x, width, height, 4, GL_TEXTURE_2D, "total", "BloomInput",
                                         GL_RGBA8, GL_RGBA, GL_REPEAT, GL_NEAREST, GL_NEAREST, false);
    }
    // Asks GL for the value instead of trusting the fields of Texture. It leaves no 2D texture
    // bound on the active unit.
    static GLint textureParameter(const Texture& t, GLenum name)
    {
        GLint value = 0;
        glBindTexture(GL_TEXTURE_2D, t.id);
        glGetTexParameteriv(GL_TEXTURE_2D, name, &value);
        glBindTexture(GL_TEXTURE_2D, 0);
        return value;
    }

    Camera camera{60.0f, 16.0f / 9.0f, 0.1f, 400.0f, Camera::Ordinary, nullptr};
};

// Ranges from 0 to 765, with alpha left out. The bytes are promoted to int before adding, so 255 +
// 255 + 255 does not wrap. The margins in the tests below are on this scale: 3 is one step in each
// channel.
int brightness(const uint8_t* p) { return p[0] + p[1] + p[2]; }

} // namespace

TEST_F(BloomTest, KeepsFullSizeTargetsOnTheMainDepthAndAThirdSizeBlur)
{
    const auto depth = depthTarget(1920, 1080);
    // Starts after the depth target is made and before the Bloom, so that the messages checked are
    // those of the Bloom's construction.
    Capture capture;
    Bloom bloom(1920, 1080, depth.get());
    EXPECT_EQ(capture.stdout_() + capture.stderr_(), "") << "every attribute and target in place";
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
    EXPECT_EQ(bloom.fbo.width, 1920);
    EXPECT_EQ(bloom.fbo.height, 1080);
    EXPECT_EQ(bloom.fbo.drawBuffers, (std::vector<unsigned int>{GL_COLOR_ATTACHMENT0, GL_COLOR_ATTACHMENT1}));
    EXPECT_EQ(bloom.threshold, 1.5f);
    EXPECT_EQ(bloom.addFactor, 1.5f);
    for (const Texture* t : {bloom.brightTexture.get(), bloom.resultTexture.get()}) {
        EXPECT_EQ(t->width, 1920u);
        EXPECT_EQ(t->height, 1080u);
        EXPECT_EQ(t->unit, 0);
        EXPECT_EQ(t->type, "bloom");
        EXPECT_EQ(t->internalFormat, unsigned(GL_RGB));
        EXPECT_EQ(textureParameter(*t, GL_TEXTURE_MAG_FILTER), GL_LINEAR);
    }
    // The blur reads this image with taps beside each texel. With a repeating wrap, light at the
    // left edge would leak in at the right.
    EXPECT_EQ(textureParameter(*bloom.brightTexture, GL_TEXTURE_WRAP_S), GL_CLAMP_TO_EDGE);
    EXPECT_EQ(textureParameter(*bloom.resultTexture, GL_TEXTURE_WRAP_S), GL_REPEAT);

    ASSERT_TRUE(bloom.blur);
    // A third of each side: 1920 / 3 = 640 and 1080 / 3 = 360.
    EXPECT_EQ(bloom.blur->fbo.width, 640);
    EXPECT_EQ(bloom.blur->fbo.height, 360);
    EXPECT_EQ(bloom.blur->kernelSteps, 2u);
    EXPECT_EQ(bloom.blur->result->name, "bloom");
    EXPECT_EQ(textureParameter(*bloom.blur->result, GL_TEXTURE_WRAP_T), GL_CLAMP_TO_EDGE);

    // Starts at zero, which is no texture's name, so an attachment that was not reported cannot
    // pass the comparisons below.
    GLint attached[3] = {};
    glBindFramebuffer(GL_FRAMEBUFFER, bloom.fbo.framebuffer);
    const GLenum points[3] = {GL_COLOR_ATTACHMENT0, GL_COLOR_ATTACHMENT1, GL_DEPTH_ATTACHMENT};
    for (int i = 0; i < 3; ++i)
        glGetFramebufferAttachmentParameteriv(GL_FRAMEBUFFER, points[i], GL_FRAMEBUFFER_ATTACHMENT_OBJECT_NAME,
                                              &attached[i]);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    EXPECT_EQ(GLuint(attached[0]), bloom.brightTexture->id);
    EXPECT_EQ(GLuint(attached[1]), bloom.resultTexture->id);
    EXPECT_EQ(GLuint(attached[2]), depth->id) << "the main view's depth, not a copy";

    // Here the pointers themselves are equal: the threshold pass uses the registry's record
    // directly, while the add pass shares just the GL program.
    EXPECT_EQ(bloom.thresholdProgram, shaderRegistry.get("ThresholdShader"));
    EXPECT_EQ(bloom.addProgram.program, shaderRegistry.get("AddShader")->program) << "the same GL program";
    EXPECT_NE(&bloom.addProgram, shaderRegistry.get("AddShader")) << "in a record of its own";
    EXPECT_TRUE(bloomEnabled) << "on at start";
}

TEST_F(BloomTest, MissingFacIsReportedOncePerBloomByItsOwnRecord)
{
    const auto depth = depthTarget(48, 48);
    // Bright enough to glow: an image with nothing above the threshold is copied without the add.
    const auto input = flatImage(48, 48, vec4(0.9f));
    Bloom first(48, 48, depth.get());
    Bloom second(48, 48, depth.get());
    // Add programs without a "fac" uniform.
    first.addProgram.program = shaderRegistry.get("ThresholdShader")->program;
    // Swapping the program in the bloom's record leaves the registry's untouched, which the last
    // check of this test relies on.
    second.addProgram.program = shaderRegistry.get("ThresholdShader")->program;
    Capture capture;
    first.apply(*input, camera);
    first.apply(*input, camera);
    // Two applies give one line, because the record stops reporting after its first miss.
    EXPECT_EQ(capture.stdout_(), "Uniform location for fac not found!\n");
    second.apply(*input, camera);
    // The captured text accumulates, so the second line is the one the other bloom added. With a
    // shared record it would be absent.
    EXPECT_EQ(capture.stdout_(), "Uniform location for fac not found!\nUniform location for fac not found!\n");
    EXPECT_TRUE(shaderRegistry.get("AddShader")->reportMissingUniforms) << "the registry's record is untouched";
}

TEST_F(BloomTest, ItsAddRecordFollowsARebuildOfAddShaderWithAReportOfItsOwn)
{
    // A reference to the registry's own record, which rebuild changes in place, so add.program
    // below reads the new program.
    ShaderProgram& add = *shaderRegistry.get("AddShader");
    TempDir edited;
    edited.write("AddShader.vert", readBytes(add.basePath + ".vert"));
    // Writes solid green and declares no "fac", so one edit gives both a colour to recognise and a
    // missing uniform to report.
    edited.write("AddShader.frag", "#version 420 core\nout vec4 color;\nvoid main() { color = vec4(0.0, 1.0, 0.0, 1.0); }\n");
    const auto depth = depthTarget(48, 48);
    const auto input = flatImage(48, 48, vec4(0.9f));  // glowing, so that the add runs
    Bloom bloom(48, 48, depth.get());
    bloom.apply(*input, camera);
    const Image shipped = readTexture(bloom.resultTexture->id);
    // If the shipped shader already gave green here, the check after the rebuild would prove
    // nothing.
    ASSERT_NE(rgbAt(shipped, 24, 24), glm::vec3(0, 255, 0));

    // The registry's program is shared by every later test: back to the shipped files whatever happens.
    struct Revert {
        ShaderProgram& program;
        // A destructor also runs when a failed ASSERT returns early from the test.
        ~Revert() { program.rebuild(); }
    } revert{add};
    ASSERT_EQ(add.rebuild(edited.file("AddShader")).outcome, RebuildResult::Outcome::Rebuilt);
    Capture capture;
    bloom.apply(*input, camera);
    bloom.apply(*input, camera);
    // The test does not touch the bloom's record itself, so the new program can have reached it
    // just through apply.
    EXPECT_EQ(bloom.addProgram.program, add.program);
    EXPECT_EQ(rgbAt(readTexture(bloom.resultTexture->id), 24, 24), glm::vec3(0, 255, 0));
    EXPECT_EQ(capture.stdout_(), "Uniform location for fac not found!\n") << "once, by the bloom's record";

    ASSERT_EQ(add.rebuild().outcome, RebuildResult::Outcome::Rebuilt);
    bloom.apply(*input, camera);
    // A rebuilt program starts with its uniforms at zero, so an exact match also shows that apply
    // sends them again.
    EXPECT_EQ(readTexture(bloom.resultTexture->id).pixels, shipped.pixels);
    // Still the one line from before: with the shipped files back, "fac" is found again.
    EXPECT_EQ(capture.stdout_(), "Uniform location for fac not found!\n");
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
}

TEST_F(BloomTest, DrawsOnlyBurningFlocksAndShownFiresAndNothingInTheMatrixLook)
{
    // One zero texel stands in for each flock's spline texture. The registry is global and keeps
    // them after the test, hence the check for names already there.
    for (const char* spline : {"Burning", "Dark", "Hidden", "Asleep"})
        if (!textureRegistry.textures.count(std::string("Spline_Bird_") + spline + "SplineTexture")) {
            const vec4 texel(0.0f);
            textureRegistry.addDataTexture(&texel.x, std::string("Spline_Bird_") + spline + "SplineTexture", "Spline",
                                           GL_TEXTURE_2D, 1, 1, 0, GL_RGBA16F, GL_RGBA, GL_CLAMP_TO_EDGE, GL_LINEAR,
                                           GL_LINEAR, false);
        }
    std::set<std::string> drawn;
    objectRegistry.add(new FlockProbe("BirdParticle_Burning", 1, &drawn));
    objectRegistry.add(new FlockProbe("BirdParticle_Dark", 0, &drawn));
    objectRegistry.add(new FlockProbe("BirdParticle_Hidden", 1, &drawn));
    objectRegistry.add(new FlockProbe("BirdParticle_Asleep", 1, &drawn));
    objectRegistry.add(new FireProbe("BillBoardFireShown", &drawn));
    objectRegistry.add(new FireProbe("BillBoardFireHidden", &drawn));
    // A billboard that is visible but is no fire by its name, so it must stay out of the bright
    // image.
    objectRegistry.add(new FireProbe("BillBoardLight0", &drawn));
    // Either flag alone has to keep an object out: one flock is switched off by visible, another
    // by active, though both burn.
    objectRegistry.getObject("BirdParticle_Hidden")->visible = false;
    objectRegistry.getObject("BirdParticle_Asleep")->active = false;
    objectRegistry.getObject("BillBoardFireHidden")->visible = false;

    const auto depth = depthTarget(64, 36);
    const auto input = flatImage(64, 36, vec4(0.1f));
    Bloom bloom(64, 36, depth.get());
    camera.update();
    bloom.apply(*input, camera);
    EXPECT_EQ(drawn, (std::set<std::string>{"BirdParticle_Burning", "BillBoardFireShown"}));

    // Emptied between the two frames; otherwise names from the first would hide whether the matrix
    // look drew anything.
    drawn.clear();
    matrixMode = true;
    bloom.apply(*input, camera);
    EXPECT_TRUE(drawn.empty());
}

TEST_F(BloomTest, FiresGlowUnlessSceneGeometryHidesThem)
{
    constexpr int kWidth = 480, kHeight = 270;
    LitTestScene scene(kWidth, kHeight);
    scene.sun->intensity = 0.35f;  // dusk, when the fires burn
    const vec3 shownAt(-10.0f, 13.6f, 6.0f);  // on the statue's raised hands
    auto shown = fire("BillBoardFireThreeBitches0", shownAt);
    auto inside = fire("BillBoardFireThreeBitches1", scene.sphereCentre);  // inside the sphere: hidden
    // Plain pointers stay usable after release() hands the fires to the registry. They are last
    // used in the draw loop, well before the registry is emptied at the end.
    BillBoard* fires[2] = {shown.get(), inside.get()};
    objectRegistry.add(shown.release());

    // The frame's input: the lit scene with its fires drawn over it, as the transparent pass does.
    scene.geometryPass();
    scene.lightPass(nullptr);
    glBindFramebuffer(GL_FRAMEBUFFER, scene.gBuffer.framebuffer);
    glViewport(0, 0, kWidth, kHeight);
    glDrawBuffer(GL_COLOR_ATTACHMENT4);
    glEnable(GL_DEPTH_TEST);
    // The fires are tested against the scene's depth but leave none of their own. The bloom draws
    // them again on this same depth buffer, where a fire could otherwise fail against itself.
    glDepthMask(GL_FALSE);
    ShaderProgram& boards = *shaderRegistry.get("BillBoardShader");
    boards.use();
    // Bound once for both fires, which were made with the same model name, "BillBoard".
    glBindVertexArray(fires[0]->model->vao.vao);
    for (BillBoard* f : fires)
        f->draw(&scene.camera, false, false, false);
    glBindVertexArray(0);
    glUseProgram(0);
    endLightPasses();
    const Texture& total = *scene.gBuffer.textures[GBuffer::Total];
    // Taken before the bloom runs, as the reference for every "brighter than before" check below.
    const Image input = readTexture(total.id);

    objectRegistry.add(inside.release());
    Bloom bloom(kWidth, kHeight, scene.gBuffer.depthTexture.get());
    // Whatever the window held is cleared by the chain.
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    // Red, so that a window the chain forgot to clear would read 255 in the first channel instead
    // of 0.
    glClearColor(1.0f, 0.0f, 0.0f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT);
    // The clear colour is global state too; left red, it would tint later clears that do not set
    // their own.
    glClearColor(0.0f, 0.0f, 0.0f, 0.0f);
    bloom.apply(total, scene.camera);
    const Image bright = readTexture(bloom.brightTexture->id);
    const Image result = readTexture(bloom.resultTexture->id);
    saveTestImage("bloom_input", input);
    saveTestImage("bloom_bright", bright);
    saveTestImage("bloom_blurred", readTexture(bloom.blur->result->id));
    saveTestImage("bloom_result", result);
    // Starts at 9, so a read that fails cannot pass for a cleared window.
    GLubyte window[4] = {9, 9, 9, 9};
    glReadPixels(2, 2, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, window);
    EXPECT_EQ(window[0], 0) << "the window is cleared";

    const auto [fx, fy] = projectToPixel(scene.camera, shownAt, kWidth, kHeight);
    const auto [hx, hy] = projectToPixel(scene.camera, scene.sphereCentre, kWidth, kHeight);
    EXPECT_GT(brightness(bright.at(fx, fy)), 150) << "the shown fire is in the bright image";
    EXPECT_EQ(brightness(bright.at(hx, hy)), 0) << "the sphere hides the fire inside it";
    // A glow around the fire over the dark sky, fading with distance.
    for (int dx : {-8, 8}) {
        EXPECT_GT(brightness(result.at(fx + dx, fy)), brightness(input.at(fx + dx, fy)) + 25) << "near, dx " << dx;
        EXPECT_GT(brightness(result.at(fx + 2 * dx, fy)), brightness(input.at(fx + 2 * dx, fy)) + 5)
            << "farther, dx " << 2 * dx;
        EXPECT_LT(brightness(result.at(fx + 2 * dx, fy)), brightness(result.at(fx + dx, fy)));
    }
    // Far from the fire, dusky ground is as it was.
    const auto [gx, gy] = projectToPixel(scene.camera, vec3(18.0f, 0.0f, -10.0f), kWidth, kHeight);
    // Allows one rounding step in each channel.
    EXPECT_NEAR(brightness(result.at(gx, gy)), brightness(input.at(gx, gy)), 3);

    // In the matrix look the bright image is the threshold of the input alone.
    matrixMode = true;
    bloom.apply(total, scene.camera);
    const Image thresholdOnly = readTexture(bloom.brightTexture->id);
    // Both containers are emptied together, so that no name still leads to an object that is gone.
    // With nothing left to draw, the ordinary look must give the same bright image as the matrix
    // look.
    objectRegistry.objects.clear();
    objectRegistry.byName.clear();
    matrixMode = false;
    bloom.apply(total, scene.camera);
    EXPECT_EQ(thresholdOnly.pixels, readTexture(bloom.brightTexture->id).pixels);
}

TEST_F(BloomTest, AnImageWithNothingAboveTheThresholdComesOutAsItWentIn)
{
    constexpr uint32_t kWidth = 96, kHeight = 54;
    const auto depth = depthTarget(kWidth, kHeight);
    const auto black = flatImage(kWidth, kHeight, vec4(0.0f, 0.0f, 0.0f, 1.0f));
    const auto dim = flatImage(kWidth, kHeight, vec4(0.3f, 0.2f, 0.4f, 1.0f));
    const auto white = flatImage(kWidth, kHeight, vec4(1.0f));
    Bloom bloom(kWidth, kHeight, depth.get());
    camera.update();

    bloom.apply(*black, camera);
    const Image out = readTexture(bloom.resultTexture->id);
    // ASSERT stops at the first bad pixel, so a failure does not print up to 5184 messages.
    for (int y = 0; y < out.height; ++y)
        for (int x = 0; x < out.width; ++x)
            ASSERT_EQ(brightness(out.at(x, y)), 0) << "black stays black, at " << x << ", " << y;

    // After a frame that glowed, nothing of its glow stays behind.
    bloom.apply(*white, camera);
    bloom.apply(*dim, camera);
    EXPECT_EQ(readTexture(bloom.resultTexture->id).pixels, readTexture(dim->id).pixels);
    const Image blurred = readTexture(bloom.blur->result->id);
    // The result alone would not show a stale blur, since a frame without glow skips the add. The
    // blur target is therefore read as well, at its middle.
    EXPECT_EQ(brightness(blurred.at(blurred.width / 2, blurred.height / 2)), 0);
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
}

TEST_F(BloomTest, ASmallBrightSquareGlowsInASymmetricSpotOfTheBlursReach)
{
    // A white 9 x 9 square on black, on the three texels of the third-size blur around (21, 12):
    // the glow spreads six of those texels beyond them, and then as far as the filtering up to
    // full size carries: 3 * 8 - 1 pixels from the centre, and not one farther.
    constexpr uint32_t kWidth = 192, kHeight = 108;
    // Pixel 64 is the middle of blur texel 21 (63 to 65), and row 37 the middle of texel 12 (36 to
    // 38). Four pixels to each side give 60 to 68, which is exactly texels 20 to 22, so no texel
    // is partly lit.
    constexpr int kCx = 64, kCy = 37;  // in GL rows, bottom first
    std::vector<vec4> texels(size_t(kWidth) * kHeight, vec4(0.0f, 0.0f, 0.0f, 1.0f));
    for (int y = kCy - 4; y <= kCy + 4; ++y)
        for (int x = kCx - 4; x <= kCx + 4; ++x)
            texels[size_t(y) * kWidth + x] = vec4(1.0f);
    const auto input = std::make_unique<Texture>(&texels[0].x, kWidth, kHeight, 4, GL_TEXTURE_2D, "total",
                                                 "BloomSquare", GL_RGBA8, GL_RGBA, GL_REPEAT, GL_NEAREST, GL_NEAREST,
                                                 false);
    const auto depth = depthTarget(kWidth, kHeight);
    Bloom bloom(kWidth, kHeight, depth.get());
    camera.update();
    bloom.apply(*input, camera);
    const Image result = readTexture(bloom.resultTexture->id);
    saveTestImage("bloom_square", result);

    // 108 - 1 - 37 = 70: the upload counts rows from the bottom and the image read back from the
    // top.
    const int cy = int(kHeight) - 1 - kCy;  // top row first
    auto along = [&](int d) { return brightness(result.at(kCx + d, cy)); };
    auto down = [&](int d) { return brightness(result.at(kCx, cy + d)); };
    // Starts at 5, the first pixel outside the square, whose half width is 4. From 16 to 23 just
    // the symmetry is checked, as the glow there may round to nothing.
    for (int d = 5; d <= 30; ++d) {
        EXPECT_NEAR(along(d), along(-d), 3) << "symmetric along x at " << d;
        EXPECT_NEAR(down(d), down(-d), 3) << "symmetric along y at " << d;
        EXPECT_NEAR(along(d), down(d), 3) << "as far in y as in x at " << d;
        if (d <= 15) {
            EXPECT_GT(along(d), 10) << "glow beyond the square at " << d;
        } else if (d >= 24) {
            // The last lit texel is 21 + 1 + 6 = 28, centred on pixel 85. Linear filtering carries
            // it to just short of the next centre, pixel 88, which is distance 24. No term can be
            // negative, so a zero sum means four black pixels.
            EXPECT_EQ(along(d) + along(-d) + down(d) + down(-d), 0) << "beyond the reach at " << d;
        }
    }
    EXPECT_GT(along(6), along(12));
    EXPECT_GT(along(12), along(18));
}
