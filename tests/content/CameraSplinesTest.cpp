#include "content/splines/CameraSplines.h"

#include "content/splines/BirdSplines.h"
#include "content/splines/FilmPlaces.h"
#include "content/textures/Island.h"
#include "tests/content/FilmSplines.h"
#include "tests/support/Files.h"
#include "tests/support/TempDir.h"

#include <glm/geometric.hpp>
#include <glm/trigonometric.hpp>
#include <glm/vec2.hpp>
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <set>
#include <string>
#include <vector>

namespace {

// Episodes 11 to 17: the camera spline each flies and its length in seconds.
struct ShotInfo {
    const char* name;
    float duration;
};
const ShotInfo Shots[7] = {{"Spline_Camera_Intro", 10.0f},         {"Spline_Camera_BirdsNestOut", 40.0f},
                           {"Spline_Camera_BirdsGotFire", 50.0f},  {"Spline_Camera_BirdsIntoLake", 40.0f},
                           {"Spline_Camera_BirdsOutOfLake", 34.0f}, {"Spline_Camera_WhatIsTheMatrix", 37.0f},
                           {"Spline_Camera_MatrixReloaded", 30.0f}};
constexpr float FramesPerSecond = 24.0f;

float horizontalDistance(glm::vec3 a, glm::vec3 b)
{
    return glm::length(glm::vec2(a.x - b.x, a.z - b.z));
}

float angleBetween(glm::vec3 a, glm::vec3 b)
{
    return glm::degrees(std::acos(std::clamp(glm::dot(glm::normalize(a), glm::normalize(b)), -1.0f, 1.0f)));
}

constexpr float FirstShotStart = 27.0f;  // the intro flight's episode begins 27 s into the film

// The eye's speed (units a second) and the view's turn (degrees a second) over a frame.
struct FrameMotion {
    float speed = 0.0f;
    float turn = 0.0f;
    FrameMotion& operator+=(const FrameMotion& o)
    {
        speed += o.speed;
        turn += o.turn;
        return *this;
    }
    FrameMotion operator/(float d) const { return {speed / d, turn / d}; }
};

// The seven flights and the eight bird paths, loaded by the engine from their files.
class ContentCameraFlights : public ::testing::Test {
protected:
    void SetUp() override
    {
        const std::vector<SplinePath> paths = cameraSplines();
        ASSERT_EQ(paths.size(), 7u);
        for (const SplinePath& path : paths)
            flights.push_back(&engine.load(path));
        for (const SplinePath& path : birdSplines())
            birds.push_back(&engine.load(path));
    }
    // The main camera in episode 11 + shot at `factor`.
    Camera camera(int shot, float factor) const { return filmCamera(*flights[size_t(shot)], factor); }
    // The film second at which episode 11 + shot begins.
    static float shotStart(int shot)
    {
        float start = FirstShotStart;
        for (int s = 0; s < shot; ++s)
            start += Shots[s].duration;
        return start;
    }
    // The shot that film frame k (at the recorder's 24 a second) falls in, and its factor there.
    static int shotAt(int frame)
    {
        int shot = 0;
        while (shot < 6 && float(frame) / FramesPerSecond >= shotStart(shot + 1))
            ++shot;
        return shot;
    }
    static float factorAt(int frame)
    {
        const int shot = shotAt(frame);
        return (float(frame) / FramesPerSecond - shotStart(shot)) / Shots[shot].duration;
    }
    // The engine holds the last 1/256 of a flight on one view: the last frame of a shot before
    // that hold.
    static int lastMovingFrame(int shot)
    {
        int frame = int(std::lround(shotStart(shot + 1) * FramesPerSecond)) - 1;
        while (factorAt(frame) * 256.0f >= 255.0f)
            --frame;
        return frame;
    }
    // How the main camera moves from film frame k - 1 to k.
    FrameMotion motionInto(int frame) const
    {
        const Camera a = camera(shotAt(frame - 1), factorAt(frame - 1));
        const Camera b = camera(shotAt(frame), factorAt(frame));
        return {glm::length(b.eye - a.eye) * FramesPerSecond, angleBetween(a.direction, b.direction) * FramesPerSecond};
    }
    // Every frame of a shot at the recorder's frame rate, as factors.
    static std::vector<float> frames(int shot)
    {
        std::vector<float> factors;
        const int count = int(Shots[shot].duration * FramesPerSecond);
        for (int k = 0; k <= count; ++k)
            factors.push_back(float(k) / float(count));
        return factors;
    }
    // The birds of a flock `seconds` after it first flew, on their path.
    std::vector<glm::vec3> flock(const FlockTiming& timing, float seconds) const
    {
        std::vector<glm::vec3> points;
        for (float u : flockParameters(timing, seconds))
            points.push_back(birds[size_t(timing.spline)]->sample(u).position);
        return points;
    }
    float shareInView(const Camera& c, const std::vector<glm::vec3>& points) const
    {
        int in = 0;
        for (const glm::vec3& p : points)
            in += inView(c, p, 1.0f);
        return points.empty() ? 1.0f : float(in) / float(points.size());
    }

