#include "content/splines/BirdSplines.h"

#include "content/shared/Canvas.h"
#include "content/shared/Colour.h"
#include "content/shared/Shapes.h"
#include "content/splines/FilmPlaces.h"
#include "content/textures/Island.h"
#include "tests/content/FilmSplines.h"
#include "tests/support/Files.h"
#include "tests/support/Readback.h"
#include "tests/support/TempDir.h"

#include <glm/geometric.hpp>
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <gtest/gtest.h>

#include <cstdlib>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace {

const char* const SplineNames[] = {"Spline_Bird_BirdsNestOut",   "Spline_Bird_BirdsGotFire0",   "Spline_Bird_BirdsGotFire1",
                                   "Spline_Bird_BirdsGotFire2",  "Spline_Bird_BirdsIntoLake",   "Spline_Bird_BirdsOutOfLake",
                                   "Spline_Bird_WhatIsTheMatrix", "Spline_Bird_MatrixReloaded"};

const glm::vec3 NestTopFire = film::NestFires[0];
constexpr float WaterHeight = film::WaterHeight;

struct Record {
    glm::vec3 position, rotation, scale;
    int count;
};

// Reads a spline file the way the demo does: white-space separated tokens, ten to a record,
// each converted like atof; every line must also hold exactly one record.
std::vector<Record> parse(const std::string& text)
{
    std::vector<Record> records;
    std::istringstream lines(text);
    std::string line;
    while (std::getline(lines, line)) {
        std::istringstream tokens(line);
        std::vector<float> values;
        std::string token;
        while (tokens >> token)
            values.push_back(float(std::atof(token.c_str())));
        EXPECT_EQ(values.size(), 10u) << "line: " << line;
        if (values.size() != 10u)
            continue;
        records.push_back({{values[0], values[1], values[2]},
                           {values[3], values[4], values[5]},
                           {values[6], values[7], values[8]},
                           int(values[9])});
    }
    return records;
}

float horizontalDistance(glm::vec3 a, glm::vec3 b)
{
    return glm::length(glm::vec2(a.x - b.x, a.z - b.z));
}

// The eight paths as the engine samples them from their files.
class ContentBirdSplineCurves : public ::testing::Test {
protected:
    void SetUp() override
    {
        for (const SplinePath& path : birdSplines())
            splines.push_back(&engine.load(path));
    }
    glm::vec3 at(int spline, float u) const { return splines[size_t(spline)]->sample(u).position; }
    float widthAt(int spline, float u) const { return splines[size_t(spline)]->sample(u).scale.x; }

    EngineSplines engine;
    std::vector<const Spline*> splines;
};

} // namespace

TEST(ContentBirdSplines, WritesTheSameBytesOnEveryRunAndOnlyItsFiles)
{
    TempDir first, second;
    ASSERT_TRUE(writeBirdSplines(first.path()));
    ASSERT_TRUE(writeBirdSplines(second.path()));
    std::set<std::string> expected;
    for (const char* name : SplineNames)
        expected.insert(std::string("splines/") + name + ".spl");
    EXPECT_EQ(filesUnder(first.path()), expected);
    for (const std::string& file : expected)
        EXPECT_EQ(readBytes(first.file(file)), readBytes(second.file(file))) << file;
}

TEST(ContentBirdSplines, RecordsAreNineDefaultFormattedFloatsAndACount)
{
    SplineRecord p;
    p.position = glm::vec3(0.5f, 24.0f, -38.67968f);
    p.scale = glm::vec3(1234567.0f);
    p.count = 2;
    EXPECT_EQ(splineFileText({p}), "0.5 24 -38.6797 0 0 0 1.23457e+06 1.23457e+06 1.23457e+06 2\n");
    EXPECT_EQ(splineFileText({}), "");
}

TEST(ContentBirdSplines, EveryFileParsesBackIntoItsTable)
{
    TempDir dir;
    ASSERT_TRUE(writeBirdSplines(dir.path()));
    const std::vector<SplinePath> splines = birdSplines();
    ASSERT_EQ(splines.size(), 8u);
    for (size_t i = 0; i < splines.size(); ++i) {
        EXPECT_EQ(splines[i].name, SplineNames[i]);
        const std::vector<Record> records = parse(readBytes(dir.file(std::string("splines/") + SplineNames[i] + ".spl")));
        ASSERT_EQ(records.size(), splines[i].points.size()) << SplineNames[i];
        EXPECT_GE(records.size(), 8u) << SplineNames[i];
        EXPECT_LE(records.size(), 80u) << SplineNames[i];
        for (size_t k = 0; k < records.size(); ++k) {
            const SplineRecord& p = splines[i].points[k];
            EXPECT_LT(glm::length(records[k].position - p.position), 1e-3f) << SplineNames[i] << " #" << k;
            EXPECT_EQ(records[k].rotation, glm::vec3(0.0f)) << SplineNames[i] << " #" << k;
            EXPECT_LT(glm::length(records[k].scale - p.scale), 1e-4f) << SplineNames[i] << " #" << k;
            EXPECT_EQ(records[k].count, 1) << SplineNames[i] << " #" << k;
        }
    }
}

