#include "content/BirdSplines.h"

#include "content/Canvas.h"
#include "content/Colour.h"
#include "content/Shapes.h"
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

const glm::vec3 NestTopFire(13.89f, 25.93f, -39.25f);
const glm::vec3 StatueFires[3] = {{-48.6985f, 17.5f, 26.133f}, {-43.078f, 17.5f, 22.7379f}, {-43.054f, 17.5f, 29.2158f}};
constexpr float WaterHeight = 1.0f;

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

class ContentBirdSplineFiles : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        dir = new TempDir;
        ASSERT_TRUE(writeBirdSplines(dir->path()));
    }
    static void TearDownTestSuite()
    {
        delete dir;
        dir = nullptr;
    }
    static std::vector<Record> read(const std::string& name)
    {
        return parse(readBytes(dir->file("splines/" + name + ".spl")));
    }
    static TempDir* dir;
};

TempDir* ContentBirdSplineFiles::dir = nullptr;

// The 256 curve samples the flocks follow: a clamped uniform cubic B-spline through the
// control points (each repeated `count` times), sampled at t = i / 256.
std::vector<glm::vec3> curveSamples(const std::vector<BirdSplinePoint>& points)
{
    std::vector<glm::vec3> control;
    for (const BirdSplinePoint& p : points)
        control.insert(control.end(), size_t(std::max(p.count, 0)), p.position);
    const int n = int(control.size());
    std::vector<float> knots(size_t(n) + 4);
    for (int r = 0; r < n + 4; ++r)
        knots[size_t(r)] = r < 4 ? 0.0f : r < n ? float(r - 3) / float(n - 3) : 1.0f;
    const auto basis = [&](auto&& self, int i, int k, float t) -> float {
        if (k == 1)
            return knots[size_t(i)] <= t && t < knots[size_t(i) + 1] ? 1.0f : 0.0f;
        const float da = knots[size_t(i + k - 1)] - knots[size_t(i)];
        const float db = knots[size_t(i + k)] - knots[size_t(i + 1)];
        const float a = da != 0.0f ? (t - knots[size_t(i)]) / da : 0.0f;
        const float b = db != 0.0f ? (knots[size_t(i + k)] - t) / db : 0.0f;
        return a * self(self, i, k - 1, t) + b * self(self, i + 1, k - 1, t);
    };
    std::vector<glm::vec3> samples;
    for (int s = 0; s < 256; ++s) {
        glm::vec3 sum(0.0f);
        for (int j = 0; j < n; ++j)
            sum += basis(basis, j, 4, float(s) / 256.0f) * control[size_t(j)];
        samples.push_back(sum);
    }
    return samples;
}

float horizontalDistance(glm::vec3 a, glm::vec3 b)
{
    return glm::length(glm::vec2(a.x - b.x, a.z - b.z));
}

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
    BirdSplinePoint p;
    p.position = glm::vec3(0.5f, 24.0f, -38.67968f);
    p.scale = glm::vec3(1234567.0f);
    p.count = 2;
    EXPECT_EQ(splineFileText({p}), "0.5 24 -38.6797 0 0 0 1.23457e+06 1.23457e+06 1.23457e+06 2\n");
    EXPECT_EQ(splineFileText({}), "");
}

TEST_F(ContentBirdSplineFiles, EveryFileParsesBackIntoItsTable)
{
    const std::vector<BirdSpline> splines = birdSplines();
    ASSERT_EQ(splines.size(), 8u);
    for (size_t i = 0; i < splines.size(); ++i) {
        EXPECT_EQ(splines[i].name, SplineNames[i]);
        const std::vector<Record> records = read(SplineNames[i]);
        ASSERT_EQ(records.size(), splines[i].points.size()) << SplineNames[i];
        EXPECT_GE(records.size(), 8u) << SplineNames[i];
        EXPECT_LE(records.size(), 20u) << SplineNames[i];
        for (size_t k = 0; k < records.size(); ++k) {
            const BirdSplinePoint& p = splines[i].points[k];
            EXPECT_LT(glm::length(records[k].position - p.position), 1e-3f) << SplineNames[i] << " #" << k;
            EXPECT_EQ(records[k].rotation, glm::vec3(0.0f)) << SplineNames[i] << " #" << k;
            EXPECT_EQ(records[k].scale, p.scale) << SplineNames[i] << " #" << k;
            EXPECT_EQ(records[k].count, 1) << SplineNames[i] << " #" << k;
        }
    }
}