    EngineSplines engine;
    std::vector<const Spline*> flights;
    std::vector<const Spline*> birds;
};

} // namespace

TEST(ContentCameraSplines, WritesTheSevenFlightsWithTheSameBytesOnEveryRun)
{
    TempDir first, second;
    ASSERT_TRUE(writeCameraSplines(first.path()));
    ASSERT_TRUE(writeCameraSplines(second.path()));
    std::set<std::string> expected;
    for (const ShotInfo& shot : Shots)
        expected.insert(std::string("splines/") + shot.name + ".spl");
    EXPECT_EQ(filesUnder(first.path()), expected);
    for (const std::string& file : expected) {
        EXPECT_FALSE(readBytes(first.file(file)).empty()) << file;
        EXPECT_EQ(readBytes(first.file(file)), readBytes(second.file(file))) << file;
    }
}

TEST(ContentCameraSplines, FlightsCarryOnlyPositionYawAndPitch)
{
    for (const SplinePath& path : cameraSplines())
        for (const SplineRecord& p : path.points) {
            EXPECT_EQ(p.rotation.x, 0.0f) << path.name;
            EXPECT_EQ(p.scale, glm::vec3(1.0f)) << path.name;
            EXPECT_EQ(p.count, 1) << path.name;
            EXPECT_GT(p.rotation.z, -89.0f) << path.name;  // never straight down, where yaw is lost
            EXPECT_LT(p.rotation.z, 89.0f) << path.name;
        }
}

TEST_F(ContentCameraFlights, IntroStartsOnTheTitleViewAndLeavesItGently)
{
    const Camera start = camera(0, 0.0f);
    EXPECT_LT(glm::length(start.target - film::TitleTarget), 1e-3f);
    EXPECT_NEAR(std::remainder(start.yaw - film::TitleYaw, 2.0f * kPi), 0.0f, 1e-4f);
    EXPECT_NEAR(start.pitch, film::TitlePitch, 1e-4f);
    // The first frame after the cards moves the view by a fraction of a unit and degree.
    const Camera next = camera(0, 1.0f / (10.0f * FramesPerSecond));
    EXPECT_LT(glm::length(next.eye - start.eye), 1.0f);
    EXPECT_LT(angleBetween(next.direction, start.direction), 1.0f);
}

TEST_F(ContentCameraFlights, EyeStaysAboveTheGroundAndTheWaterAndClearOfTheLandmarks)
{
    for (int shot = 0; shot < 7; ++shot)
        for (float f : frames(shot)) {
            const Camera c = camera(shot, f);
            const glm::vec3 eye = c.eye;
            const float ground = std::max(island::height({eye.x, eye.z}), film::WaterHeight);
            EXPECT_GT(eye.y - ground, 3.5f) << Shots[shot].name << " at " << f;
            // The nest and its pillar, the statue and the tree are solid: keep out of them.
            if (eye.y < film::NestFires[0].y + 4.0f) {
                EXPECT_GT(horizontalDistance(eye, film::NestPillar), 9.0f) << Shots[shot].name << " at " << f;
            }
            if (eye.y < film::StatueTop + 3.0f) {
                EXPECT_GT(horizontalDistance(eye, film::Statue), 9.0f) << Shots[shot].name << " at " << f;
            }
            if (eye.y < film::TreeTop + 3.0f) {
                EXPECT_GT(horizontalDistance(eye, film::Tree), 10.0f) << Shots[shot].name << " at " << f;
            }
        }
}

TEST_F(ContentCameraFlights, MovesAndTurnsSmoothlyFromFrameToFrame)
{
    for (int shot = 0; shot < 7; ++shot) {
        const std::vector<float> factors = frames(shot);
        for (size_t k = 1; k < factors.size(); ++k) {
            const Camera a = camera(shot, factors[k - 1]);
            const Camera b = camera(shot, factors[k]);
            // At most 30 units and 60 degrees a second, so nothing reads as a cut.
            EXPECT_LT(glm::length(b.eye - a.eye) * FramesPerSecond, 30.0f) << Shots[shot].name << " frame " << k;
            EXPECT_LT(angleBetween(a.direction, b.direction) * FramesPerSecond, 60.0f) << Shots[shot].name << " frame " << k;
        }
    }
}

