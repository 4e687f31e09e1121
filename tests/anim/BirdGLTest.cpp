#include "anim/Bird.h"
#include "app/Manifest.h"
#include "base/math/Camera.h"
#include "base/Globals.h"
#include "base/Rand.h"
#include "content/splines/BirdSplines.h"
#include "content/splines/SplinePaths.h"
#include "gl/ShaderProgram.h"
#include "gl/ShaderRegistry.h"
#include "gl/TextureArray.h"
#include "gl/TextureRegistry.h"
#include "scene/ObjectRegistry.h"
#include "tests/anim/BirdFixtures.h"
#include "tests/anim/SplineFixtures.h"
#include "tests/support/Capture.h"
#include "tests/support/DemoState.h"
#include "tests/support/FakeKeys.h"
#include "tests/support/MatrixTextureSet.h"
#include "tests/support/OffscreenTarget.h"
#include "tests/support/Readback.h"

#include <GLFW/glfw3.h>
#include <epoxy/gl.h>
#include <glm/geometric.hpp>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstddef>
#include <cstdlib>
#include <memory>

namespace {

// The shipped fire frames, from the build folder's resources.
void registerFireFrames()
{
    for (const TextureRow& r : textureManifest())
        if (r.name.rfind("OrangeFireTexture", 0) == 0 && !textureRegistry.textures.count(r.name))
            textureRegistry.add(r.path, r.name, r.type, r.target, r.unit, r.wrap, r.magFilter, r.minFilter, r.mipmaps,
                                r.srgb);
}

} // namespace

namespace {

class BirdTest : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        registerMatrixTextures();
        Capture quietLoad;
        registerFireFrames();
        registerLineSpline("Spline_Bird_LineSplineTexture", 0.0f);
        registerLineSpline("Spline_Bird_WideSplineTexture", 6.0f);
        Capture quiet;
        if (!shaderRegistry.programs.count("BirdUpdateShader"))
            shaderRegistry.add("shaders/BirdUpdateShader", "BirdUpdateShader", false, false, false, true);
        if (!shaderRegistry.programs.count("BirdDrawShader"))
            shaderRegistry.add("shaders/BirdDrawShader", "BirdDrawShader", true, false, false, false);
    }

    void SetUp() override
    {
        ASSERT_TRUE(shaderRegistry.get("BirdUpdateShader")->valid);
        ASSERT_TRUE(shaderRegistry.get("BirdDrawShader")->valid);
        resetDemoState();
    }
    void TearDown() override { glUseProgram(0); }

    std::unique_ptr<Bird> flock(const std::string& splineName, int count, int birdMode = 0, float startSpread = 5.0f,
                                float curveTime = 25.6f)
    {
        return std::make_unique<Bird>("BirdParticle_" + splineName, "BirdParticle", shaderRegistry.get("BirdDrawShader"),
                                      count, curveTime, startSpread, false, 1.0f, birdMode, 0.0f, 0.1f, 0.8f, 0.8f,
                                      3.0f);
    }

    // A flock of one bird at `at`, flying along +x with its wings at the given phase (the
    // record's w, 1 to 1 + 2 pi): one update makes the capture count, then the record is set.
    // In a flock of `flockSize`, the others not yet on their curve.
    std::unique_ptr<Bird> oneBird(const vec3& at, float phase, int birdMode = 0, int flockSize = 1)
    {
        auto bird = flock("Line", flockSize, birdMode, 0.5f);
        updateAndCount(*bird, 0.1f);
        std::vector<BirdState> record = startRecords(flockSize, 0.5f, 0.0f);
        for (BirdState& other : record)
            other.position.w = 0.0f;
        record[0].position = vec4(at, phase);
        record[0].direction = vec3(1.0f, 0.0f, 0.0f);
        record[0].corridorDirection = vec3(0.5f, 0.0f, 0.0f);
        glBindBuffer(GL_ARRAY_BUFFER, bird->buffers[bird->readIndex]);
        glBufferSubData(GL_ARRAY_BUFFER, 0, GLsizeiptr(record.size() * sizeof(BirdState)), record.data());
        glBindBuffer(GL_ARRAY_BUFFER, 0);
        return bird;
    }

    // The bird drawn over a sky-blue target in the given sunlight (full by default) by a camera
    // `distance` away that looks along yaw and pitch onto it.
    Image drawFrom(Bird& bird, const vec3& at, float yaw, float pitch, float distance, int size,
                   const vec3& sun = vec3(1.0f))
    {
        objectRegistry.sunColor = sun;
        objectRegistry.sunIntensity = 1.0f;
        Camera camera(40.0f, 1.0f, 0.1f, 1000.0f, Camera::Ordinary, nullptr);
        camera.yaw = yaw;
        camera.pitch = pitch;
        camera.update();
        camera.target = at - camera.direction * (distance - 1.0f);
        camera.dirty = true;
        camera.update();
        OffscreenTarget target(size, size);
        target.bindAndClear(kSky[0], kSky[1], kSky[2], 1.0f);
        glEnable(GL_DEPTH_TEST);
        shaderRegistry.get("BirdDrawShader")->use();
        bird.draw(&camera, false, false, false);
        const Image image = target.read();
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        objectRegistry.sunColor = vec3(0.0f);
        objectRegistry.sunIntensity = 0.0f;
        return image;
    }
    // Almost straight down: the flight runs across the picture, the span up and down it.
    Image drawFromAbove(Bird& bird, const vec3& at, float distance, int size)
    {
        return drawFrom(bird, at, 0.0f, -1.5f, distance, size);
    }

    static constexpr float kSky[3] = {0.55f, 0.7f, 0.9f};

    // Pixels that differ from the cleared sky.
    static bool covered(const Image& image, int x, int y)
    {
        const uint8_t* p = image.at(x, y);
        return std::abs(int(p[2]) - int(kSky[2] * 255.0f)) > 12 || std::abs(int(p[0]) - int(kSky[0] * 255.0f)) > 12;
    }

    // Where the bird covers the picture, and how many pixels.
    struct Extent {
        int left = 1 << 20, right = -1, top = 1 << 20, bottom = -1, count = 0;
    };
    static Extent coveredExtent(const Image& image)
    {
        Extent e;
        for (int y = 0; y < image.height; ++y)
            for (int x = 0; x < image.width; ++x)
                if (covered(image, x, y)) {
                    e.left = std::min(e.left, x), e.right = std::max(e.right, x);
                    e.top = std::min(e.top, y), e.bottom = std::max(e.bottom, y);
                    ++e.count;
                }
        return e;
    }

    // The bird at eight phases through one wing beat, seen from above.
    std::vector<Extent> throughTheBeat(const vec3& at, float distance, int size)
    {
        std::vector<Extent> extents;
        for (int k = 0; k < 8; ++k) {
            auto bird = oneBird(at, 1.0f + float(k) * 0.785f);
            extents.push_back(coveredExtent(drawFromAbove(*bird, at, distance, size)));
        }
        return extents;
    }

    // Points the update pass processed, counted by the GL.
    GLuint updateAndCount(Bird& bird, float dt)
    {
        GLuint query = 0, written = 0;
        glGenQueries(1, &query);
        shaderRegistry.get("BirdUpdateShader")->use();
        glBeginQuery(GL_TRANSFORM_FEEDBACK_PRIMITIVES_WRITTEN, query);
        bird.update(dt);
        glEndQuery(GL_TRANSFORM_FEEDBACK_PRIMITIVES_WRITTEN);
        glGetQueryObjectuiv(query, GL_QUERY_RESULT, &written);
        glDeleteQueries(1, &query);
        return written;
    }
};

} // namespace

