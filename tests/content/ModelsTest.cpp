#include "content/models/BasicModels.h"
#include "content/models/BirdsNest.h"
#include "content/models/Models.h"
#include "content/models/Statue.h"

#include "tests/content/MeshChecks.h"
#include "tests/support/Files.h"
#include "tests/support/TempDir.h"

#include <glm/common.hpp>
#include <glm/geometric.hpp>
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>

using namespace meshchecks;

namespace {

const char* const ModelFiles[] = {"models/cube.obj", "models/sphere.obj", "models/cameracube.obj",
                                  "models/birdsnest.obj", "models/threebitches.obj"};
const char* const TextureFiles[] = {"textures/birdsnest/birdsnest.png", "textures/threebitches/threebitches0.png",
                                    "textures/threebitches/threebitches1.png",
                                    "textures/threebitches/threebitches2.png",
                                    "textures/threebitches/threebitches3.png"};

// The fires may sit this far from the wood or marble they burn on, in model units.
constexpr float FireReach = 0.12f;

// What the engine needs of every model: triangles whose three vertices each have a normal
// and a texture coordinate, all finite, wound counter-clockwise seen from outside.
void expectDrawableModel(const Mesh& mesh, double agreement)
{
    ASSERT_GT(mesh.triangleCount(), 0u);
    ASSERT_EQ(mesh.indices.size(), 3 * mesh.triangleCount());
    ASSERT_EQ(mesh.normals.size(), mesh.vertexCount());
    ASSERT_EQ(mesh.uvs.size(), mesh.vertexCount());
    for (uint32_t i : mesh.indices)
        ASSERT_LT(i, mesh.vertexCount());
    for (size_t i = 0; i < mesh.vertexCount(); ++i) {
        ASSERT_TRUE(std::isfinite(mesh.positions[i].x + mesh.positions[i].y + mesh.positions[i].z)) << i;
        ASSERT_TRUE(std::isfinite(mesh.uvs[i].x + mesh.uvs[i].y)) << i;
        ASSERT_NEAR(glm::length(mesh.normals[i]), 1.0f, 1e-3f) << i;
    }
    EXPECT_GE(windingAgreement(mesh), agreement);
}

glm::vec3 lowest(const Mesh& mesh)
{
    glm::vec3 low(1e30f);
    for (const glm::vec3& p : mesh.positions)
        low = glm::min(low, p);
    return low;
}

glm::vec3 highest(const Mesh& mesh)
{
    glm::vec3 high(-1e30f);
    for (const glm::vec3& p : mesh.positions)
        high = glm::max(high, p);
    return high;
}

// The share of the mesh's vertices within `radius` of the vertical axis between heights y0 and y1.
double shareNearAxis(const Mesh& mesh, float y0, float y1, float radius)
{
    int inBand = 0, inside = 0;
    for (const glm::vec3& p : mesh.positions)
        if (p.y >= y0 && p.y < y1) {
            ++inBand;
            inside += std::sqrt(p.x * p.x + p.z * p.z) < radius;
        }
    return inBand ? double(inside) / double(inBand) : 0.0;
}

double meanLuminance(const Image& image, int y0, int y1)
{
    double sum = 0.0;
    for (int y = y0; y < y1; ++y)
        for (int x = 0; x < image.width; ++x) {
            const uint8_t* p = image.at(x, y);
            sum += 0.2126 * p[0] + 0.7152 * p[1] + 0.0722 * p[2];
        }
    return sum / double((y1 - y0) * image.width);
}

// Mean absolute difference between two columns (or, with `rows`, two rows) of an image.
double lineDifference(const Image& image, int a, int b, bool rows)
{
    double sum = 0.0;
    const int count = rows ? image.width : image.height;
    for (int i = 0; i < count; ++i)
        for (int c = 0; c < image.channels; ++c) {
            const uint8_t* pa = rows ? image.at(i, a) : image.at(a, i);
            const uint8_t* pb = rows ? image.at(i, b) : image.at(b, i);
            sum += std::abs(int(pa[c]) - int(pb[c]));
        }
    return sum / double(count * image.channels);
}

// A tiling texture continues across its edge as smoothly as it does between inner neighbours.
void expectTilesAcross(const Image& image, bool rows)
{
    const int last = (rows ? image.height : image.width) - 1;
    double inner = 0.0;
    for (int i = 0; i < last; i += 37)
        inner += lineDifference(image, i, i + 1, rows);
    inner /= double((last + 36) / 37);
    EXPECT_LT(lineDifference(image, last, 0, rows), 2.0 * inner + 2.0);
}

} // namespace

