#include "content/textures/SkyboxTextures.h"

#include "gl/TgaLoader.h"
#include "tests/support/Files.h"
#include "tests/support/Readback.h"
#include "tests/support/TempDir.h"

#include <glm/common.hpp>
#include <glm/geometric.hpp>
#include <glm/trigonometric.hpp>
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <fstream>
#include <iterator>
#include <memory>

namespace {

const char* const FaceFiles[CubeFaceCount] = {"xpos.tga", "xneg.tga", "ypos.tga", "yneg.tga", "zpos.tga", "zneg.tga"};

float difference(glm::vec3 a, glm::vec3 b)
{
    const glm::vec3 d = glm::abs(a - b);
    return std::max(d.r, std::max(d.g, d.b));
}

glm::vec3 texelCentreDirection(CubeFace face, int x, int y, int size)
{
    return glm::normalize(cubeFaceDirection(face, {(float(x) + 0.5f) / float(size), (float(y) + 0.5f) / float(size)}));
}

struct SeamStats {
    float meanAcross = 0.0f;
    float worstAcross = 0.0f;
    float meanWithin = 0.0f;
    float worstWithin = 0.0f;
};

// Every edge texel against the texel OpenGL samples one texel further out, on the next face,
// and, for scale, every texel against its right and lower neighbours inside its own face.
SeamStats seams(const std::array<Image, CubeFaceCount>& faces)
{
    const int n = faces[0].width;
    SeamStats stats;
    int across = 0;
    int within = 0;
    for (int f = 0; f < CubeFaceCount; ++f) {
        const Image& face = faces[size_t(f)];
        for (int i = 0; i < n; ++i) {
            const glm::ivec2 edges[4] = {{0, i}, {n - 1, i}, {i, 0}, {i, n - 1}};
            const glm::vec2 outward[4] = {{-1, 0}, {1, 0}, {0, -1}, {0, 1}};
            for (int e = 0; e < 4; ++e) {
                const glm::vec2 st = (glm::vec2(edges[e]) + 0.5f + outward[e]) / float(n);
                const CubeFaceCoord next = cubeFaceCoord(cubeFaceDirection(CubeFace(f), st));
                EXPECT_NE(int(next.face), f);
                const Image& other = faces[size_t(next.face)];
                const int x = std::clamp(int(next.st.x * float(n)), 0, n - 1);
                const int y = std::clamp(int(next.st.y * float(n)), 0, n - 1);
                const float d = difference(rgbAt(face, edges[e].x, edges[e].y), rgbAt(other, x, y));
                stats.meanAcross += d;
                stats.worstAcross = std::max(stats.worstAcross, d);
                ++across;
            }
        }
        for (int y = 0; y + 1 < n; ++y)
            for (int x = 0; x + 1 < n; ++x) {
                const glm::vec3 c = rgbAt(face, x, y);
                for (const float d : {difference(c, rgbAt(face, x + 1, y)), difference(c, rgbAt(face, x, y + 1))}) {
                    stats.meanWithin += d;
                    stats.worstWithin = std::max(stats.worstWithin, d);
                    ++within;
                }
            }
    }
    stats.meanAcross /= float(across);
    stats.meanWithin /= float(within);
    return stats;
}

std::array<Image, CubeFaceCount> makeFaces(int size)
{
    std::array<Image, CubeFaceCount> faces;
    for (int f = 0; f < CubeFaceCount; ++f)
        faces[size_t(f)] = makeSkyboxFace(CubeFace(f), size);
    return faces;
}

// The faces as written, read back with the engine's own TGA reader (rows in file order).
class ContentSkyboxFiles : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        dir = std::make_unique<TempDir>();
        ASSERT_TRUE(writeSkyboxTextures(dir->path()));
    }
    static void TearDownTestSuite() { dir.reset(); }

    static std::string facePath(int face) { return dir->file(std::string("textures/skyboxgood/") + FaceFiles[face]); }

    static std::unique_ptr<TempDir> dir;
};

std::unique_ptr<TempDir> ContentSkyboxFiles::dir;

} // namespace