TEST(BirdStart, RecordsDrawTheirRandomNumbersInTheDesignedOrderAndRanges)
{
    seedDemoRand(77);
    std::vector<int> draws;
    for (int i = 0; i < 10; ++i)
        draws.push_back(demoRand());
    seedDemoRand(77);
    const std::vector<BirdState> records = startRecords(2, 7.0f, 1.5f);
    auto r = [&](int i) { return float(draws[size_t(i)]) / 32767.0f; };
    EXPECT_FLOAT_EQ(records[0].timeCurrent, -7.0f + r(0) * 6.9f);
    EXPECT_FLOAT_EQ(records[0].wingPosition, 9.1f + r(1) * 1.8f);
    EXPECT_FLOAT_EQ(records[0].corridorDirection.z, r(2) * 1.5f);
    EXPECT_FLOAT_EQ(records[0].corridorDirection.y, r(3) * 6.2831853f);
    EXPECT_FLOAT_EQ(records[0].corridorDirection.x, 0.01f + r(4) * 0.99f);
    EXPECT_FLOAT_EQ(records[1].timeCurrent, -7.0f + r(5) * 6.9f);

    for (const BirdState& b : startRecords(5000, 10.0f, 1.5f)) {
        ASSERT_GE(b.timeCurrent, -10.0f);
        ASSERT_LE(b.timeCurrent, -0.1f);
        ASSERT_GE(b.wingPosition, 9.1f);
        ASSERT_LE(b.wingPosition, 10.9f);
        ASSERT_GE(b.corridorDirection.x, 0.01f);
        ASSERT_LE(b.corridorDirection.z, 1.5f);
        ASSERT_EQ(b.position, vec4(0.0f));
    }
}

