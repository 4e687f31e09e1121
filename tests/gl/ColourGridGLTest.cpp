#include "base/ImageWriter.h"
#include "gl/ColourGrid.h"
#include "gl/Texture.h"
#include "tests/support/Capture.h"
#include "tests/support/TempDir.h"

#include <epoxy/gl.h>
#include <gtest/gtest.h>

// A picture that a loading phase made a texture of reads back as the same grid its file reads
// as, so that nothing needs to decode the file a second time.
TEST(ColourGridGL, ATextureReadsBackAsItsFileReads)
{
    TempDir dir;
    // Odd widths, whose rows are no multiple of four bytes; grey pictures become RGB, and an
    // alpha byte is skipped.
    for (const int channels : {1, 3, 4}) {
        SCOPED_TRACE(channels);
        Image picture(5, 3, channels);
        for (size_t i = 0; i < picture.pixels.size(); ++i)
            picture.pixels[i] = uint8_t(i * 37 + 11);
        const std::string path = dir.file("map" + std::to_string(channels) + ".png");
        ASSERT_TRUE(writePng(path, picture));

        const Texture texture(path, "map", "Map", 3, GL_TEXTURE_2D, GL_REPEAT, GL_LINEAR, GL_LINEAR, false, false);
        GLint packAlignment = 0;
        glPixelStorei(GL_PACK_ALIGNMENT, 4);
        const ColourGrid grid = textureColourGrid(texture);
        glGetIntegerv(GL_PACK_ALIGNMENT, &packAlignment);
        EXPECT_EQ(packAlignment, 4);
        ASSERT_EQ(grid.size(), 3u);
        EXPECT_EQ(grid, loadColourGrid(path));
    }

    // An unreadable file left an empty texture, which reads as an empty grid.
    dir.write("cut.png", "\x89PNG");
    Capture quiet;
    const Texture empty(dir.file("cut.png"), "map", "Map", 3, GL_TEXTURE_2D, GL_REPEAT, GL_LINEAR, GL_LINEAR, false,
                        false);
    EXPECT_TRUE(textureColourGrid(empty).empty());
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
}