TEST_F(ContentCameraFlights, ConsecutiveShotsJoinWithoutACut)
{
    // From the intro to the dive into the lake and on to the rising flock, the film is one flight.
    for (int shot = 0; shot < 4; ++shot) {
        const Camera end = camera(shot, 1.0f);
        const Camera start = camera(shot + 1, 0.0f);
        EXPECT_LT(glm::length(end.eye - start.eye), 0.5f) << Shots[shot].name << " to " << Shots[shot + 1].name;
        EXPECT_LT(angleBetween(end.direction, start.direction), 2.0f) << Shots[shot].name << " to " << Shots[shot + 1].name;
    }
}

TEST_F(ContentCameraFlights, ShotsHandOverAtTheSpeedAndTurnTheyCameWith)
{
    // From the intro to the rising flock each episode change is one flight going on: from the
    // last frame that moves before the join (the engine holds the rest) to the first after it,
    // the eye's speed and the view's turn change no faster than they already do over the
    // quarter second either side.
    for (int shot = 0; shot < 4; ++shot) {
        const int join = int(std::lround(shotStart(shot + 1) * FramesPerSecond));
        const int lastMoving = lastMovingFrame(shot);
        std::vector<FrameMotion> around;
        for (int k = lastMoving - 6; k <= lastMoving; ++k)
            around.push_back(motionInto(k));
        const FrameMotion before = around.back();
        const FrameMotion after = motionInto(join + 1);
        for (int k = join + 1; k <= join + 7; ++k)
            around.push_back(motionInto(k));
        FrameMotion steadiest;  // the largest change from one frame to the next, either side
        for (size_t k = 1; k < around.size(); ++k)
            if (k != 7) {
                steadiest.speed = std::max(steadiest.speed, std::abs(around[k].speed - around[k - 1].speed));
                steadiest.turn = std::max(steadiest.turn, std::abs(around[k].turn - around[k - 1].turn));
            }
        const std::string where = std::string(Shots[shot].name) + " to " + Shots[shot + 1].name;
        EXPECT_LE(std::abs(after.speed - before.speed), 0.5f + 2.0f * steadiest.speed)
            << where << ": " << before.speed << " then " << after.speed << " units a second";
        EXPECT_LE(std::abs(after.turn - before.turn), 1.5f + 2.0f * steadiest.turn)
            << where << ": " << before.turn << " then " << after.turn << " degrees a second";
    }
}

TEST_F(ContentCameraFlights, ShotsThatEndOnACutComeToRestBeforeIt)
{
    // The rising flock, the glyph globe and the reloaded flock end on cuts; the camera slows to
    // a stop there rather than gliding into the held last frames.
    for (int shot = 4; shot < 7; ++shot) {
        const int lastMoving = lastMovingFrame(shot);
        const FrameMotion last = motionInto(lastMoving);
        const FrameMotion earlier = motionInto(lastMoving - int(FramesPerSecond));
        EXPECT_LE(last.speed, 0.25f * earlier.speed) << Shots[shot].name << ": " << earlier.speed << " then " << last.speed;
        EXPECT_LE(last.turn, 1.0f + 0.35f * earlier.turn) << Shots[shot].name << ": " << earlier.turn << " then " << last.turn;
    }
}

TEST_F(ContentCameraFlights, IntroShowsTheIslandWholeAndEndsOnTheNest)
{
    const Camera overview = camera(0, 0.4f);
    for (const glm::vec3& landmark : {film::NestBowl, film::HullCentre, film::Tree + glm::vec3(0.0f, 7.0f, 0.0f)})
        EXPECT_TRUE(inView(overview, landmark)) << landmark.x << ", " << landmark.z;
    EXPECT_TRUE(inView(camera(0, 1.0f), film::NestBowl, 0.2f));
}

TEST_F(ContentCameraFlights, NestShotWatchesTheBirdsLeaveAndTheStatueCatchFire)
{
    // The nest is in front of the camera while the birds pour out and wheel round it.
    for (float f = 0.0f; f <= 0.3f; f += 0.01f) {
        const Camera c = camera(1, f);
        EXPECT_TRUE(inView(c, film::NestBowl)) << "factor " << f;
        EXPECT_GT(shareInView(c, flock(NestFlock, 40.0f * f)), 0.8f) << "factor " << f;
    }
    // Most of the stream stays in the picture as it crosses to the statue.
    for (float f = 0.3f; f <= 0.75f; f += 0.01f)
        EXPECT_GT(shareInView(camera(1, f), flock(NestFlock, 40.0f * f)), 0.4f) << "factor " << f;
    // The statue, plinth to raised hands, while the birds circle it and its marble scorches.
    for (float f = 0.65f; f <= 1.0f; f += 0.01f) {
        const Camera c = camera(1, f);
        for (const glm::vec3& fire : film::StatueFires)
            EXPECT_TRUE(inView(c, fire, 0.6f)) << "factor " << f;
        EXPECT_TRUE(inView(c, film::Statue, 0.95f)) << "factor " << f;
    }
}