TEST(ContentSkybox, FacesMeetWithoutSeams)
{
    const std::array<Image, CubeFaceCount> faces = makeFaces(96);
    const SeamStats stats = seams(faces);
    // Across an edge the colours step no more than between neighbours inside a face.
    EXPECT_LT(stats.meanAcross, stats.meanWithin * 1.5f + 0.5f);
    EXPECT_LE(stats.worstAcross, stats.worstWithin);

    // The check notices a face stored the wrong way up.
    std::array<Image, CubeFaceCount> flipped = faces;
    Image& top = flipped[size_t(CubeFace::PositiveY)];
    for (int y = 0; y < top.height; ++y)
        for (int x = 0; x < top.width; ++x)
            std::copy(faces[size_t(CubeFace::PositiveY)].at(x, top.height - 1 - y),
                      faces[size_t(CubeFace::PositiveY)].at(x, top.height - 1 - y) + 3, top.at(x, y));
    EXPECT_GT(seams(flipped).meanAcross, stats.meanAcross * 3.0f);
}

TEST(ContentSkybox, ZenithIsDeepBlueOverAPaleHorizonAndALakeThatMirrorsIt)
{
    const float texelAngle = 2.0f / 512.0f;
    // All the way round at one elevation, so that single hills and clouds do not decide.
    auto aroundAt = [&](float elevation) {
        glm::vec3 sum(0.0f);
        for (int i = 0; i < 90; ++i) {
            const float a = glm::radians(float(i) * 4.0f);
            sum += skyColour({std::cos(a), elevation, std::sin(a)}, texelAngle);
        }
        return sum / 90.0f;
    };
    const glm::vec3 zenith = skyColour({0.0f, 1.0f, 0.0f}, texelAngle);
    const glm::vec3 horizon = aroundAt(0.005f);
    // The lake close below the horizon, where the film's days see it; the steep views down
    // belong to the sea of the title cards (DawnSeaTest).
    const glm::vec3 lake = aroundAt(-0.06f);

    EXPECT_GT(zenith.b, zenith.r + 0.3f) << "a deep blue zenith";
    EXPECT_GT(horizon.r + horizon.g + horizon.b, zenith.r + zenith.g + zenith.b + 0.5f) << "pale haze";
    EXPECT_LT(horizon.b - horizon.r, zenith.b - zenith.r);
    EXPECT_LT(lake.r + lake.g + lake.b, horizon.r + horizon.g + horizon.b) << "the lake is darker";
    // The scene's water mirrors the sky above the horizon; the sky's water beyond it must too,
    // or the two meet in a seam: the sky at the mirrored elevation, darkened, in its own hue.
    const glm::vec3 mirrored = aroundAt(0.06f);
    EXPECT_LT(lake.r + lake.g + lake.b, mirrored.r + mirrored.g + mirrored.b) << "darker than the sky it mirrors";
    EXPECT_GT(lake.r + lake.g + lake.b, 0.6f * (mirrored.r + mirrored.g + mirrored.b)) << "but a mirror, at a glance";
    EXPECT_GT(lake.b - lake.r, 0.5f * (mirrored.b - mirrored.r)) << "as blue as the sky above it";
}

TEST_F(ContentSkyboxFiles, SunIsTheBrightestTexelOnTheFaceTowardTheLight)
{
    const glm::vec3 towardSun = glm::normalize(glm::vec3(-0.4f, 0.7f, 0.5f));
    int brightest = -1;
    glm::vec3 direction(0.0f);
    for (int f = 0; f < CubeFaceCount; ++f) {
        TgaImage image;
        ASSERT_TRUE(readTga(facePath(f), image));
        ASSERT_EQ(image.bitsPerPixel, 24);
        ASSERT_EQ(image.width, 512u);
        ASSERT_EQ(image.height, 512u);
        for (uint32_t y = 0; y < image.height; ++y)
            for (uint32_t x = 0; x < image.width; ++x) {
                const uint8_t* p = &image.pixels[(size_t(y) * image.width + x) * 3];
                const int sum = p[0] + p[1] + p[2];
                // Every texel of the saturated disc counts; their centre is the sun.
                if (sum > brightest) {
                    brightest = sum;
                    direction = glm::vec3(0.0f);
                }
                if (sum == brightest)
                    direction += texelCentreDirection(CubeFace(f), int(x), int(y), 512);
            }
    }
    EXPECT_GE(brightest, 3 * 250);
    const CubeFaceCoord at = cubeFaceCoord(direction);
    EXPECT_EQ(int(at.face), int(CubeFace::PositiveY));
    EXPECT_GT(glm::dot(glm::normalize(direction), towardSun), std::cos(glm::radians(0.5f)));
}

