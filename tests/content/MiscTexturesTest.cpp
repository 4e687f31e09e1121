/*
 * Generates the test picture, the camera markers and the SSAO rotation tiles and checks the
 * properties their pixels must have, then writes the whole set twice to compare file names and
 * bytes. Whole-image comparisons go through meanAbsoluteDifference, with flipped making the
 * mirrored copies. The SSAO tests decode texels to vectors with rotation and look at length,
 * direction and spread, including across the edges where the tile repeats.
 */
#include "content/textures/MiscTextures.h"

#include "tests/support/Files.h"
#include "tests/support/TempDir.h"

#include <glm/common.hpp>
#include <glm/geometric.hpp>
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <tuple>

namespace {

const char* const MiscFiles[] = {"testtexture.png", "cameracube.png", "cameracube_selected.png",
                                 "SSAORandomTexture.png", "SSAORandomTexture1.png"};

// The average is taken per byte, not per texel. Both images must have the same size and channel
// count, since the first one's length drives the loop, and they must not be empty.
double meanAbsoluteDifference(const Image& a, const Image& b)
{
    double sum = 0.0;
    for (size_t i = 0; i < a.pixels.size(); ++i)
        sum += std::abs(int(a.pixels[i]) - int(b.pixels[i]));
    return sum / double(a.pixels.size());
}

Image flipped(const Image& image, bool horizontal, bool vertical)
{
    Image out(image.width, image.height, image.channels);
    for (int y = 0; y < image.height; ++y)
        for (int x = 0; x < image.width; ++x) {
            // With both flags set, the result is the image turned by 180 degrees.
            const uint8_t* src = image.at(horizontal ? image.width - 1 - x : x, vertical ? image.height - 1 - y : y);
            std::copy(src, src + image.channels, out.at(x, y));
        }
    return out;
}

// The decoded rotation vector of an SSAO texel.
glm::vec3 rotation(const Image& image, int x, int y)
{
    // Bytes 0 and 255 become -1 and 1. Zero falls between two bytes, so 127 or 128 decodes to
    // about 0.004 off, which is why the tests allow 0.01.
    return rgbAt(image, x, y) / 127.5f - 1.0f;
}

} // namespace

TEST(ContentMiscTextures, WritesTheSameBytesOnEveryRunAndOnlyItsFiles)
{
    TempDir first, second;
    ASSERT_TRUE(writeMiscTextures(first.path()));
    ASSERT_TRUE(writeMiscTextures(second.path()));

    const std::set<std::string> written = filesUnder(first.path());
    std::set<std::string> expected;
    for (const char* file : MiscFiles)
        expected.insert(std::string("textures/misc/") + file);
    // Compares whole sets, so both a missing and an unexpected file fail.
    EXPECT_EQ(written, expected);

    for (const std::string& file : expected) {
        const std::string a = readBytes(first.file(file));
        // Two empty files would also compare equal, so the size is checked on its own.
        EXPECT_GT(a.size(), 8u) << file;
        EXPECT_EQ(a, readBytes(second.file(file))) << file;
    }
}

TEST(ContentMiscTextures, SsaoVectorsAreUnitLengthInTheXyPlaneAndSpreadOut)
{
    for (int size : {4, 8}) {
        const Image image = makeSsaoRandomTexture(size, 1u);
        ASSERT_EQ(image.width, size);
        ASSERT_EQ(image.height, size);
        ASSERT_EQ(image.channels, 3);
        glm::vec2 sum(0.0f);
        // Red and green hold the direction, so a repeated pair would mean a repeated direction.
        std::set<std::pair<int, int>> distinct;
        for (int y = 0; y < size; ++y)
            for (int x = 0; x < size; ++x) {
                const glm::vec3 v = rotation(image, x, y);
                EXPECT_NEAR(glm::length(glm::vec2(v)), 1.0f, 0.01f);
                EXPECT_NEAR(v.z, 0.0f, 0.01f);
                sum += glm::vec2(v);
                distinct.insert({image.at(x, y)[0], image.at(x, y)[1]});
            }
        EXPECT_EQ(int(distinct.size()), size * size);
        // Evenly spread directions cancel out.
        EXPECT_LT(glm::length(sum) / float(size * size), 0.05f);
    }
}