// Every step processes the flock's count of records, also when they were put back from a copy
// (a snapshot) into a flock whose transform feedback never captured them.
TEST_F(BirdTest, EveryUpdateProcessesTheFlocksCountOfRecords)
{
    auto bird = flock("Line", 300);
    EXPECT_EQ(updateAndCount(*bird, 0.1f), 300u);
    EXPECT_FALSE(bird->firstPass);
    EXPECT_EQ(bird->readIndex, 1);
    EXPECT_EQ(updateAndCount(*bird, 0.1f), 300u);
    EXPECT_EQ(bird->readIndex, 0);
    EXPECT_EQ(bird->writeIndex, 1);

    auto restored = flock("Line", 300);
    restored->firstPass = false;
    std::vector<BirdState> records(300);
    glBindBuffer(GL_ARRAY_BUFFER, bird->recordBuffer());
    glGetBufferSubData(GL_ARRAY_BUFFER, 0, GLsizeiptr(records.size() * sizeof(BirdState)), records.data());
    glBindBuffer(GL_ARRAY_BUFFER, restored->recordBuffer());
    glBufferSubData(GL_ARRAY_BUFFER, 0, GLsizeiptr(records.size() * sizeof(BirdState)), records.data());
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    EXPECT_EQ(updateAndCount(*restored, 0.1f), 300u);
    EXPECT_EQ(restored->readPositions(), (updateAndCount(*bird, 0.1f), bird->readPositions()))
        << "the same records step to the same records";
}

TEST_F(BirdTest, FireCountersRunThroughTheFramesAndWrapToZero)
{
    auto bird = flock("Line", 10, 1);
    for (int k = 0; k < 10; ++k)
        EXPECT_EQ(bird->fireFrames[k], 16.0f * k);
    bird->fireFrames[9] = 159.5f;
    bird->fireFrames[3] = 37.0f;
    updateAndCount(*bird, 0.01f);
    EXPECT_EQ(bird->fireFrames[9], 0.0f);
    EXPECT_FLOAT_EQ(bird->fireFrames[3], 38.0f);
    auto still = flock("Line", 10, 1);
    updateAndCount(*still, 0.0f);
    EXPECT_EQ(still->fireFrames[0], 0.0f) << "a counter at 0 stays 0";
    EXPECT_EQ(still->fireFrames[1], 16.0f);
    EXPECT_EQ(bird->textures.size(), 162u);
    EXPECT_EQ(flock("Line", 3, 0)->textures.size(), 1u);
}

TEST_F(BirdTest, DrawPointsEachCounterAtItsFireFrameInTheSharedArrayAndCountsItsBirds)
{
    auto bird = flock("Line", 10, 1);
    bird->fireFrames[4] = 37.9f;
    Camera camera(60.0f, 1.0f, 0.5f, 500.0f, Camera::Ordinary, nullptr);
    camera.update();
    ShaderProgram& draw = *shaderRegistry.get("BirdDrawShader");
    draw.use();
    Capture quiet;
    drawCounts = {};
    bird->draw(&camera, false, false, false);
    EXPECT_EQ(drawCounts.birds, 10u) << "the draw sends the flock to the geometry stage";
    ASSERT_TRUE(bird->fireFrameArray);
    EXPECT_EQ(flock("Line", 3, 1)->fireFrameArray, bird->fireFrameArray) << "burning flocks share one array";
    EXPECT_FALSE(flock("Line", 3, 0)->fireFrameArray);

    GLint bound = 0, sampler = -1;
    GLuint layer = 0;
    glActiveTexture(GL_TEXTURE10);
    glGetIntegerv(GL_TEXTURE_BINDING_2D_ARRAY, &bound);
    glActiveTexture(GL_TEXTURE0);
    EXPECT_EQ(GLuint(bound), bird->fireFrameArray->texture.id);
    glGetUniformiv(draw.program, glGetUniformLocation(draw.program, "fireFrames"), &sampler);
    EXPECT_EQ(sampler, 10);
    glGetUniformuiv(draw.program, glGetUniformLocation(draw.program, "fireLayer[4]"), &layer);
    EXPECT_EQ(layer, 37u);

    // The layer holds that frame's texels exactly, so the flame reads what it read from the frame.
    const TextureArray& frames = *bird->fireFrameArray;
    ASSERT_EQ(frames.layerCount, 161u);
    std::vector<unsigned char> all(size_t(frames.width) * frames.height * 4 * frames.layerCount);
    std::vector<unsigned char> one(size_t(frames.width) * frames.height * 4);
    glBindTexture(GL_TEXTURE_2D_ARRAY, frames.texture.id);
    glGetTexImage(GL_TEXTURE_2D_ARRAY, 0, GL_RGBA, GL_UNSIGNED_BYTE, all.data());
    glBindTexture(GL_TEXTURE_2D_ARRAY, 0);
    glBindTexture(GL_TEXTURE_2D, textureRegistry.get("OrangeFireTexture037")->id);
    glGetTexImage(GL_TEXTURE_2D, 0, GL_RGBA, GL_UNSIGNED_BYTE, one.data());
    glBindTexture(GL_TEXTURE_2D, 0);
    EXPECT_TRUE(std::equal(one.begin(), one.end(), all.begin() + std::ptrdiff_t(37 * one.size())));
    EXPECT_FALSE(std::equal(one.begin(), one.end(), all.begin() + std::ptrdiff_t(38 * one.size())));

    bird->update(0.04f);
    EXPECT_EQ(drawCounts.birds, 10u) << "the update sends none";
}