TEST_F(ContentBirdSplineFiles, EveryPointStaysAboveTheWaterInsideTheScene)
{
    for (const char* name : SplineNames)
        for (const Record& r : read(name)) {
            EXPECT_LE(std::abs(r.position.x), 150.0f) << name;
            EXPECT_LE(std::abs(r.position.z), 150.0f) << name;
            EXPECT_GE(r.position.y, WaterHeight) << name;
            EXPECT_LE(r.position.y, 80.0f) << name;
            // The flock's corridor: from a thin stream to a wide swarm.
            EXPECT_GE(r.scale.x, 1.0f) << name;
            EXPECT_LE(r.scale.x, 8.0f) << name;
        }
}

TEST_F(ContentBirdSplineFiles, NestFlockStartsInTheNestAtopItsPillar)
{
    const std::vector<Record> nest = read("Spline_Bird_BirdsNestOut");
    EXPECT_LT(glm::length(nest.front().position - NestTopFire), 3.0f);
    EXPECT_LT(nest.front().scale.x, nest[nest.size() / 2].scale.x);  // a narrow stream fanning out
    // It wheels round the pillar: the path passes on every side of it.
    bool east = false, west = false, south = false, north = false;
    for (const Record& r : nest) {
        const glm::vec3 d = r.position - NestTopFire;
        east = east || d.x > 20.0f;
        west = west || d.x < -20.0f;
        south = south || d.z > 20.0f;
        north = north || d.z < -20.0f;
    }
    EXPECT_TRUE(east && west && south && north);
}

TEST_F(ContentBirdSplineFiles, BurningFlocksStartInTheirFireAndCircleIt)
{
    for (int i = 0; i < 3; ++i) {
        const std::string name = "Spline_Bird_BirdsGotFire" + std::to_string(i);
        const std::vector<Record> loop = read(name);
        // The timeline carries the first two points round with the fire.
        EXPECT_LT(glm::length(loop[0].position - StatueFires[i]), 2.0f) << name;
        EXPECT_LT(glm::length(loop[1].position - StatueFires[i]), 4.5f) << name;
        float farthest = 0.0f;
        for (size_t k = 2; k < loop.size(); ++k) {
            const float radius = horizontalDistance(loop[k].position, StatueFires[i]);
            farthest = std::max(farthest, radius);
            EXPECT_LE(radius, 15.5f) << name << " #" << k;
            EXPECT_GE(loop[k].position.y, 12.0f) << name << " #" << k;
            EXPECT_LE(loop[k].position.y, 30.0f) << name << " #" << k;
        }
        EXPECT_GE(farthest, 10.0f) << name;
    }
}

TEST_F(ContentBirdSplineFiles, LakeFlocksMeetTheWaterOutsideTheIsland)
{
    const std::vector<Record> into = read("Spline_Bird_BirdsIntoLake");
    const std::vector<Record> outOf = read("Spline_Bird_BirdsOutOfLake");
    EXPECT_GT(into.front().position.y, 25.0f);  // down from the sky
    EXPECT_NEAR(into.back().position.y, WaterHeight, 0.05f);
    EXPECT_NEAR(outOf.front().position.y, WaterHeight, 0.05f);
    EXPECT_GT(outOf.back().position.y, 40.0f);  // up into the sky
    // The island is about 160 units across round the origin; the water lies beyond.
    EXPECT_GT(glm::length(glm::vec2(into.back().position.x, into.back().position.z)), 90.0f);
    EXPECT_LT(glm::length(into.back().position - outOf.front().position), 3.0f);
    // The burning birds skim the water before they go under.
    int skimming = 0;
    for (const Record& r : into)
        skimming += r.position.y < WaterHeight + 1.0f;
    EXPECT_GE(skimming, 3);
}

TEST_F(ContentBirdSplineFiles, MatrixFlocksCrossTheWholeField)
{
    for (const char* name : {"Spline_Bird_WhatIsTheMatrix", "Spline_Bird_MatrixReloaded"}) {
        const std::vector<Record> sweep = read(name);
        EXPECT_GT(horizontalDistance(sweep.front().position, sweep.back().position), 200.0f) << name;
    }
}