TEST_F(ContentSkyboxFiles, FilesHoldBlueSkyAboveTheHorizonAsBgr)
{
    // Straight up (+Y face centre) the blue byte, stored first, beats the red one stored last;
    // on the side faces the first row (t = 0) looks up into blue sky, the last row down at the
    // sea below.
    TgaImage top;
    ASSERT_TRUE(readTga(facePath(int(CubeFace::PositiveY)), top));
    const uint8_t* zenith = &top.pixels[(size_t(256) * 512 + 256) * 3];
    EXPECT_GT(int(zenith[0]), int(zenith[2]) + 80);

    for (CubeFace side : {CubeFace::PositiveX, CubeFace::NegativeX, CubeFace::PositiveZ, CubeFace::NegativeZ}) {
        TgaImage face;
        ASSERT_TRUE(readTga(facePath(int(side)), face));
        long firstRowBlue = 0, lastRowBlue = 0;
        for (int x = 0; x < 512; ++x) {
            const uint8_t* first = &face.pixels[size_t(x) * 3];
            const uint8_t* last = &face.pixels[(size_t(511) * 512 + size_t(x)) * 3];
            firstRowBlue += first[0] - first[2];
            lastRowBlue += last[0] - last[2];
        }
        EXPECT_GT(firstRowBlue / 512, lastRowBlue / 512 + 25) << "face " << int(side);
    }
}

TEST_F(ContentSkyboxFiles, WritesTheSameBytesOnEveryRun)
{
    TempDir again;
    ASSERT_TRUE(writeSkyboxTextures(again.path()));
    for (int f = 0; f < CubeFaceCount; ++f) {
        const std::string first = readBytes(facePath(f));
        EXPECT_EQ(first.size(), 18u + 512u * 512u * 3u) << FaceFiles[f];
        EXPECT_TRUE(first == readBytes(again.file(std::string("textures/skyboxgood/") + FaceFiles[f]))) << FaceFiles[f];
    }
}

TEST(ContentSkybox, CrossPreviewShowsEachFaceInItsPanel)
{
    // Saved for people to look at (test-output/skybox-cross.png).
    const std::array<Image, CubeFaceCount> faces = makeFaces(128);
    const Image cross = makeSkyboxCross(faces, 128);
    saveTestImage("skybox-cross", cross);
    ASSERT_EQ(cross.width, 512);
    ASSERT_EQ(cross.height, 384);
    // Pixel (64, 64) of a panel looks just right of and below its centre; the face texel
    // OpenGL samples there is worked out by hand from its cube-map table.
    struct Panel {
        int column, row;
        CubeFace face;
        int x, y;
    };
    const Panel panels[] = {{0, 1, CubeFace::NegativeX, 63, 64}, {1, 1, CubeFace::NegativeZ, 63, 64},
                            {2, 1, CubeFace::PositiveX, 63, 64}, {3, 1, CubeFace::PositiveZ, 63, 64},
                            {1, 0, CubeFace::PositiveY, 64, 63}, {1, 2, CubeFace::NegativeY, 64, 63}};
    for (const Panel& p : panels)
        EXPECT_EQ(rgbAt(cross, p.column * 128 + 64, p.row * 128 + 64), rgbAt(faces[size_t(p.face)], p.x, p.y))
            << "panel " << p.column << "," << p.row;
    EXPECT_EQ(rgbAt(cross, 10, 10), glm::vec3(0.0f));
}