TEST_F(BirdTest, HoldingBFreezesTheBirdsButStillSendsTheStep)
{
    FakeKeys keys;
    auto bird = flock("Line", 50, 0, 0.5f);
    updateAndCount(*bird, 2.0f);
    const std::vector<vec4> before = bird->readPositions();
    keys.keys = {GLFW_KEY_B};
    updateAndCount(*bird, 0.75f);
    ShaderProgram& update = *shaderRegistry.get("BirdUpdateShader");
    GLuint run = 7;
    float timeDiff = 0.0f;
    glGetUniformuiv(update.program, glGetUniformLocation(update.program, "run"), &run);
    glGetUniformfv(update.program, glGetUniformLocation(update.program, "timeDiff"), &timeDiff);
    EXPECT_EQ(run, 0u);
    EXPECT_EQ(timeDiff, 0.75f);
    EXPECT_EQ(bird->readPositions(), before);
}

TEST_F(BirdTest, BirdsFlyTheirSplineFromStaggeredStarts)
{
    seedDemoRand(1234);
    const std::vector<BirdState> start = startRecords(64, 5.0f, 0.0f);
    seedDemoRand(1234);
    auto bird = flock("Line", 64, 0, 5.0f, 25.6f);

    updateAndCount(*bird, 0.05f);
    std::vector<vec4> positions = bird->readPositions();
    ASSERT_EQ(positions.size(), 64u);
    for (const vec4& p : positions)
        EXPECT_EQ(p.w, 0.0f) << "no bird is on the curve before its start time";

    updateAndCount(*bird, 6.0f);  // every bird has started by now
    positions = bird->readPositions();
    for (size_t i = 0; i < positions.size(); ++i) {
        const float t = start[i].timeCurrent + 6.05f;
        // Along x at 10 units per second (256 samples in 25.6 s), on the line, flying.
        EXPECT_NEAR(positions[i].x, t / 25.6f * 255.0f, 0.6f) << "bird " << i;
        EXPECT_NEAR(positions[i].y, kSplineY, 1e-3f);
        EXPECT_GT(positions[i].w, 0.0f);
    }
}

TEST_F(BirdTest, AFlockThatFliesInIsUnderWayBeforeItsStartAndFliesOnIntoItsCurve)
{
    // A corridor 6 wide; the line spline runs along x at 10 units per second from x = 0.
    seedDemoRand(4321);
    const std::vector<BirdState> start = startRecords(64, 5.0f, 0.0f);
    seedDemoRand(4321);
    auto bird = flock("Wide", 64, 0, 5.0f, 25.6f);
    bird->fliesIn = true;

    float elapsed = 0.05f;
    updateAndCount(*bird, elapsed);
    std::vector<vec4> before = bird->readPositions();
    for (size_t i = 0; i < before.size(); ++i) {
        const float t = start[i].timeCurrent + elapsed;
        ASSERT_LT(t, 0.0f);
        EXPECT_GT(before[i].w, 0.0f) << "bird " << i << " is flying, and drawn, before its start";
        EXPECT_NEAR(before[i].x, 10.0f * t, 0.6f) << "bird " << i << " on its way in along the curve's start";
    }

    // Frame by frame across every bird's start: each moves on at about the curve's pace.
    const float frame = 1.0f / 24.0f;
    float largest = 0.0f, smallest = 1e9f;
    while (elapsed < 5.5f) {
        updateAndCount(*bird, frame);
        elapsed += frame;
        const std::vector<vec4> after = bird->readPositions();
        for (size_t i = 0; i < after.size(); ++i) {
            const float moved = glm::distance(vec3(after[i]), vec3(before[i]));
            largest = std::max(largest, moved), smallest = std::min(smallest, moved);
        }
        before = after;
    }
    const float pace = 10.0f * frame;
    EXPECT_LT(largest, 1.6f * pace) << "no bird jumps on its way into the curve";
    EXPECT_GT(smallest, 0.5f * pace) << "no bird waits";
    for (size_t i = 0; i < before.size(); ++i)
        EXPECT_NEAR(before[i].x, 10.0f * (start[i].timeCurrent + elapsed), 0.6f) << "bird " << i << " on its curve";
}