TEST(ContentMiscTextures, NeighbouringSsaoTexelsPointInClearlyDifferentDirections)
{
    // Across the wrap too, since the tile repeats over the screen; for several seeds, so that
    // the spread is the arrangement's doing and not one lucky draw.
    auto angleBetween = [](glm::vec3 a, glm::vec3 b) {
        // Rounding can push the dot product of two unit vectors just past 1, where acos gives NaN
        // and the comparison would fail; the clamp prevents that.
        return std::acos(glm::clamp(glm::dot(glm::normalize(glm::vec2(a)), glm::normalize(glm::vec2(b))), -1.0f, 1.0f));
    };
    // Texels sharing a side must differ by more than 35 degrees, those touching at a corner by
    // more than 20.
    const float side = 35.0f * 3.14159265f / 180.0f;
    const float corner = 20.0f * 3.14159265f / 180.0f;
    for (uint32_t seed : {1u, 2u, 3u})
        for (int size : {4, 8}) {
            const Image image = makeSsaoRandomTexture(size, seed);
            for (int y = 0; y < size; ++y)
                for (int x = 0; x < size; ++x) {
                    const glm::vec3 v = rotation(image, x, y);
                    // Looking right, down and along both lower diagonals is enough: the other four
                    // neighbours are compared when the loop stands on them. At size 4, texel 3 has
                    // texel 0 to its right.
                    const int right = (x + 1) % size;
                    const int down = (y + 1) % size;
                    const int left = (x + size - 1) % size;
                    EXPECT_GT(angleBetween(v, rotation(image, right, y)), side) << size << " " << x << "," << y;
                    EXPECT_GT(angleBetween(v, rotation(image, x, down)), side) << size << " " << x << "," << y;
                    EXPECT_GT(angleBetween(v, rotation(image, right, down)), corner) << size << " " << x << "," << y;
                    EXPECT_GT(angleBetween(v, rotation(image, left, down)), corner) << size << " " << x << "," << y;
                }
        }
}

TEST(ContentMiscTextures, SelectedCameraMarkerStandsOutFromThePlainOne)
{
    const Image plain = makeCameraCubeTexture(false);
    const Image selected = makeCameraCubeTexture(true);
    ASSERT_EQ(plain.width, selected.width);
    ASSERT_EQ(plain.height, selected.height);
    EXPECT_GT(meanAbsoluteDifference(plain, selected), 30.0);
    // The selected rim glows orange: strong red, little blue. The plain rim is a neutral steel.
    const glm::vec3 rimPlain = rgbAt(plain, plain.width / 2, 6);
    const glm::vec3 rimSelected = rgbAt(selected, selected.width / 2, 6);
    EXPECT_GT(rimSelected.r - rimSelected.b, 150.0f);
    EXPECT_LT(std::abs(rimPlain.r - rimPlain.b), 40.0f);
    EXPECT_GT(rimSelected.r + rimSelected.g, rimPlain.r + rimPlain.g);
}

TEST(ContentMiscTextures, TestTextureLooksDifferentFlippedOrTurned)
{
    const Image image = makeTestTexture();
    ASSERT_EQ(image.width, 512);
    ASSERT_EQ(image.height, 512);
    // An image symmetric under one of these three changes would give a difference of 0 there.
    EXPECT_GT(meanAbsoluteDifference(image, flipped(image, true, false)), 25.0);
    EXPECT_GT(meanAbsoluteDifference(image, flipped(image, false, true)), 25.0);
    EXPECT_GT(meanAbsoluteDifference(image, flipped(image, true, true)), 25.0);
}

TEST(ContentMiscTextures, TestTextureCellsHaveDistinctColours)
{
    // Sampled inside each cell, clear of label, circle and lines: 64 different colours.
    const Image image = makeTestTexture();
    std::set<std::tuple<int, int, int>> colours;
    for (int row = 0; row < 8; ++row)
        for (int column = 0; column < 8; ++column) {
            // The sample sits near the cell's upper right corner: column 2, row 1 reads texel
            // (186, 69).
            const uint8_t* p = image.at(column * 64 + 58, row * 64 + 5);
            // Dividing by 4 puts close values together, 200 and 203 both giving 50, so cells that
            // differ by only a trace of rounding or noise do not pass as distinct so easily.
            colours.insert({p[0] / 4, p[1] / 4, p[2] / 4});
        }
    EXPECT_EQ(colours.size(), 64u);
}