TEST(BasicModels, CubeSpansMinusOneToOneClosedAndOutward)
{
    const Mesh cube = makeCubeModel();
    expectDrawableModel(cube, 1.0);
    EXPECT_EQ(cube.triangleCount(), 12u);
    EXPECT_EQ(lowest(cube), glm::vec3(-1.0f));
    EXPECT_EQ(highest(cube), glm::vec3(1.0f));
    EXPECT_EQ(unmatchedEdges(cube), 0);
    EXPECT_NEAR(signedVolume(cube), 8.0, 1e-4);
}

TEST(BasicModels, SphereIsAClosedOutwardUnitBallForTheLightVolume)
{
    // Drawn with front faces culled, a wrongly wound sphere would light nothing.
    const Mesh sphere = makeSphereModel();
    expectDrawableModel(sphere, 1.0);
    EXPECT_EQ(sphere.triangleCount(), 720u);
    EXPECT_EQ(unmatchedEdges(sphere), 0);
    EXPECT_GT(signedVolume(sphere), 0.95 * 4.0 / 3.0 * 3.14159265);
    for (const glm::vec3& p : sphere.positions)
        EXPECT_NEAR(glm::length(p), 1.0f, 1e-5f);
}

TEST(BasicModels, CameraCubeIsAboutOneUnitAndLooksAlongMinusZ)
{
    const Mesh camera = makeCameraCubeModel();
    expectDrawableModel(camera, 1.0);
    const glm::vec3 size = highest(camera) - lowest(camera);
    EXPECT_GT(size.x, 0.6f);
    EXPECT_LT(glm::max(size.x, glm::max(size.y, size.z)), 1.2f);
    EXPECT_LT(lowest(camera).z, -0.6f);   // the lens sticks out in front
    EXPECT_GT(highest(camera).y, 0.6f);   // the reels stand on top
    for (const glm::vec2& uv : camera.uvs) {
        EXPECT_GE(uv.x, 0.0f);
        EXPECT_LE(uv.x, 1.0f);
        EXPECT_GE(uv.y, 0.0f);
        EXPECT_LE(uv.y, 1.0f);
    }
}

TEST(BirdsNest, StaysInItsTriangleBudgetAndIsDrawable)
{
    const Mesh nest = makeBirdsNestModel();
    expectDrawableModel(nest, 0.999);
    EXPECT_LT(nest.triangleCount(), 60000u);
    EXPECT_GT(nest.triangleCount(), 20000u);
}

TEST(BirdsNest, FiresSitOnTheNest)
{
    const Mesh nest = makeBirdsNestModel();
    for (const glm::vec3& fire : birdsNestFirePoints())
        EXPECT_LT(distanceToSurface(nest, fire), FireReach) << fire.x << ", " << fire.y << ", " << fire.z;
}

// A fire billboard is centred on its point and its flame (1.5 x 3 units, the nest scaled by
// 4.5) runs from about 0.3 below the point to 0.25 above it. The two fires on the outside of
// the bowl must neither float nor burn into the bowl: the lower half of each flame sits in
// wood all round, and its upper half is open to every view from outside, level, from above
// and from below.
TEST(BirdsNest, OuterFiresSitInWoodAndBurnInTheOpen)
{
    const Mesh nest = makeBirdsNestModel();
    const std::array<glm::vec3, 4> fires = birdsNestFirePoints();
    for (size_t i : {size_t(2), size_t(3)}) {
        const glm::vec3 fire = fires[i];
        const glm::vec3 heart = fire - glm::vec3(0.0f, 0.19f, 0.0f);
        EXPECT_LT(rayDistance(nest, heart, {0.0f, -1.0f, 0.0f}), 0.2f) << "fire " << i << " has nothing under it";
        for (int k = 0; k < 12; ++k) {
            const float a = 6.2831853f * float(k) / 12.0f;
            EXPECT_LT(rayDistance(nest, heart, {std::cos(a), 0.0f, std::sin(a)}), 0.25f)
                << "fire " << i << ": its lower flame shows toward " << a;
        }
        const float outward = std::atan2(fire.z, fire.x);
        const glm::vec3 upper = fire + glm::vec3(0.0f, 0.12f, 0.0f);
        for (int k = -3; k <= 3; ++k)
            for (float elevation : {-0.5f, 0.0f, 0.5f}) {
                const float a = outward + float(k) * 0.35f;
                const glm::vec3 dir = glm::normalize(glm::vec3(std::cos(a), elevation, std::sin(a)));
                EXPECT_TRUE(std::isinf(rayDistance(nest, upper, dir)))
                    << "fire " << i << ": the nest hides its upper flame from direction " << a << ", rising "
                    << elevation;
            }
    }
}