TEST_F(BirdTest, AFlockAlongItsSplineLooksLikeBirds)
{
    auto plain = flock("Wide", 400, 0, 8.0f, 25.6f);
    auto burning = flock("Wide", 60, 1, 8.0f, 25.6f);
    for (int i = 0; i < 6; ++i) {
        updateAndCount(*plain, 2.0f);
        updateAndCount(*burning, 2.0f);
    }
    Camera camera(50.0f, 2.0f, 0.5f, 500.0f, Camera::Ordinary, nullptr);
    camera.yaw = 0.0f;
    camera.pitch = -0.05f;
    camera.target = vec3(90.0f, 12.0f, -20.0f);
    camera.update();

    OffscreenTarget target(512, 256);
    for (int frame = 0; frame < 3; ++frame) {
        target.bindAndClear(0.62f, 0.74f, 0.9f, 1.0f);
        glEnable(GL_DEPTH_TEST);
        shaderRegistry.get("BirdDrawShader")->use();
        Capture quiet;
        plain->draw(&camera, false, false, false);
        burning->draw(&camera, false, false, false);
        const Image image = target.read();
        saveTestImage("flock_frame" + std::to_string(frame), image);
        int dark = 0, orange = 0;
        for (int y = 0; y < image.height; ++y)
            for (int x = 0; x < image.width; ++x) {
                const uint8_t* p = image.at(x, y);
                dark += p[0] < 60 && p[1] < 60 && p[2] < 60;
                orange += p[0] > 200 && p[1] > 60 && p[1] < 200 && p[2] < 90;
            }
        EXPECT_GT(dark, 200) << "dark bird silhouettes";
        EXPECT_GT(orange, 20) << "burning birds";
        updateAndCount(*plain, 0.05f);
        updateAndCount(*burning, 0.05f);
    }
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
}

TEST_F(BirdTest, AFlockOfHundredsOfThousandsDrawsASixteenthOfItsFarBirdsButAllTheirShadows)
{
    // The same line of birds seen from 400 units off, by a flock just under and one at the size
    // where birds overlap many times over on screen.
    auto ordinary = flock("Line", 99999, 0, 5.0f, 25.6f);
    auto crowded = flock("Line", 100000, 0, 5.0f, 25.6f);
    updateAndCount(*ordinary, 30.0f);  // every bird on the line
    updateAndCount(*crowded, 30.0f);
    Camera camera(50.0f, 2.0f, 0.5f, 1000.0f, Camera::Ordinary, nullptr);
    camera.yaw = 0.0f;
    camera.pitch = 0.0f;
    camera.target = vec3(128.0f, kSplineY, -400.0f);
    camera.update();

    OffscreenTarget target(256, 128);
    const auto generated = [&](Bird& bird, bool shadowMode) {
        target.bindAndClear(0.0f, 0.0f, 0.0f, 1.0f);
        GLuint query = 0, primitives = 0;
        glGenQueries(1, &query);
        shaderRegistry.get("BirdDrawShader")->use();
        glBeginQuery(GL_PRIMITIVES_GENERATED, query);
        bird.draw(&camera, false, false, shadowMode);
        glEndQuery(GL_PRIMITIVES_GENERATED);
        glGetQueryObjectuiv(query, GL_QUERY_RESULT, &primitives);
        glDeleteQueries(1, &query);
        return double(primitives);
    };
    const double all = generated(*ordinary, false);
    EXPECT_GT(all, 0.0);
    const double thinned = generated(*crowded, false);
    EXPECT_GT(thinned, all / 20.0);
    EXPECT_LT(thinned, all / 12.0);
    EXPECT_NEAR(generated(*crowded, true), all, all * 0.001) << "the shadow view draws every bird";
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
}

namespace {

// How far the farthest bird is from a line spline (the birds' offsets lie across it).
float farthestFromLine(const Bird& bird)
{
    float farthest = 0.0f;
    for (const vec4& p : bird.readPositions())
        farthest = std::max(farthest, std::hypot(p.y - kSplineY, p.z));
    return farthest;
}

} // namespace

TEST_F(BirdTest, BirdsGlideIntoTheHullAndOutOfItOverAboutASecond)
{
    // Every bird on the curve after the first update and far from its end for the whole test.
    auto bird = flock("Wide", 200, 0, 1.0f, 25.6f);
    updateAndCount(*bird, 1.5f);
    const float frame = 1.0f / 60.0f;
    // The largest distance any bird moves in one frame, over the next frames.
    const auto largestMove = [&](int frames) {
        float largest = 0.0f;
        std::vector<vec4> before = bird->readPositions();
        for (int k = 0; k < frames; ++k) {
            updateAndCount(*bird, frame);
            const std::vector<vec4> after = bird->readPositions();
            for (size_t i = 0; i < after.size(); ++i)
                largest = std::max(largest, glm::length(vec3(after[i]) - vec3(before[i])));
            before = after;
        }
        return largest;
    };
    const float hullRadius = 0.35f * 6.0f;  // the widest hull round a corridor 6 wide
    const float flying = largestMove(10);
    ASSERT_GT(farthestFromLine(*bird), hullRadius + 2.0f) << "the corridor is wider than the hull";

    // A jump to the hull would move birds by several units in one frame.
    bird->hullMode = true;
    EXPECT_LT(largestMove(30), 3.0f * flying) << "closing";
    EXPECT_GT(farthestFromLine(*bird), hullRadius + 0.5f) << "still closing after half a second";
    largestMove(33);
    EXPECT_LT(farthestFromLine(*bird), hullRadius + 0.01f) << "closed after a second";

    bird->hullMode = false;
    EXPECT_LT(largestMove(63), 3.0f * flying) << "opening";
    EXPECT_GT(farthestFromLine(*bird), hullRadius + 2.0f) << "back in the corridor";
}

