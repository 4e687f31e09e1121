/*
 * Checks the generated flame animation in both colours: that it loops without a jump, that each
 * sampled frame has clear borders around a solid core, and that its hues are right. The tests
 * build their frames in memory with makeFireFrame and measure the raw bytes, with row 0 as the top
 * of the picture. The last test instead blends frames over a dark background and saves a sheet to
 * be judged by eye.
 */
#include "content/textures/FireTextures.h"

#include "tests/support/Readback.h"

#include <glm/common.hpp>
#include <glm/vec3.hpp>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

// Mean difference per byte on the 0 to 255 scale, with every channel counted, alpha included. Both
// images must have the same size and channel count, because a's length drives the index into b,
// and an empty image would divide by zero.
double meanAbsoluteDifference(const Image& a, const Image& b)
{
    double sum = 0.0;
    for (size_t i = 0; i < a.pixels.size(); ++i)
        sum += std::abs(int(a.pixels[i]) - int(b.pixels[i]));
    return sum / double(a.pixels.size());
}

int alphaAt(const Image& image, int x, int y)
{
    return image.at(x, y)[3];
}

// Holds every frame that gets a file, not just one turn of the loop. The loop test reads
// frames[FireLoopFrames], so FireFileCount has to be larger than FireLoopFrames.
std::vector<Image> loop(FireColour colour)
{
    std::vector<Image> frames;
    for (int f = 0; f < FireFileCount; ++f)
        frames.push_back(makeFireFrame(colour, f));
    return frames;
}

// The fire over a dark night sky as the blending draws it, enlarged `zoom` times with bilinear
// filtering as the billboard samples it.
void paste(Image& sheet, const Image& frame, int left, int top, int zoom = 1)
{
    for (int y = 0; y < frame.height * zoom; ++y)
        for (int x = 0; x < frame.width * zoom; ++x) {
            // Maps the centre of a sheet pixel back into frame texels. At zoom 3, x = 1 gives 1.5
            // / 3 - 0.5 = 0, exactly on texel 0, and x = 2 gives a third of the way to texel 1; x
            // = 0 would give -0.33 and is clamped. At zoom 1 the result is x itself, so the frame
            // is copied unfiltered.
            const float fx = glm::clamp((float(x) + 0.5f) / float(zoom) - 0.5f, 0.0f, float(frame.width - 1));
            const float fy = glm::clamp((float(y) + 0.5f) / float(zoom) - 0.5f, 0.0f, float(frame.height - 1));
            const int x0 = int(fx), y0 = int(fy);
            // On the last column or row the neighbour is the texel itself, which keeps the read
            // inside the frame.
            const int x1 = std::min(x0 + 1, frame.width - 1), y1 = std::min(y0 + 1, frame.height - 1);
            const float wx = fx - float(x0), wy = fy - float(y0);
            float texel[4];
            for (int c = 0; c < 4; ++c)
                texel[c] = glm::mix(glm::mix(float(frame.at(x0, y0)[c]), float(frame.at(x1, y0)[c]), wx),
                                    glm::mix(float(frame.at(x0, y1)[c]), float(frame.at(x1, y1)[c]), wx), wy);
            // Nothing is clipped here, so the caller must choose left, top and zoom so that the
            // whole enlarged frame fits on the sheet.
            uint8_t* dst = sheet.at(left + x, top + y);
            const float a = texel[3] / 255.0f;
            // Ordinary alpha blending over what the sheet already holds: colour 210 at alpha 51
            // (0.2) over 10 gives 42 + 8 = 50.
            for (int c = 0; c < 3; ++c)
                dst[c] = uint8_t(std::lround(texel[c] * a + float(dst[c]) * (1.0f - a)));
        }
}

} // namespace

TEST(ContentFire, LoopClosesAsSmoothlyAsItsNeighbouringFramesStep)
{
    for (FireColour colour : {FireColour::Orange, FireColour::Blue}) {
        const std::vector<Image> frames = loop(colour);
        // The frame one full turn on must practically equal frame 0. A mean of 0.05 allows fewer
        // than one byte in twenty to be off by one.
        EXPECT_LT(meanAbsoluteDifference(frames[FireLoopFrames], frames[0]), 0.05);

        double largestStep = 0.0;
        double smallestStep = 1e9;
        // Stops before the wrap, so largestStep comes only from steps inside the loop and the wrap
        // is measured against a limit it did not help to set.
        for (int f = 0; f + 1 < FireLoopFrames; ++f) {
            const double step = meanAbsoluteDifference(frames[size_t(f)], frames[size_t(f + 1)]);
            largestStep = std::max(largestStep, step);
            smallestStep = std::min(smallestStep, step);
        }
        // The flame keeps moving, and the wrap from 159 to 0 is just another step.
        EXPECT_GT(smallestStep, 0.3);
        EXPECT_LE(meanAbsoluteDifference(frames[FireLoopFrames - 1], frames[0]), largestStep);
        EXPECT_LE(meanAbsoluteDifference(frames[FireLoopFrames - 1], frames[FireLoopFrames]), largestStep);
    }
}