TEST(BirdsNest, PillarStandsOnTheGroundAndCarriesAWideBowl)
{
    const Mesh nest = makeBirdsNestModel();
    EXPECT_NEAR(lowest(nest).y, 0.0f, 0.25f);  // roots sink a little into the ground
    EXPECT_NEAR(highest(nest).y, birdsNestFirePoints()[0].y, 0.12f);
    // The shaft is slim, the bowl around 1 unit in radius.
    EXPECT_GT(shareNearAxis(nest, 1.0f, 3.0f, 0.6f), 0.95);
    EXPECT_LT(shareNearAxis(nest, 3.9f, 4.3f, 0.8f), 0.5);
    EXPECT_GT(shareNearAxis(nest, 3.9f, 4.3f, 1.25f), 0.95);
}

TEST(BirdsNest, TextureTilesBothWaysWithFibresRunningUp)
{
    const Image bark = makeBirdsNestTexture();
    ASSERT_EQ(bark.width, 512);
    ASSERT_EQ(bark.height, 512);
    expectTilesAcross(bark, false);
    expectTilesAcross(bark, true);
    // Fibres run along v: neighbouring rows differ much less than neighbouring columns.
    double rows = 0.0, columns = 0.0;
    for (int i = 0; i < 511; i += 7) {
        rows += lineDifference(bark, i, i + 1, true);
        columns += lineDifference(bark, i, i + 1, false);
    }
    EXPECT_LT(rows, 0.6 * columns);
    // Woody: brown-grey, red over green over blue on average, and neither dark nor pale.
    const double mean = meanLuminance(bark, 0, 512);
    EXPECT_GT(mean, 50.0);
    EXPECT_LT(mean, 160.0);
}

TEST(Statue, StaysInItsTriangleBudgetAndIsDrawable)
{
    const Mesh statue = makeStatueModel();
    expectDrawableModel(statue, 0.999);
    EXPECT_LT(statue.triangleCount(), 40000u);
}

TEST(Statue, FiresSitInTheRaisedHands)
{
    const Mesh statue = makeStatueModel();
    for (const glm::vec3& fire : statueFirePoints())
        EXPECT_LT(distanceToSurface(statue, fire), FireReach) << fire.x << ", " << fire.y << ", " << fire.z;
    // The hands are the highest points of the statue.
    EXPECT_NEAR(highest(statue).y, statueFirePoints()[0].y, 0.05f);
}

TEST(Statue, PlinthStandsOnTheGround)
{
    const Mesh statue = makeStatueModel();
    EXPECT_EQ(lowest(statue).y, 0.0f);
    const glm::vec3 low = lowest(statue), high = highest(statue);
    EXPECT_NEAR(low.x, -high.x, 0.05f);  // centred on the axis
    EXPECT_NEAR(low.z, -high.z, 0.05f);
}

TEST(Statue, TextureHeightFollowsTheModelHeightSoScorchingClimbsFromTheTop)
{
    const Mesh statue = makeStatueModel();
    int mapped = 0;
    for (size_t i = 0; i < statue.vertexCount(); ++i) {
        if (statue.normals[i].y > 0.9f && statue.positions[i].y > 0.29f && statue.positions[i].y < 0.31f)
            continue;  // the plinth's flat top is mapped from above
        ++mapped;
        ASSERT_NEAR(statue.uvs[i].y, statue.positions[i].y / 1.7f, 1e-4f) << i;
    }
    EXPECT_GT(mapped, int(statue.vertexCount() * 9 / 10));
}