TEST_F(BirdTest, TheMatrixFlockBreaksUpFromTheMomentItsModeChanges)
{
    // Film times before and long after the moment the film first switches the flock.
    for (const float switchedAt : {100.0f, 240.0f}) {
        auto bird = flock("Line", 100, 0, 1.0f, 25.6f);
        objectRegistry.totalTime = switchedAt - 1.5f;
        updateAndCount(*bird, 1.5f);
        ASSERT_LT(farthestFromLine(*bird), 0.01f) << "a corridor of width 0: every bird on the line";

        objectRegistry.totalTime = switchedAt;
        bird->birdMode = 3;
        updateAndCount(*bird, 0.01f);
        EXPECT_LT(farthestFromLine(*bird), 0.05f) << "whole at the switch at " << switchedAt;
        objectRegistry.totalTime = switchedAt + 2.0f;
        updateAndCount(*bird, 0.01f);
        EXPECT_GT(farthestFromLine(*bird), 3.0f) << "broken apart two seconds after the switch at " << switchedAt;
    }
}

TEST_F(BirdTest, ABirdOfAFlockFlyingApartFadesOutNearTheCameraInsteadOfFlashingPast)
{
    // The flock was switched into flying apart at film time 0; a bird 2 units before the camera.
    const vec3 at(40.0f, 30.0f, 0.0f);
    auto bird = oneBird(at, 1.0f, 3);
    bird->birdModeChangedAt = 0.0f;
    objectRegistry.totalTime = 0.0f;
    EXPECT_GT(coveredExtent(drawFromAbove(*bird, at, 2.0f, 128)).count, 200) << "whole at the switch";

    // Ten seconds on its birds cross tens of units a second: that near it is not drawn, while
    // one 30 units off still is.
    objectRegistry.totalTime = 10.0f;
    EXPECT_EQ(coveredExtent(drawFromAbove(*bird, at, 2.0f, 128)).count, 0) << "near, flying apart fast";
    EXPECT_GT(coveredExtent(drawFromAbove(*bird, at, 30.0f, 128)).count, 0) << "farther off";
}

TEST_F(BirdTest, ANearBirdShowsABodyWingsAndATailLitByTheSun)
{
    // Wings level (phase 1: no beat), seen from above, 5 units away: about 90 pixels of span.
    const vec3 at(40.0f, 30.0f, 0.0f);
    auto bird = oneBird(at, 1.0f);
    const Image image = drawFromAbove(*bird, at, 1.3f, 192);
    saveTestImage("bird_near_above", image);

    // Columns run along the flight, rows across it; per column the covered rows.
    int coveredCount = 0, left = image.width, right = -1, top = image.height, bottom = -1;
    std::vector<int> rowsPerColumn(size_t(image.width), 0);
    long red = 0, green = 0, blue = 0;
    int darkest = 255;
    for (int y = 0; y < image.height; ++y)
        for (int x = 0; x < image.width; ++x)
            if (covered(image, x, y)) {
                const uint8_t* p = image.at(x, y);
                ++coveredCount;
                ++rowsPerColumn[size_t(x)];
                left = std::min(left, x), right = std::max(right, x);
                top = std::min(top, y), bottom = std::max(bottom, y);
                red += p[0], green += p[1], blue += p[2];
                darkest = std::min(darkest, std::max({int(p[0]), int(p[1]), int(p[2])}));
            }
    ASSERT_GT(coveredCount, 400) << "a near bird fills an area, not a line";
    const int span = bottom - top + 1, length = right - left + 1;
    EXPECT_GT(span, 70);
    EXPECT_GT(span, length * 1.2) << "wider across its wings than long";
    EXPECT_LT(coveredCount, span * length / 2) << "a bird's outline, not a filled box";

    // Lit grey-brown feathers: never black, red over green over blue, still dark against the sky.
    EXPECT_GT(darkest, 20) << "no pixel of the bird is black";
    EXPECT_GT(red, green);
    EXPECT_GT(green, blue);
    EXPECT_LT(red / coveredCount, 140);

    // Along the flight the body runs past the wings: the head ahead of their leading edge, the
    // fanned tail behind their trailing edge and wider than the neck.
    const int middle = (top + bottom) / 2;
    const auto extentOfRow = [&](int y, int& first, int& last) {
        first = image.width, last = -1;
        for (int x = 0; x < image.width; ++x)
            if (covered(image, x, y))
                first = std::min(first, x), last = std::max(last, x);
    };
    int bodyFirst = 0, bodyLast = 0, wingFirst = 0, wingLast = 0;
    extentOfRow(middle, bodyFirst, bodyLast);
    extentOfRow(top + span / 4, wingFirst, wingLast);
    ASSERT_LE(wingFirst, wingLast) << "the wing at half its length";
    // The camera's right is the world's -x: the bird flies to the left of the picture.
    EXPECT_GT(wingFirst - bodyFirst, 8) << "the head ahead of the wing";
    EXPECT_GT(bodyLast - wingLast, 8) << "the tail behind the wing";
    EXPECT_GT(rowsPerColumn[size_t(right - 2)], 2 * rowsPerColumn[size_t(left + 2)]) << "a fanned tail, a pointed head";
}

