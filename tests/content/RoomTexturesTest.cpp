// The pictures of the room and of the lake: brick, its normal map, gold and the ripple map.
#include "content/textures/RoomTextures.h"
#include "content/textures/WaterTextures.h"

#include "tests/support/Files.h"
#include "tests/support/TempDir.h"

#include <glm/geometric.hpp>
#include <gtest/gtest.h>

#include <cmath>
#include <functional>

namespace {

// Mean absolute difference between two columns (or rows) of a picture.
double lineDifference(const Image& image, int a, int b, bool rows)
{
    double sum = 0.0;
    const int length = rows ? image.width : image.height;
    for (int i = 0; i < length; ++i) {
        const uint8_t* p = rows ? image.at(i, a) : image.at(a, i);
        const uint8_t* q = rows ? image.at(i, b) : image.at(b, i);
        for (int c = 0; c < image.channels; ++c)
            sum += std::abs(int(p[c]) - int(q[c]));
    }
    return sum / double(length * image.channels);
}

// The wrap from the last line to the first steps no more than the step between the same lines
// one period in, where the picture's layout (a brick, two courses) repeats; smooth pictures
// have a period of one line.
void expectTiles(const Image& image, int columnPeriod, int rowPeriod)
{
    const double across = lineDifference(image, image.width - 1, 0, false);
    const double within = lineDifference(image, columnPeriod - 1, columnPeriod, false);
    EXPECT_LT(across, 2.0 * within + 2.0) << "side to side";
    const double down = lineDifference(image, image.height - 1, 0, true);
    const double inside = lineDifference(image, rowPeriod - 1, rowPeriod, true);
    EXPECT_LT(down, 2.0 * inside + 2.0) << "top to bottom";
}

glm::vec3 decodeNormal(const Image& image, int x, int y)
{
    return rgbAt(image, x, y) / 127.5f - 1.0f;
}

// Every texel of a normal map is a unit vector out of the surface.
void expectUnitNormalsFacingOut(const Image& image)
{
    for (int y = 0; y < image.height; ++y)
        for (int x = 0; x < image.width; ++x) {
            const glm::vec3 n = decodeNormal(image, x, y);
            ASSERT_NEAR(glm::length(n), 1.0f, 0.02f) << x << ", " << y;
            ASSERT_GT(n.z, 0.2f) << x << ", " << y;
        }
}

struct PictureCase {
    const char* name;
    std::function<Image(int)> make;
    int columnPeriod;  // at 240 texels square
    int rowPeriod;
};

class RoomAndWaterPictures : public ::testing::TestWithParam<PictureCase> {};

} // namespace

TEST_P(RoomAndWaterPictures, AreTheSameOnEveryCallAndTile)
{
    const PictureCase& c = GetParam();
    const Image a = c.make(240);
    EXPECT_EQ(a.width, 240);
    EXPECT_EQ(a.height, 240);
    EXPECT_EQ(a.channels, 3);
    EXPECT_EQ(a.pixels, c.make(240).pixels);
    expectTiles(a, c.columnPeriod, c.rowPeriod);
}

// At 240 texels a brick is 30 wide and a course 10 high; the bond repeats every two courses.
INSTANTIATE_TEST_SUITE_P(Each, RoomAndWaterPictures,
                         ::testing::Values(PictureCase{"Brick", makeBrickTexture, 240 / BrickColumns, 480 / BrickCourses},
                                           PictureCase{"BrickNormal", makeBrickNormalMap, 240 / BrickColumns,
                                                       480 / BrickCourses},
                                           PictureCase{"WaterBumpmap", makeWaterBumpmap, 1, 1}),
                         [](const ::testing::TestParamInfo<PictureCase>& param) { return std::string(param.param.name); });

TEST(RoomTextures, BrickNormalMapFollowsTheBricksOfTheColourPicture)
{
    const int size = 512;
    const Image colour = makeBrickTexture(size);
    const Image normals = makeBrickNormalMap(size);
    expectUnitNormalsFacingOut(normals);
    // The first course is not shifted: a head joint runs down the middle of it at x = 64, with
    // a brick on either side whose face falls away toward the joint.
    const int brick = size / BrickColumns;
    const int course = size / BrickCourses;
    const int joint = brick;
    int leftFaces = 0, rightFaces = 0;
    for (int y = course / 3; y < 2 * course / 3; ++y) {
        float falling = -1.0f, rising = 1.0f;
        for (int d = 1; d <= 5; ++d) {
            falling = std::max(falling, decodeNormal(normals, joint - d, y).x);
            rising = std::min(rising, decodeNormal(normals, joint + d, y).x);
        }
        leftFaces += falling > 0.1f;
        rightFaces += rising < -0.1f;
        const glm::vec3 mortar = rgbAt(colour, joint, y);
        const glm::vec3 clay = rgbAt(colour, joint + brick / 2, y);
        EXPECT_LT(mortar.r - mortar.b, 40.0f) << "grey-beige mortar in the joint";
        EXPECT_GT(clay.r - clay.b, 40.0f) << "red clay beside it";
    }
    EXPECT_GE(leftFaces, course / 4);
    EXPECT_GE(rightFaces, course / 4);
}

TEST(RoomTextures, GoldDarkensFromTheRidgesIntoTheHollows)
{
    const Image gold = makeGoldTexture(128);
    // Rows run top down; v = 1 (deep hollows) is the top row.
    auto meanOfRows = [&](int from, int to) {
        glm::vec3 sum(0.0f);
        for (int y = from; y < to; ++y)
            for (int x = 0; x < gold.width; ++x)
                sum += rgbAt(gold, x, y);
        return sum / float((to - from) * gold.width);
    };
    const glm::vec3 hollow = meanOfRows(0, 10), crown = meanOfRows(64, 100);
    EXPECT_GT(crown.r, crown.g);
    EXPECT_GT(crown.g, crown.b + 40.0f) << "yellow gold";
    EXPECT_GT(crown.r, 150.0f);
    EXPECT_LT(hollow.r + hollow.g + hollow.b, 0.5f * (crown.r + crown.g + crown.b));
}

TEST(RoomTextures, WaterRipplesLeanNoWayOnAverageButBendTheSurface)
{
    const Image bump = makeWaterBumpmap(256);
    expectUnitNormalsFacingOut(bump);
    glm::vec3 mean(0.0f);
    float slope = 0.0f;
    for (int y = 0; y < bump.height; ++y)
        for (int x = 0; x < bump.width; ++x) {
            const glm::vec3 n = decodeNormal(bump, x, y);
            mean += n;
            slope += n.x * n.x + n.y * n.y;
        }
    mean /= float(bump.width * bump.height);
    const float rms = std::sqrt(slope / float(bump.width * bump.height));
    EXPECT_LT(std::abs(mean.x), 0.02f);
    EXPECT_LT(std::abs(mean.y), 0.02f);
    EXPECT_GT(rms, 0.08f) << "visible ripples";
    EXPECT_LT(rms, 0.4f) << "still a calm lake";
}

TEST(RoomTextures, WritesTheRoomAndWaterPicturesAtTheirPlaces)
{
    TempDir dir;
    ASSERT_TRUE(writeRoomTextures(dir.path()));
    ASSERT_TRUE(writeWaterTextures(dir.path()));
    EXPECT_EQ(filesUnder(dir.path()),
              (std::set<std::string>{"textures/room/Brick.png", "textures/room/BrickNormal.png",
                                     "textures/room/goldTexture.png", "textures/water/Bumpmap.png"}));
}
