// The edit build's moves through the film, built as the creation phase builds it from the
// shipped assets, with the music on a device that records what it is told.
#include "app/FrameComposition.h"
#include "app/edit/EditSession.h"
#include "audio/AudioChannel.h"
#include "audio/Soundtrack.h"
#include "base/Globals.h"
#include "base/Rand.h"
#include "scene/ObjectNames.h"
#include "scene/ObjectRegistry.h"
#include "scene/SceneObject.h"
#include "tests/audio/RecordingBackend.h"
#include "tests/support/Capture.h"
#include "tests/support/DemoState.h"
#include "tests/support/ShippedAssets.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

constexpr int kFps = 24;

class EditSessionTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        loadShippedAssets();
        resetDemoState();
        seedDemoRand(1);
        composition = std::make_unique<FrameComposition>();
        composition->liveAudio = false;
        Capture quiet;
        composition->create(160, 90);
        auto device = std::make_unique<RecordingBackend>();
        device->drivers = {"Speakers"};
        soundtrack.load(std::move(device));
        session = std::make_unique<EditSession>(*composition, kFps);
    }
    void TearDown() override
    {
        session.reset();
        composition.reset();
        soundtrack = Soundtrack();
        resetDemoState();
    }

    // The music's place and whether it plays: nothing started means silent at 0.
    double musicAt() const { return soundtrack.channel ? soundtrack.channel->getPosition() : 0.0; }
    bool musicPlays() const { return soundtrack.channel && !soundtrack.channel->isPaused(); }

    std::unique_ptr<FrameComposition> composition;
    std::unique_ptr<EditSession> session;
};

bool shown(const char* name)
{
    const SceneObject* o = objectRegistry.getObject(name);
    return o && o->visible;
}

} // namespace

// Forward past what was reached, back before the music's cue, back into what was reached,
// across an episode change frame by frame, and round a loop while playing: each lands on its
// frame with what its episode's start did in effect, and the music where the picture is.
TEST_F(EditSessionTest, SeeksLandOnTheirFrameWithTheirEpisodesStartInEffect)
{
    struct Case {
        const char* what;
        std::function<void()> move;
        long frame;
        int episode;
        bool titleCard;      // the grass shows a title card, and the objects are hidden
        int card;            // which, when it does
        double music;        // the music's place, seconds into it
        bool musicPlaying;
    };
    const Case cases[] = {
        {"forward beyond what was reached", [&] { session->seekSeconds(30.0); }, 720, 11, false, 0, 18.0, false},
        {"before the music's cue", [&] { session->seekSeconds(5.0); }, 120, 2, true, 0, 0.0, false},
        {"back into what was reached", [&] { session->seekSeconds(20.0); }, 480, 8, true, 4, 8.0, false},
        {"one frame before an episode", [&] { session->seekSeconds(26.0 + 23.0 / kFps); }, 647, 10, true, 4, 14.0 + 23.0 / kFps,
         false},
        {"across into the next, a frame on",
         [&] { session->act(EditAction::FrameForward, false); }, 648, 11, false, 0, 15.0, false},
        {"a frame back, across it again", [&] { session->act(EditAction::FrameBack, false); }, 647, 10, true, 4,
         14.0 + 23.0 / kFps, false},
        {"round a loop while playing",
         [&] {
             session->setLoop(28.0, 29.0);
             session->seekSeconds(29.0 - 1.0 / kFps);
             session->setPlaying(true);
             const auto start = EditSession::Clock::now();
             // A frame due at each call: the loop's last frame, then back to its first.
             for (int k = 1; k <= 2; ++k)
                 session->playOn(start + std::chrono::milliseconds(1000 * k / kFps + 1));
         },
         672, 11, false, 0, 16.0, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        {
            Capture quiet;
            c.move();
        }
        EXPECT_EQ(session->transport.frame(), c.frame);
        EXPECT_EQ(objectRegistry.currentEpisode, c.episode);
        EXPECT_EQ(grassPatternMode, c.titleCard);
        if (c.titleCard) {
            EXPECT_EQ(grassPatternIndex, c.card);
        }
        EXPECT_EQ(shown(objectNames::kStatue), !c.titleCard);
        EXPECT_NEAR(musicAt(), c.music, 1e-6);
        EXPECT_EQ(musicPlays(), c.musicPlaying);
    }

    // Paused again: the music holds where the picture is.
    session->setPlaying(false);
    EXPECT_FALSE(musicPlays());
    EXPECT_NEAR(musicAt(), session->transport.seconds() - soundtrackCueSeconds, 1e-6);
}