TEST_F(ContentBirdSplineCurves, StayInsideTheSceneAndGoUnderWaterOnlyAtTheLanding)
{
    for (int s = 0; s < 8; ++s)
        for (int i = 0; i <= 400; ++i) {
            const float u = float(i) / 400.0f;
            const glm::vec3 p = at(s, u);
            EXPECT_LE(std::abs(p.x), 150.0f) << SplineNames[s] << " u " << u;
            EXPECT_LE(std::abs(p.z), 150.0f) << SplineNames[s] << " u " << u;
            EXPECT_LE(p.y, 120.0f) << SplineNames[s] << " u " << u;
            if (p.y < WaterHeight) {
                EXPECT_LT(horizontalDistance(p, film::LakeLanding), 3.0f) << SplineNames[s] << " u " << u;
            }
            // The flock's corridor: from a thin stream to a wide swarm.
            EXPECT_GE(widthAt(s, u), 0.999f) << SplineNames[s] << " u " << u;
            EXPECT_LE(widthAt(s, u), 8.001f) << SplineNames[s] << " u " << u;
        }
}

TEST_F(ContentBirdSplineCurves, NestFlockStreamsFromTheNestRoundThePillarIntoTheStatuesFires)
{
    EXPECT_LT(glm::length(at(0, 0.0f) - NestTopFire), 3.0f);
    EXPECT_LT(widthAt(0, 0.0f), widthAt(0, 0.3f));  // a narrow stream fanning out
    // It wheels round the pillar: the first half passes on every side of it.
    bool east = false, west = false, south = false, north = false;
    for (int i = 0; i <= 128; ++i) {
        const glm::vec3 d = at(0, float(i) / 256.0f) - film::NestPillar;
        east = east || d.x > 20.0f;
        west = west || d.x < -20.0f;
        south = south || d.z > 20.0f;
        north = north || d.z < -20.0f;
    }
    EXPECT_TRUE(east && west && south && north);
    // The last third circles the statue above its hands and ends in the fires.
    for (int i = 180; i < 256; ++i)
        EXPECT_LT(horizontalDistance(at(0, float(i) / 256.0f), film::Statue), 16.0f) << "sample " << i;
    EXPECT_LT(glm::length(at(0, 1.0f) - film::HullCentre), 2.0f);
}

TEST_F(ContentBirdSplineCurves, BurningFlocksStartInTheirFireAndCircleTheStatue)
{
    for (int i = 0; i < 3; ++i) {
        const int s = 1 + i;
        // The timeline carries the first two control points round with the fire.
        EXPECT_LT(glm::length(at(s, 0.0f) - film::StatueFires[i]), 2.0f) << SplineNames[s];
        float farthest = 0.0f;
        for (int k = 0; k < 256; ++k) {
            const glm::vec3 p = at(s, float(k) / 256.0f);
            farthest = std::max(farthest, horizontalDistance(p, film::Statue));
            EXPECT_LE(horizontalDistance(p, film::Statue), 16.0f) << SplineNames[s] << " sample " << k;
            EXPECT_GE(p.y, 13.0f) << SplineNames[s] << " sample " << k;
            EXPECT_LE(p.y, 30.0f) << SplineNames[s] << " sample " << k;
        }
        EXPECT_GE(farthest, 10.0f) << SplineNames[s];
        // The path ends near where it starts, so the stream flows on round the loop.
        EXPECT_LT(glm::length(at(s, 1.0f) - at(s, 0.0f)), 8.0f) << SplineNames[s];
    }
}