TEST(ContentBirdSplines, CurvesKeepAboveTheWaterAndCloseToTheirLandmarks)
{
    for (const BirdSpline& spline : birdSplines()) {
        const std::vector<glm::vec3> curve = curveSamples(spline.points);
        for (const glm::vec3& p : curve)
            EXPECT_GE(p.y, WaterHeight - 1e-3f) << spline.name;
        EXPECT_LT(glm::length(curve.front() - spline.points.front().position), 1e-3f) << spline.name;
    }
    const std::vector<BirdSpline> splines = birdSplines();
    float lowest = 1e9f;
    for (const glm::vec3& p : curveSamples(splines[4].points))
        lowest = std::min(lowest, p.y);
    EXPECT_LT(lowest, WaterHeight + 0.5f) << "the burning birds reach the water";
    for (int i = 0; i < 3; ++i)
        for (const glm::vec3& p : curveSamples(splines[size_t(1 + i)].points)) {
            EXPECT_LE(horizontalDistance(p, StatueFires[i]), 15.5f) << splines[size_t(1 + i)].name;
            EXPECT_GE(p.y, 12.0f) << splines[size_t(1 + i)].name;
        }
}

TEST(ContentBirdSplines, MapPreviewShowsThePathsOverTheIsland)
{
    // Saved for people to look at (test-output/bird-splines.png): above, the island from
    // above (x to the right, z down, 300 x 300 units); below, the same paths seen from the
    // south (x to the right, height up, 0 to 60 units, twice exaggerated). Each path runs from
    // a dark start to a bright end; landmarks: nest (brown), statue fires (orange), tree (green).
    const float scale = 2.0f;  // pixels per unit
    Canvas canvas(600, 840, glm::vec4(0.16f, 0.3f, 0.45f, 1.0f));
    const auto top = [&](glm::vec3 p) { return glm::vec2(300.0f + p.x * scale, 300.0f + p.z * scale); };
    const auto side = [&](glm::vec3 p) { return glm::vec2(300.0f + p.x * scale, 830.0f - p.y * scale * 2.0f); };
    canvas.fill([&](glm::vec2 p) { return sdCircle(p, {300.0f, 300.0f}, 80.0f * scale); }, {0.3f, 0.48f, 0.22f});
    canvas.fill([&](glm::vec2 p) { return sdBox(p, {300.0f, 710.0f}, {300.0f, 110.0f}); }, {0.55f, 0.7f, 0.85f});
    canvas.fill([&](glm::vec2 p) { return sdBox(p, {300.0f, 829.0f}, {300.0f, 1.0f}); }, {0.16f, 0.3f, 0.45f});
    for (const glm::vec3& fire : StatueFires) {
        canvas.fill([&](glm::vec2 p) { return sdCircle(p, top(fire), 3.0f); }, {1.0f, 0.5f, 0.1f});
        canvas.fill([&](glm::vec2 p) { return sdCircle(p, side(fire), 3.0f); }, {1.0f, 0.5f, 0.1f});
    }
    canvas.fill([&](glm::vec2 p) { return sdCircle(p, top(NestTopFire), 5.0f); }, {0.45f, 0.3f, 0.15f});
    canvas.fill([&](glm::vec2 p) { return sdSegment(p, side(NestTopFire), side(glm::vec3(NestTopFire.x, 2.0f, 0.0f)), 3.0f); },
                {0.45f, 0.3f, 0.15f});
    canvas.fill([&](glm::vec2 p) { return sdCircle(p, top({32.95f, 0.0f, 43.05f}), 6.0f); }, {0.1f, 0.35f, 0.1f});
    const std::vector<BirdSpline> splines = birdSplines();
    for (size_t i = 0; i < splines.size(); ++i) {
        const std::vector<glm::vec3> curve = curveSamples(splines[i].points);
        for (size_t k = 1; k < curve.size(); ++k) {
            const glm::vec3 colour = hsv(float(i) / 8.0f, 0.8f, 0.35f + 0.65f * float(k) / 255.0f);
            const PixelRect near{int(std::min(top(curve[k - 1]).x, top(curve[k]).x)) - 3, 0, int(std::max(top(curve[k - 1]).x, top(curve[k]).x)) + 4, 840};
            canvas.fill([&](glm::vec2 p) { return sdSegment(p, top(curve[k - 1]), top(curve[k]), 0.8f); }, colour, 1.0f, near);
            canvas.fill([&](glm::vec2 p) { return sdSegment(p, side(curve[k - 1]), side(curve[k]), 0.8f); }, colour, 1.0f, near);
        }
    }
    EXPECT_FALSE(saveTestImage("bird-splines", canvas.toImage(3)).empty());
}
