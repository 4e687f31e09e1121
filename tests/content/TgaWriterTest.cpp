/*
 * Checks the TGA encoder against bytes worked out by hand, then checks that the file writer stores
 * that same encoding. The encoder tests split its output at byte 18, where the header ends and the
 * pixels begin. The file test can then use the encoder itself as its reference.
 */
#include "content/textures/TgaWriter.h"

#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

TEST(ContentTgaWriter, HeaderDescribesAnUncompressed24BitImageWithTheSizeLittleEndian)
{
    // A width of 300 needs both size bytes: 300 is 1 * 256 + 44, so byte 12 holds 44 and byte 13
    // holds 1. A width below 256 would not show a swapped byte order.
    const Image image(300, 2, 3);
    const std::vector<uint8_t> bytes = encodeTga(image);
    ASSERT_EQ(bytes.size(), 18u + 300u * 2u * 3u);
    EXPECT_EQ(bytes[0], 0);  // no ID field
    EXPECT_EQ(bytes[1], 0);  // no colour map
    EXPECT_EQ(bytes[2], 2);  // uncompressed true colour
    for (int i = 3; i < 12; ++i)
        EXPECT_EQ(bytes[size_t(i)], 0) << "colour-map spec and origin, byte " << i;
    EXPECT_EQ(bytes[12], 300 & 0xff);
    EXPECT_EQ(bytes[13], 300 >> 8);
    EXPECT_EQ(bytes[14], 2);
    EXPECT_EQ(bytes[15], 0);
    EXPECT_EQ(bytes[16], 24);
}

TEST(ContentTgaWriter, StoresEachTexelAsBgrWithTheFirstRowFirst)
{
    Image image(2, 2, 3);
    const uint8_t texels[4][3] = {{10, 20, 30}, {40, 50, 60}, {70, 80, 90}, {100, 110, 120}};
    // Texels go in row by row: i = 2 lands at x = 0, y = 1, so {70, 80, 90} opens the second row.
    for (int i = 0; i < 4; ++i)
        std::copy(texels[i], texels[i] + 3, image.at(i % 2, i / 2));
    const std::vector<uint8_t> bytes = encodeTga(image);
    ASSERT_EQ(bytes.size(), 18u + 12u);
    const std::vector<uint8_t> pixels(bytes.begin() + 18, bytes.end());
    EXPECT_EQ(pixels, (std::vector<uint8_t>{30, 20, 10, 60, 50, 40, 90, 80, 70, 120, 110, 100}));
}

TEST(ContentTgaWriter, WritesTheEncodedBytesCreatingMissingFolders)
{
    TempDir dir;
    Image image(3, 1, 3);
    image.pixels = {1, 2, 3, 4, 5, 6, 7, 8, 9};
    const std::string path = dir.file("a/b/face.tga");
    ASSERT_TRUE(writeTga(path, image));
    std::ifstream in(path, std::ios::binary);
    const std::vector<uint8_t> written((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_EQ(written, encodeTga(image));
}