TEST_F(ContentBirdSplineCurves, BurningStreamsCloseIntoRingsRoundTheFiresWhileTheirHullsAreShut)
{
    // Episode 13 shuts the hulls from 18.25 s to 40 s of the flocks' flight. A little after they
    // shut, each flock's stream lies on a ring round the fire group that it fills all the way:
    // its birds keep close to the centre, span the ring's width and are centred on it.
    for (int i = 0; i < 3; ++i)
        for (float seconds = 22.0f; seconds <= 38.0f; seconds += 2.0f) {
            glm::vec3 sum(0.0f);
            std::vector<glm::vec3> birds;
            for (float u : flockParameters(BurningFlocks[i], seconds))
                birds.push_back(at(1 + i, u));
            float span = 0.0f;
            for (const glm::vec3& p : birds) {
                sum += p;
                EXPECT_LT(glm::length(p - film::HullCentre), 8.5f) << SplineNames[1 + i] << " at " << seconds << " s";
                for (const glm::vec3& q : birds)
                    span = std::max(span, glm::length(p - q));
            }
            EXPECT_GT(span, 11.0f) << SplineNames[1 + i] << " at " << seconds << " s";
            EXPECT_LT(glm::length(sum / float(birds.size()) - film::HullCentre), 3.0f) << SplineNames[1 + i] << " at " << seconds << " s";
        }
}

TEST_F(ContentBirdSplineCurves, LakeFlocksMeetTheWaterOffTheIsland)
{
    const glm::vec3 dive = at(4, 1.0f);
    const glm::vec3 rise = at(5, 0.0f);
    EXPECT_LT(glm::length(at(4, 0.0f) - film::HullCentre), 2.0f);  // out of the statue's fires
    EXPECT_LT(dive.y, WaterHeight);
    EXPECT_LT(rise.y, WaterHeight);
    EXPECT_LT(glm::length(dive - rise), 1.0f);
    EXPECT_LT(island::height({dive.x, dive.z}), WaterHeight);  // open water, not the shore
    // The burning birds glide low over the grass, where their lights reach it.
    int low = 0;
    for (int k = 0; k < 256; ++k) {
        const glm::vec3 p = at(4, float(k) / 256.0f);
        const float ground = island::height({p.x, p.z});
        if (ground > WaterHeight + 0.5f && p.y - ground < 5.0f)
            ++low;
    }
    EXPECT_GE(low, 40);
}

TEST_F(ContentBirdSplineCurves, RisingFlockHangsAsAColumnOverTheWaterWhenTimeStops)
{
    // When time stands still the flock covers its path up to where its first bird got.
    const float frozenAt = risingSeconds(1.0f) / RisingFlock.curveTime;
    EXPECT_GT(frozenAt, 0.8f);
    EXPECT_LT(frozenAt, 0.95f);
    float top = 0.0f;
    for (int k = 0; k <= 200; ++k) {
        const glm::vec3 p = at(5, frozenAt * float(k) / 200.0f);
        EXPECT_LT(horizontalDistance(p, film::RisingAxis), 22.0f) << "u " << frozenAt * float(k) / 200.0f;
        EXPECT_LT(island::height({p.x, p.z}), WaterHeight) << "over the lake";
        top = std::max(top, p.y);
    }
    EXPECT_GT(top, 50.0f);
}

TEST_F(ContentBirdSplineCurves, MatrixFlockHangsAsAGlobeOverTheField)
{
    // The matrix flock hangs still after as long a flight as the rising flock's.
    const float hangingTo = risingSeconds(1.0f) / MatrixFlock.curveTime;
    float lowest = 1e9f, highest = -1e9f;
    for (int k = 0; k <= 400; ++k) {
        const glm::vec3 p = at(6, hangingTo * float(k) / 400.0f);
        EXPECT_NEAR(glm::length(p - film::GlobeCentre), film::GlobeRadius, 3.0f) << "u " << hangingTo * float(k) / 400.0f;
        lowest = std::min(lowest, p.y);
        highest = std::max(highest, p.y);
    }
    EXPECT_LT(lowest, film::GlobeCentre.y - 0.9f * film::GlobeRadius);
    EXPECT_GT(highest, film::GlobeCentre.y + 0.9f * film::GlobeRadius);
    EXPECT_LT(horizontalDistance(film::GlobeCentre, glm::vec3(0.0f)), 20.0f);  // over the field
    // Its lowest birds (a corridor of up to eight units) stay above the grass.
    EXPECT_GT(lowest - 8.0f, 6.0f);
}