TEST_F(BirdTest, ANearBirdSeenFromBelowAtDawnKeepsTheColourOfItsBackByDay)
{
    // The film's light at 50 s (afternoon) and at 192 s (dawn, the sun still bluish).
    const vec3 afternoon(0.935f, 0.844f, 0.631f), dawn(0.618f, 0.618f, 0.797f);
    const vec3 at(40.0f, 30.0f, 0.0f);
    const auto meanColour = [&](const Image& image) {
        vec3 sum(0.0f);
        int n = 0;
        for (int y = 0; y < image.height; ++y)
            for (int x = 0; x < image.width; ++x)
                if (covered(image, x, y)) {
                    const uint8_t* p = image.at(x, y);
                    sum += vec3(p[0], p[1], p[2]), ++n;
                }
        return n > 100 ? sum / float(n) : vec3(-1.0f);
    };
    auto bird = oneBird(at, 1.0f);
    const vec3 back = meanColour(drawFrom(*bird, at, 0.0f, -1.5f, 3.0f, 128, afternoon));
    const Image below = drawFrom(*bird, at, 0.0f, 1.5f, 3.0f, 128, dawn);
    saveTestImage("bird_near_below_dawn", below);
    const vec3 belly = meanColour(below);
    ASSERT_GT(back.r, 0.0f);
    ASSERT_GT(belly.r, 0.0f);
    EXPECT_GT(belly.r, 0.7f * back.r) << "grey-brown against the bright sky, not black";
    EXPECT_GT(belly.r, belly.b) << "still brown";
    EXPECT_LT(belly.r, 1.3f * back.r) << "and still a dark bird";
}

TEST_F(BirdTest, TheWingsBeatAndBendAtTheWrist)
{
    // Seen from above, a raised or lowered wing is foreshortened: the span shrinks and grows
    // again through the beat.
    const vec3 at(40.0f, 30.0f, 0.0f);
    std::vector<int> spans;
    for (const Extent& e : throughTheBeat(at, 3.0f, 192))
        spans.push_back(e.bottom - e.top + 1);
    const int widest = *std::max_element(spans.begin(), spans.end());
    EXPECT_LT(*std::min_element(spans.begin(), spans.end()), widest * 0.85) << "the wings beat";

    // Seen head-on as the arms pass level (phase 1), the hands still trail below them.
    auto bird = oneBird(at, 1.0f);
    const Image front = drawFrom(*bird, at, -1.5707963f, 0.0f, 3.0f, 192);
    saveTestImage("bird_near_front", front);
    const int left = coveredExtent(front).left, right = coveredExtent(front).right;
    ASSERT_GT(right - left, 40);
    const auto highestRow = [&](int x) {
        for (int y = 0; y < front.height; ++y)
            if (covered(front, x, y))
                return y;
        return -1;
    };
    const int halfSpan = (right - left) / 2;
    for (int x : {left + 1, right - 1}) {
        const int arm = highestRow((left + right) / 2 + (x < (left + right) / 2 ? -1 : 1) * halfSpan / 3);
        ASSERT_GE(arm, 0);
        EXPECT_GT(highestRow(x), arm + halfSpan / 8) << "the wing bends down at the wrist, column " << x;
    }
}

TEST_F(BirdTest, AFarBirdIsASmallDotThatFlickersWithItsWings)
{
    // 400 units off the bird's whole shape would fall between pixels: it stays a dot of a few
    // pixels in every phase, whose size changes with the beat.
    const vec3 at(40.0f, 30.0f, 0.0f);
    std::vector<int> sizes;
    for (const Extent& e : throughTheBeat(at, 400.0f, 512))
        sizes.push_back(e.count);
    for (int count : sizes) {
        EXPECT_GE(count, 1) << "never gone between the pixels";
        EXPECT_LE(count, 16) << "a dot, not a shape";
    }
    EXPECT_GT(*std::max_element(sizes.begin(), sizes.end()), *std::min_element(sizes.begin(), sizes.end()));
}

TEST_F(BirdTest, ANearBurningBirdsFlameAddsOnlyItsOwnTwoTriangles)
{
    // Strips that are not ended run on into the next one: the body's last strip joined to the
    // flame's would draw slivers of flame between them.
    const vec3 at(40.0f, 30.0f, 0.0f);
    const auto primitivesDrawn = [&](int birdMode) {
        auto bird = oneBird(at, 1.0f, birdMode);
        GLuint query = 0, generated = 0;
        glGenQueries(1, &query);
        glBeginQuery(GL_PRIMITIVES_GENERATED, query);
        drawFrom(*bird, at, 0.4f, -0.3f, 1.3f, 192);
        glEndQuery(GL_PRIMITIVES_GENERATED);
        glGetQueryObjectuiv(query, GL_QUERY_RESULT, &generated);
        glDeleteQueries(1, &query);
        return generated;
    };
    const GLuint plain = primitivesDrawn(0);
    ASSERT_GT(plain, 4u) << "near enough for the whole silhouette";
    EXPECT_EQ(primitivesDrawn(1), plain + 2u);
}