TEST_F(ContentCameraFlights, FireShotKeepsTheStatueAndItsThreeFlocksInThePicture)
{
    for (float f = 0.0f; f <= 1.0f; f += 0.01f) {
        const Camera c = camera(2, f);
        for (const glm::vec3& fire : film::StatueFires)
            EXPECT_TRUE(inView(c, fire, 0.5f)) << "factor " << f;
        for (const FlockTiming& burning : BurningFlocks)
            EXPECT_GT(shareInView(c, flock(burning, 50.0f * f)), 0.85f) << "factor " << f;
        // Far enough to see the whole loops round the statue, close enough to see the hulls.
        EXPECT_GT(horizontalDistance(c.eye, film::Statue), 17.0f) << "factor " << f;
        EXPECT_LT(horizontalDistance(c.eye, film::Statue), 48.0f) << "factor " << f;
    }
}

TEST_F(ContentCameraFlights, LakeShotFollowsTheLitBirdsPastTheNestIntoTheWater)
{
    for (float f = 0.05f; f <= 0.8f; f += 0.01f) {
        const std::vector<glm::vec3> lit = flock(LakeFlock, 40.0f * f);
        EXPECT_GT(shareInView(camera(3, f), lit), 0.6f) << "factor " << f;
    }
    // The nest's blue fires burn in the picture as the birds pass the pillar.
    for (float f = 0.35f; f <= 0.55f; f += 0.01f)
        for (const glm::vec3& fire : film::NestFires)
            EXPECT_TRUE(inView(camera(3, f), fire)) << "factor " << f;
    // The dive: where they go under is in the middle of the picture.
    for (float f = 0.7f; f <= 1.0f; f += 0.01f)
        EXPECT_TRUE(inView(camera(3, f), film::LakeLanding, 0.5f)) << "factor " << f;
}

TEST_F(ContentCameraFlights, RisingShotKeepsTheClimbingAndFrozenFlockInThePicture)
{
    EXPECT_TRUE(inView(camera(4, 0.0f), film::LakeLanding, 0.3f));
    for (float f = 0.03f; f <= 0.9f; f += 0.01f) {
        const Camera c = camera(4, f);
        const std::vector<glm::vec3> stream = flock(RisingFlock, risingSeconds(f));
        EXPECT_GT(shareInView(c, stream), 0.9f) << "factor " << f;
        EXPECT_TRUE(inView(c, stream.back())) << "the head of the flock, factor " << f;
    }
}

TEST_F(ContentCameraFlights, MatrixShotFramesTheGlobeUntilItBreaksThenPullsAway)
{
    const float shell = film::GlobeRadius + 8.0f;  // the corridor reaches eight units out
    for (float f = 0.0f; f <= 0.7f; f += 0.01f) {
        const Camera c = camera(5, f);
        EXPECT_TRUE(inView(c, film::GlobeCentre, 0.3f)) << "factor " << f;
        EXPECT_GT(glm::length(c.eye - film::GlobeCentre), shell + 20.0f) << "factor " << f;
    }
    float before = glm::length(camera(5, 0.7f).eye - film::GlobeCentre);
    for (float f = 0.72f; f <= 1.0f; f += 0.02f) {
        const float now = glm::length(camera(5, f).eye - film::GlobeCentre);
        EXPECT_GT(now, before) << "factor " << f;
        EXPECT_TRUE(inView(camera(5, f), film::GlobeCentre, 0.5f)) << "factor " << f;
        before = now;
    }
}

TEST_F(ContentCameraFlights, ReloadedShotFollowsTheHeadOfTheFlockAndEndsOnTheIsland)
{
    for (float f = 0.05f; f <= 1.0f; f += 0.01f) {
        const std::vector<glm::vec3> stream = flock(ReloadedFlock, 30.0f * f);
        EXPECT_TRUE(inView(camera(6, f), stream.back())) << "factor " << f;
    }
    const Camera last = camera(6, 1.0f);
    for (const glm::vec3& landmark : {film::NestBowl, film::HullCentre, film::Tree + glm::vec3(0.0f, 7.0f, 0.0f)})
        EXPECT_TRUE(inView(last, landmark)) << landmark.x << ", " << landmark.z;
}