TEST_F(ContentBirdSplineCurves, ReloadedFlockSweepsLowAcrossTheIsland)
{
    EXPECT_LT(island::height({at(7, 0.0f).x, at(7, 0.0f).z}), WaterHeight);  // comes in over the lake
    EXPECT_LT(island::height({at(7, 1.0f).x, at(7, 1.0f).z}), WaterHeight);  // and leaves over it
    EXPECT_GT(horizontalDistance(at(7, 0.0f), at(7, 1.0f)), 150.0f);
    float nearestToMiddle = 1e9f;
    for (int k = 0; k < 256; ++k) {
        const glm::vec3 p = at(7, float(k) / 256.0f);
        if (p.y < 20.0f)
            nearestToMiddle = std::min(nearestToMiddle, horizontalDistance(p, glm::vec3(0.0f)));
        // Low birds (a corridor of up to six units) stay above the grass and clear of the tree.
        EXPECT_GT(p.y - widthAt(7, float(k) / 256.0f), island::height({p.x, p.z})) << "sample " << k;
        EXPECT_GT(horizontalDistance(p, film::Tree), 12.0f) << "sample " << k;
    }
    EXPECT_LT(nearestToMiddle, 10.0f);
}

TEST(ContentBirdSplines, MapPreviewShowsThePathsOverTheIsland)
{
    // Saved for people to look at (test-output/bird-splines.png): above, the island from
    // above (x to the right, z down, 300 x 300 units); below, the same paths seen from the
    // south (x to the right, height up, 0 to 110 units). Each path runs from
    // a dark start to a bright end; landmarks: nest (brown), statue fires (orange), tree (green).
    const float scale = 2.0f;  // pixels per unit
    Canvas canvas(600, 840, glm::vec4(0.16f, 0.3f, 0.45f, 1.0f));
    const auto top = [&](glm::vec3 p) { return glm::vec2(300.0f + p.x * scale, 300.0f + p.z * scale); };
    const auto side = [&](glm::vec3 p) { return glm::vec2(300.0f + p.x * scale, 830.0f - p.y * scale); };
    canvas.fill([&](glm::vec2 p) { return sdCircle(p, {300.0f, 300.0f}, 65.0f * scale); }, {0.3f, 0.48f, 0.22f});
    canvas.fill([&](glm::vec2 p) { return sdBox(p, {300.0f, 710.0f}, {300.0f, 110.0f}); }, {0.55f, 0.7f, 0.85f});
    canvas.fill([&](glm::vec2 p) { return sdBox(p, {300.0f, 829.0f}, {300.0f, 1.0f}); }, {0.16f, 0.3f, 0.45f});
    for (const glm::vec3& fire : film::StatueFires) {
        canvas.fill([&](glm::vec2 p) { return sdCircle(p, top(fire), 3.0f); }, {1.0f, 0.5f, 0.1f});
        canvas.fill([&](glm::vec2 p) { return sdCircle(p, side(fire), 3.0f); }, {1.0f, 0.5f, 0.1f});
    }
    canvas.fill([&](glm::vec2 p) { return sdCircle(p, top(NestTopFire), 5.0f); }, {0.45f, 0.3f, 0.15f});
    canvas.fill([&](glm::vec2 p) { return sdSegment(p, side(NestTopFire), side(glm::vec3(NestTopFire.x, 2.0f, 0.0f)), 3.0f); },
                {0.45f, 0.3f, 0.15f});
    canvas.fill([&](glm::vec2 p) { return sdCircle(p, top(film::Tree), 6.0f); }, {0.1f, 0.35f, 0.1f});
    const std::vector<SplinePath> splines = birdSplines();
    for (size_t i = 0; i < splines.size(); ++i) {
        std::vector<glm::vec3> curve;
        for (int k = 0; k <= 255; ++k)
            curve.push_back(splines[i].at(float(k) / 256.0f).position);
        for (size_t k = 1; k < curve.size(); ++k) {
            const glm::vec3 colour = hsv(float(i) / 8.0f, 0.8f, 0.35f + 0.65f * float(k) / 255.0f);
            const PixelRect near{int(std::min(top(curve[k - 1]).x, top(curve[k]).x)) - 3, 0, int(std::max(top(curve[k - 1]).x, top(curve[k]).x)) + 4, 840};
            canvas.fill([&](glm::vec2 p) { return sdSegment(p, top(curve[k - 1]), top(curve[k]), 0.8f); }, colour, 1.0f, near);
            canvas.fill([&](glm::vec2 p) { return sdSegment(p, side(curve[k - 1]), side(curve[k]), 0.8f); }, colour, 1.0f, near);
        }
    }
    EXPECT_FALSE(saveTestImage("bird-splines", canvas.toImage(3)).empty());
}
