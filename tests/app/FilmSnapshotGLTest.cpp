// Snapshots of the whole film, built as the creation phase builds it from the shipped assets: a
// moment restored and stepped on draws what one run drew there.
#include "app/FilmSnapshot.h"
#include "app/FixedStepClock.h"
#include "app/FrameComposition.h"
#include "base/Rand.h"
#include "scene/ObjectRegistry.h"
#include "tests/support/Capture.h"
#include "tests/support/DemoState.h"
#include "tests/support/Readback.h"
#include "tests/support/ShippedAssets.h"

#include <epoxy/gl.h>
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

namespace {

constexpr int kWidth = 160;
constexpr int kHeight = 90;
// Fewer steps than the film's 24 a second keep the run short; what is tested holds at any step.
constexpr double kFps = 8.0;
constexpr int kFramesDrawn = 3;

// Steps frame k of the film at the fixed step, drawing it or not; the picture when drawn.
Image step(FrameComposition& composition, long k, bool draw)
{
    const float dt = stepDemoClockTo(static_cast<double>(k) / kFps);
    if (!draw) {
        composition.advance(dt);
        return {};
    }
    composition.frame(dt);
    glReadBuffer(GL_BACK);
    return readFramebuffer(0, 0, kWidth, kHeight);
}

bool samePixels(const Image& a, const Image& b)
{
    return a.width == b.width && a.height == b.height && a.pixels == b.pixels;
}

} // namespace

// Taken at 10 s (the title cards), 100 s (the burning flocks), 220 s (inside the 350,000-bird
// flock) and 280 s (the picture room), then restored after the film has gone on past them all:
// each moment's next frames are the frames of the one run, byte for byte.
TEST(FilmSnapshotGL, ARestoredMomentDrawsTheFramesOfOneRun)
{
    loadShippedAssets();
    resetDemoState();
    seedDemoRand(1);
    auto composition = std::make_unique<FrameComposition>();
    composition->liveAudio = false;
    {
        Capture quiet;
        composition->create(kWidth, kHeight);
    }

    struct Moment {
        double seconds;
        long frame = 0;
        FilmSnapshot snapshot;
        std::vector<Image> frames;
    };
    std::vector<Moment> moments(4);
    for (size_t i = 0; i < moments.size(); ++i)
        moments[i].seconds = std::array<double, 4>{10.0, 100.0, 220.0, 280.0}[i];
    const FilmSnapshot* previous = nullptr;
    long k = 0;
    {
        Capture quiet;
        for (Moment& m : moments) {
            m.frame = std::lround(m.seconds * kFps);
            for (; k < m.frame; ++k)
                step(*composition, k, false);
            m.snapshot = FilmSnapshot::take(*composition, k - 1, previous);
            previous = &m.snapshot;
            for (int i = 0; i < kFramesDrawn; ++i, ++k)
                m.frames.push_back(step(*composition, k, true));
        }
        // Further on, so that nothing of the last moment is still in place.
        for (const long end = k + 40; k < end; ++k)
            step(*composition, k, false);
    }

    for (const Moment& m : moments) {
        SCOPED_TRACE(m.seconds);
        ASSERT_TRUE(m.snapshot.restore(*composition));
        Capture quiet;
        for (int i = 0; i < kFramesDrawn; ++i) {
            const Image again = step(*composition, m.frame + i, true);
            EXPECT_TRUE(samePixels(again, m.frames[size_t(i)])) << "frame " << m.frame + i;
            if (!samePixels(again, m.frames[size_t(i)])) {
                saveTestImage("snapshot-" + std::to_string(m.frame + i) + "-run", m.frames[size_t(i)]);
                saveTestImage("snapshot-" + std::to_string(m.frame + i) + "-restored", again);
            }
        }
    }
    // The frames differ from moment to moment: the film is drawn, not a blank.
    EXPECT_FALSE(samePixels(moments[0].frames[0], moments[1].frames[0]));
    EXPECT_GT(moments[3].snapshot.stateBytes(), 0u);
    // The flocks that did not move between two snapshots share one copy of their records.
    const auto before = moments[2].snapshot.flockCopies();
    const auto after = moments[3].snapshot.flockCopies();
    ASSERT_EQ(before.size(), after.size());
    size_t shared = 0;
    for (size_t i = 0; i < before.size(); ++i)
        shared += before[i].first == after[i].first ? 1 : 0;
    EXPECT_GT(shared, 0u);
    EXPECT_LT(shared, before.size());
    for (const Moment& m : moments)
        saveTestImage("snapshot-at-" + std::to_string(std::lround(m.seconds)), m.frames[0]);

    composition.reset();
    resetDemoState();
}