TEST(Statue, TexturesDarkenStageByStageFromTheTopDown)
{
    const std::array<Image, 4> stages = makeStatueTextures();
    for (const Image& image : stages) {
        ASSERT_EQ(image.width, 512);
        ASSERT_EQ(image.height, 512);
        expectTilesAcross(image, false);  // u wraps round every part
    }
    // Clean marble is pale; every stage is darker than the one before, and the soot of the
    // first two gathers at the top (the picture's first rows, where the hands are) before the
    // bottom. The last is black all over but for its embers.
    EXPECT_GT(meanLuminance(stages[0], 0, 512), 200.0);
    for (int s = 1; s < 4; ++s)
        EXPECT_LT(meanLuminance(stages[s], 0, 512), meanLuminance(stages[s - 1], 0, 512) - 10.0) << s;
    for (int s = 1; s < 3; ++s)
        EXPECT_LT(meanLuminance(stages[s], 0, 128), meanLuminance(stages[s - 1], 0, 128) - 10.0) << s;
    EXPECT_LT(meanLuminance(stages[1], 0, 64), meanLuminance(stages[1], 448, 512) - 40.0);
    EXPECT_NEAR(meanLuminance(stages[1], 384, 512), meanLuminance(stages[0], 384, 512), 15.0);
    EXPECT_LT(meanLuminance(stages[3], 0, 512), 40.0);
}

TEST(Statue, CharredStageGlowsInItsCracksOnly)
{
    const Image charred = makeStatueTextures()[3];
    int embers = 0;
    for (int y = 0; y < 512; ++y)
        for (int x = 0; x < 512; ++x) {
            const uint8_t* p = charred.at(x, y);
            embers += p[0] > 150 && p[0] > p[1] + 40 && p[1] > p[2];  // orange and bright
        }
    const double share = double(embers) / (512.0 * 512.0);
    EXPECT_GT(share, 0.01);
    EXPECT_LT(share, 0.2);
}

TEST(Models, WritesEveryModelAndTextureWithTheSameBytesOnEveryRun)
{
    TempDir first, second;
    ASSERT_TRUE(writeModels(first.path()));
    ASSERT_TRUE(writeModels(second.path()));
    const std::set<std::string> written = filesUnder(first.path());
    std::set<std::string> expected(std::begin(ModelFiles), std::end(ModelFiles));
    expected.insert(std::begin(TextureFiles), std::end(TextureFiles));
    EXPECT_EQ(written, expected);
    for (const std::string& file : expected) {
        const std::string bytes = readBytes(first.file(file));
        EXPECT_GT(bytes.size(), 100u) << file;
        EXPECT_EQ(bytes, readBytes(second.file(file))) << file;
    }
}

TEST(Models, ObjFilesHoldOnlyTrianglesWithPositionCoordinateAndNormal)
{
    TempDir dir;
    ASSERT_TRUE(writeModels(dir.path()));
    for (const char* file : ModelFiles) {
        std::ifstream in(dir.file(file));
        std::string line;
        size_t v = 0, vt = 0, vn = 0, faces = 0;
        while (std::getline(in, line)) {
            if (line.rfind("v ", 0) == 0)
                ++v;
            else if (line.rfind("vt ", 0) == 0)
                ++vt;
            else if (line.rfind("vn ", 0) == 0)
                ++vn;
            else if (line.rfind("f ", 0) == 0) {
                ++faces;
                unsigned a[3], b[3], c[3];
                char rest = 0;
                ASSERT_EQ(std::sscanf(line.c_str(), "f %u/%u/%u %u/%u/%u %u/%u/%u %c", &a[0], &b[0], &c[0], &a[1],
                                      &b[1], &c[1], &a[2], &b[2], &c[2], &rest),
                          9)
                    << file << ": " << line;
                for (int k = 0; k < 3; ++k) {
                    ASSERT_GE(a[k], 1u);
                    ASSERT_LE(a[k], v);
                    ASSERT_LE(b[k], vt);
                    ASSERT_LE(c[k], vn);
                }
            }
        }
        EXPECT_EQ(v, vt) << file;
        EXPECT_EQ(v, vn) << file;
        EXPECT_GT(faces, 0u) << file;
    }
}