TEST(ContentFire, FlameFadesOutAtTheTopAndSidesAroundAnOpaqueCore)
{
    for (FireColour colour : {FireColour::Orange, FireColour::Blue})
        for (int f = 0; f < FireLoopFrames; f += 3) {
            // Every third frame is enough to cover the whole loop, 0 to 159, at a third of the
            // cost.
            const Image frame = makeFireFrame(colour, f);
            // Has to hold before alphaAt is used, since that reads the fourth channel.
            ASSERT_EQ(frame.channels, 4);
            ASSERT_EQ(frame.width, FireWidth);
            ASSERT_EQ(frame.height, FireHeight);
            // Clear border all round: the texture repeats, so no edge may bleed into the other.
            for (int x = 0; x < frame.width; ++x) {
                EXPECT_EQ(alphaAt(frame, x, 0), 0) << "top, frame " << f;
                EXPECT_EQ(alphaAt(frame, x, frame.height - 1), 0) << "bottom, frame " << f;
            }
            for (int y = 0; y < frame.height; ++y) {
                EXPECT_EQ(alphaAt(frame, 0, y), 0) << "left, frame " << f;
                EXPECT_EQ(alphaAt(frame, frame.width - 1, y), 0) << "right, frame " << f;
            }
            // A solid, bright core low in the middle.
            for (int y = frame.height * 3 / 4; y < frame.height * 7 / 8; ++y)
                for (int x = frame.width / 2 - 4; x < frame.width / 2 + 4; ++x) {
                    EXPECT_EQ(alphaAt(frame, x, y), 255) << x << "," << y << " frame " << f;
                    EXPECT_GT(std::max({frame.at(x, y)[0], frame.at(x, y)[1], frame.at(x, y)[2]}), 220);
                }
            // Soft edges: a fringe of partly transparent texels around the body.
            int fringe = 0;
            for (int y = 0; y < frame.height; ++y)
                for (int x = 0; x < frame.width; ++x)
                    fringe += alphaAt(frame, x, y) > 25 && alphaAt(frame, x, y) < 230;
            // The fringe must cover more than a fortieth of the picture, 2.5 percent, so a flame
            // cut out with hard edges fails.
            EXPECT_GT(fringe, frame.width * frame.height / 40) << "frame " << f;
        }
}

TEST(ContentFire, OrangeFlameIsRedYellowAndBlueFlameIsBlueCyan)
{
    for (FireColour colour : {FireColour::Orange, FireColour::Blue}) {
        glm::dvec3 sum(0.0);
        const Image frame = makeFireFrame(colour, 40);
        for (int y = 0; y < frame.height; ++y)
            for (int x = 0; x < frame.width; ++x) {
                const uint8_t* p = frame.at(x, y);
                // Weighting by alpha keeps the colour stored in clear texels from counting. The
                // sums are not normalised because only their ratios are compared.
                sum += glm::dvec3(p[0], p[1], p[2]) * double(p[3]);
            }
        if (colour == FireColour::Orange) {
            EXPECT_GT(sum.r, sum.g * 1.3);
            EXPECT_GT(sum.g, sum.b * 2.0);
        } else {
            EXPECT_GT(sum.b, sum.g * 1.2);
            EXPECT_GT(sum.g, sum.r * 1.5);
        }
    }
}

TEST(ContentFire, ContactSheetShowsTheLoopOverANightSky)
{
    // Saved for people to look at (test-output/fire-sheet.png): per colour, a row of every tenth
    // frame round the loop, a row of sixteen consecutive frames across the wrap (150 to 165),
    // and five frames enlarged three times.
    constexpr int Columns = 16;
    constexpr int Zoom = 3;
    // Each colour takes two plain rows and one row three times as tall, five frame heights, so the
    // two colours need ten.
    Image sheet(Columns * FireWidth, 2 * (2 + Zoom) * FireHeight, 3);
    for (int y = 0; y < sheet.height; ++y)
        for (int x = 0; x < sheet.width; ++x) {
            uint8_t* p = sheet.at(x, y);
            // The background must be down before any paste, which blends with the pixels it finds.
            p[0] = 10, p[1] = 12, p[2] = 22;
        }
    int top = 0;
    for (FireColour colour : {FireColour::Orange, FireColour::Blue}) {
        for (int i = 0; i < Columns; ++i)
            paste(sheet, makeFireFrame(colour, i * 10), i * FireWidth, top);
        top += FireHeight;
        for (int i = 0; i < Columns; ++i)
            paste(sheet, makeFireFrame(colour, 150 + i), i * FireWidth, top + 0);
        top += FireHeight;
        // Five frames at zoom 3 take fifteen of the sixteen columns; the 16 pixel indent uses part
        // of the last one.
        for (int i = 0; i < 5; ++i)
            paste(sheet, makeFireFrame(colour, i * 4), i * FireWidth * Zoom + 16, top, Zoom);
        top += FireHeight * Zoom;
    }
    // Only the saving is checked; no assertion looks at the picture itself.
    EXPECT_FALSE(saveTestImage("fire-sheet", sheet).empty());
}