TEST_F(BirdTest, ALoneBurningBirdCarriesALargeFlameAndOneOfAThousandASmallOne)
{
    // The night's few burning birds are followed one by one; in the climax's flocks the dark
    // between small birds keeps their flames apart.
    const vec3 at(40.0f, 30.0f, 0.0f);
    const auto extent = [&](int flockSize) {
        auto bird = oneBird(at, 1.0f, 1, flockSize);
        return coveredExtent(drawFrom(*bird, at, 0.4f, -0.3f, 12.0f, 192));
    };
    const Extent lone = extent(25);
    const Extent ofAThousand = extent(1500);
    ASSERT_GT(ofAThousand.count, 0);
    EXPECT_GT(lone.right - lone.left, 2 * (ofAThousand.right - ofAThousand.left));
    EXPECT_GT(lone.bottom - lone.top, 2 * (ofAThousand.bottom - ofAThousand.top));
}

TEST_F(BirdTest, BurningBirdsSetOffFromWithinTheirFlameAndOpenOutIntoTheirCorridor)
{
    // A corridor 6 units wide round the curve's start, where a burning flock's fire is.
    seedDemoRand(77);
    const std::vector<BirdState> start = startRecords(200, 3.0f, 0.0f);
    seedDemoRand(77);
    auto bird = flock("Wide", 200, 1, 3.0f, 25.6f);
    const float step = 1.0f / 120.0f;
    std::vector<bool> seen(start.size(), false);
    float elapsed = 0.0f;
    int opened = 0;
    for (int k = 0; k < 4 * 120; ++k) {
        updateAndCount(*bird, step);
        elapsed += step;
        const std::vector<vec4> positions = bird->readPositions();
        for (size_t i = 0; i < positions.size(); ++i) {
            if (positions[i].w == 0.0f)
                continue;
            const float fromCurve = std::hypot(positions[i].y - kSplineY, positions[i].z);
            if (!seen[i]) {
                seen[i] = true;
                EXPECT_LT(fromCurve, 0.6f) << "bird " << i << " starts within its flame";
            }
            // A second on, each bird keeps its own place in the corridor.
            if (k == 4 * 120 - 1 && start[i].timeCurrent + elapsed > 1.0f) {
                EXPECT_NEAR(fromCurve, start[i].corridorDirection.x * 6.0f, 0.02f) << "bird " << i;
                ++opened;
            }
        }
    }
    EXPECT_EQ(opened, 200) << "every bird has flown for more than a second";
}

TEST_F(BirdTest, NightBirdsGoUnderTheWaterWithTheirLightsBeforeTheyVanish)
{
    // The shipped path of the burning birds that dive into the lake at night, flown by a flock
    // made as the scene makes it: 25 birds, 30 s along the path, setting off over 10 s.
    {
        Capture quiet;
        registerMarkerAssets();
    }
    SplineWorkspace workspace;
    std::unique_ptr<Spline> path;
    for (const SplinePath& p : birdSplines())
        if (p.name == "Spline_Bird_BirdsIntoLake")
            path = workspace.spline("Spline_Bird_NightDive", splineFileText(p.points), true);
    ASSERT_TRUE(path);
    auto flock = std::make_unique<Bird>("BirdParticle_NightDive", "BirdParticle", shaderRegistry.get("BirdDrawShader"),
                                        25, 30.0f, 10.0f, false, 1.0f, 1, 0.0f, 0.1f, 0.8f, 0.8f, 3.0f);
    // A night bird's flame reaches about a unit above it; the glow of the light that rides on
    // it has faded out a unit from its heart.
    const float wholeUnder = waterHeight - 1.0f;
    const float frame = 1.0f / 24.0f;
    std::vector<vec4> before = flock->readPositions();
    std::vector<int> vanished(before.size(), 0);
    for (int k = 0; k < 41 * 24; ++k) {
        updateAndCount(*flock, frame);
        const std::vector<vec4> after = flock->readPositions();
        for (size_t i = 0; i < after.size(); ++i) {
            // Gone from where it flew: no longer drawn, or starting its path over.
            const bool gone = before[i].w != 0.0f &&
                              (after[i].w == 0.0f || glm::length(vec3(after[i]) - vec3(before[i])) > 5.0f);
            if (!gone)
                continue;
            ++vanished[i];
            EXPECT_LE(before[i].y, wholeUnder) << "bird " << i << " at " << float(k) * frame << " s";
        }
        before = after;
    }
    for (size_t i = 0; i < vanished.size(); ++i)
        EXPECT_EQ(vanished[i], 1) << "bird " << i << " ends its dive once in 40 s";
}
