/*
 * Drives an AudioSystem whose output device is a RecordingBackend, so a test can check both the
 * result each call returns and the lines the device calls leave in the log. The fixture encodes a
 * short tone into a temporary folder; most tests load it, play it, and then change the channel
 * they got. Settings such as the output type go in before init and sounds are created after it,
 * and the first test holds the system to that order. Several expectations compare the complete
 * log, so an extra, missing or reordered device call fails them.
 */
#include "audio/AudioSystem.h"
#include "tests/audio/Mp3Fixture.h"
#include "tests/audio/RecordingBackend.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>

namespace {

using Log = RecordingBackend::Log;

class AudioSystemTest : public ::testing::Test {
protected:
    // 0.25 s at 44100 Hz makes 11025 frames. That count appears in an expected log line, and the
    // position test takes 0.25 s as the sound's end, so a different length has to be changed there
    // too.
    void SetUp() override { tonePath = dir.write("tone.mp3", encodeToneMp3(0.25, 44100, 2, 440.0)); }

    // A system on a recording backend with one driver.
    std::unique_ptr<AudioSystem> makeSystem(std::shared_ptr<Log>* log = nullptr)
    {
        auto backend = std::make_unique<RecordingBackend>();
        backend->drivers = {"Speakers"};
        // The log has to be picked up here, because the move below leaves this pointer null.
        if (log)
            *log = backend->log;
        std::unique_ptr<AudioSystem> system;
        EXPECT_EQ(AudioSystem::create(&system, std::move(backend)), AudioResult::Ok);
        return system;
    }

    // Initialises the system and starts the tone paused on a new channel; null on a failure.
    AudioChannel* startTonePaused(AudioSystem& system)
    {
        AudioSound* sound = nullptr;
        AudioChannel* channel = nullptr;
        // EXPECT is used because ASSERT needs a function that returns void. A failure therefore
        // doesn't stop the helper, and callers check the channel for null before using it.
        EXPECT_EQ(system.init(100, audioInitNormal, nullptr), AudioResult::Ok);
        EXPECT_EQ(system.createSound(tonePath.c_str(), audioModeLoopOff, nullptr, &sound), AudioResult::Ok);
        EXPECT_EQ(system.playSound(audioChannelFree, sound, true, &channel), AudioResult::Ok);
        return channel;
    }

    TempDir dir;
    std::string tonePath;
};

} // namespace

// Each row makes one call that must be refused, on a system of its own, so no row can depend on
// what an earlier one left behind.
TEST_F(AudioSystemTest, RefusesBadArgumentsAndCallsOutOfOrder)
{
    using Call = std::function<AudioResult(AudioSystem&, AudioSound*)>;
    // When initialised is false the call gets a null sound, which those rows ignore. When it is
    // true the system has been initialised and the tone loaded before the call runs.
    const struct {
        const char* name;
        bool initialised;
        Call call;
        AudioResult expected;
    } cases[] = {
        {"createSound before init", false,
         [&](AudioSystem& s, AudioSound*) {
             AudioSound* sound = nullptr;
             // The path names a real file, so the missing init is the only reason left to refuse.
             return s.createSound(tonePath.c_str(), audioModeLoopOff, nullptr, &sound);
         },
         AudioResult::NotInitialised},
        {"update before init", false, [](AudioSystem& s, AudioSound*) { return s.update(); },
         AudioResult::NotInitialised},
        {"output type 1", false, [](AudioSystem& s, AudioSound*) { return s.setOutput(AudioOutput(1)); },
         AudioResult::InvalidParameter},
        {"speaker mode 7", false, [](AudioSystem& s, AudioSound*) { return s.setSpeakerMode(AudioSpeakerMode(7)); },
         AudioResult::InvalidParameter},
        {"empty DSP buffer", false, [](AudioSystem& s, AudioSound*) { return s.setDSPBufferSize(0, 10); },
         AudioResult::InvalidParameter},
        {"one DSP buffer", false, [](AudioSystem& s, AudioSound*) { return s.setDSPBufferSize(1024, 1); },
         AudioResult::InvalidParameter},
        {"rate below 8000", false,
         [](AudioSystem& s, AudioSound*) {
             return s.setSoftwareFormat(7999, AudioSampleFormat::PcmFloat, 0, 0, AudioResampler::Linear);
         },
         AudioResult::InvalidParameter},
        {"no sample format", false,
         [](AudioSystem& s, AudioSound*) {
             return s.setSoftwareFormat(48000, AudioSampleFormat::None, 0, 0, AudioResampler::Linear);
         },
         AudioResult::InvalidParameter},
        {"resampler 4", false,
         [](AudioSystem& s, AudioSound*) {
             return s.setSoftwareFormat(48000, AudioSampleFormat::PcmFloat, 0, 0, AudioResampler(4));
         },
         AudioResult::InvalidParameter},
        {"caps of driver 1 of 1", false,
         [](AudioSystem& s, AudioSound*) { return s.getDriverCaps(1, nullptr, nullptr, nullptr); },
         AudioResult::InvalidParameter},
        {"name buffer of 0", false,
         [](AudioSystem& s, AudioSound*) {
             char name[4];
             // Driver 0 exists and the buffer is real, which leaves the length of 0 as the only
             // bad argument.
             return s.getDriverInfo(0, name, 0, nullptr);
         },
         AudioResult::InvalidParameter},
        {"no channels", false, [](AudioSystem& s, AudioSound*) { return s.init(0, audioInitNormal, nullptr); },
         AudioResult::InvalidParameter},
        {"unknown init flag", false, [](AudioSystem& s, AudioSound*) { return s.init(100, 0x1, nullptr); },
         AudioResult::InvalidParameter},
        {"init twice", true, [](AudioSystem& s, AudioSound*) { return s.init(100, audioInitNormal, nullptr); },
         AudioResult::AlreadyInitialised},
        {"speaker mode after init", true,
         [](AudioSystem& s, AudioSound*) { return s.setSpeakerMode(AudioSpeakerMode::Stereo); },
         AudioResult::AlreadyInitialised},
        {"output after init", true, [](AudioSystem& s, AudioSound*) { return s.setOutput(AudioOutput::NoSound); },
         AudioResult::AlreadyInitialised},
        {"software format after init", true,
         [](AudioSystem& s, AudioSound*) {
             // The format values are ordinary ones; it is the earlier init that makes the call
             // fail.
             return s.setSoftwareFormat(48000, AudioSampleFormat::PcmFloat, 0, 0, AudioResampler::Linear);
         },
         AudioResult::AlreadyInitialised},
        {"looping mode bit", true,
         [&](AudioSystem& s, AudioSound*) {
             AudioSound* sound = nullptr;
             return s.createSound(tonePath.c_str(), 0x2, nullptr, &sound);
         },
         AudioResult::InvalidParameter},
        {"channel index 0", true,
         [](AudioSystem& s, AudioSound* sound) { return s.playSound(0, sound, false, nullptr); },
         AudioResult::InvalidParameter},
        {"a sound of another system", true,
         [](AudioSystem& s, AudioSound*) {
             // A sound built on the stack, which this system never created. The system does hold a
             // loaded sound of its own, so the refusal is about which sound is passed.
             AudioSound stranger;
             return s.playSound(audioChannelFree, &stranger, false, nullptr);
         },
         AudioResult::InvalidParameter},
    };
    for (const auto& c : cases) {
        std::unique_ptr<AudioSystem> system = makeSystem();
        AudioSound* sound = nullptr;
        if (c.initialised) {
            // A failed setup ends the whole test, while the EXPECT below lets the remaining rows
            // run and names the row that failed.
            ASSERT_EQ(system->init(100, audioInitNormal, nullptr), AudioResult::Ok);
            ASSERT_EQ(system->createSound(tonePath.c_str(), audioModeLoopOff, nullptr, &sound), AudioResult::Ok);
        }
        EXPECT_EQ(c.call(*system, sound), c.expected) << c.name;
    }
}

TEST_F(AudioSystemTest, CutsTheDriverNameToTheBufferAndZeroesTheGuid)
{
    auto backend = std::make_unique<RecordingBackend>();
    backend->drivers = {"SigmaTel High Definition Audio"};
    std::unique_ptr<AudioSystem> system;
    ASSERT_EQ(AudioSystem::create(&system, std::move(backend)), AudioResult::Ok);
    // Nine bytes hold the eight letters of "SigmaTel" and the terminator, so the 30-character name
    // must be cut exactly there. The x filling makes a missing write show up.
    char name[9] = "xxxxxxxx";
    AudioDriverGuid guid;
    // A non-zero byte beforehand, so that the zero checked below must come from the call.
    guid.bytes[3] = 7;
    ASSERT_EQ(system->getDriverInfo(0, name, sizeof name, &guid), AudioResult::Ok);
    EXPECT_STREQ(name, "SigmaTel");
    EXPECT_EQ(guid.bytes[3], 0);
}

TEST_F(AudioSystemTest, NoSoundOutputLoadsAndPlaysWithoutTheDevice)
{
    std::shared_ptr<Log> log;
    std::unique_ptr<AudioSystem> system = makeSystem(&log);
    ASSERT_EQ(system->setOutput(AudioOutput::NoSound), AudioResult::Ok);
    // Starts at -1 so that the 0 below has to be written by the call. The backend itself lists one
    // driver, so 0 also shows that it isn't asked.
    int drivers = -1;
    ASSERT_EQ(system->getNumDrivers(&drivers), AudioResult::Ok);
    EXPECT_EQ(drivers, 0);
    ASSERT_EQ(system->init(100, audioInitNormal, nullptr), AudioResult::Ok);
    AudioSound* sound = nullptr;
    ASSERT_EQ(system->createSound(tonePath.c_str(), audioModeLoopOff, nullptr, &sound), AudioResult::Ok);
    // The sound is still decoded into memory, all 11025 frames of it, although no device buffer is
    // made and its number stays -1.
    EXPECT_EQ(sound->pcm.frames(), size_t(0.25 * 44100));
    EXPECT_EQ(sound->buffer, -1);
    AudioChannel* channel = nullptr;
    // Asking for reuse with a null channel takes a free one instead of failing.
    ASSERT_EQ(system->playSound(audioChannelReuse, sound, false, &channel), AudioResult::Ok);
    ASSERT_NE(channel, nullptr);
    EXPECT_EQ(channel->setMute(true), AudioResult::Ok);
    EXPECT_EQ(system->update(), AudioResult::Ok);
    // Nothing was logged since the system was created: init, loading, playing, muting and updating
    // all stayed off the backend.
    EXPECT_EQ(*log, Log{});
}

TEST_F(AudioSystemTest, ChannelGainIsTheVolumeOrZeroWhileMuted)
{
    std::shared_ptr<Log> log;
    std::unique_ptr<AudioSystem> system = makeSystem(&log);
    AudioChannel* channel = startTonePaused(*system);
    ASSERT_NE(channel, nullptr);
    // Drops the lines from init, loading and the paused start, leaving only gain calls to compare.
    log->clear();

    // Traced through: 0.25 is sent as it is, muting sends 0, and 0.5 set while muted sends 0 again
    // but is kept, so unmuting sends 0.5. Then 3 is clamped to 1 and -1 to 0. NaN is refused and
    // sends nothing.
    EXPECT_EQ(channel->setVolume(0.25f), AudioResult::Ok);
    EXPECT_EQ(channel->setMute(true), AudioResult::Ok);
    EXPECT_EQ(channel->setVolume(0.5f), AudioResult::Ok);
    EXPECT_EQ(channel->setMute(false), AudioResult::Ok);
    EXPECT_EQ(channel->setVolume(3.0f), AudioResult::Ok);
    EXPECT_EQ(channel->setVolume(-1.0f), AudioResult::Ok);
    EXPECT_EQ(channel->setVolume(std::nanf("")), AudioResult::InvalidParameter);
    EXPECT_EQ(*log, (Log{"setVoiceGain 0 0.25", "setVoiceGain 0 0", "setVoiceGain 0 0", "setVoiceGain 0 0.5",
                          "setVoiceGain 0 1", "setVoiceGain 0 0"}));
    // The 0 is the clamped -1, which shows that the refused NaN didn't replace the stored volume.
    EXPECT_EQ(channel->getVolume(), 0.0f);
    EXPECT_FALSE(channel->isMuted());
}

TEST_F(AudioSystemTest, PlaySoundReusesThePassedChannelOrTakesAFreeOne)
{
    std::shared_ptr<Log> log;
    std::unique_ptr<AudioSystem> system = makeSystem(&log);
    // Two channels, so that the third play on a free channel further down finds none.
    ASSERT_EQ(system->init(2, audioInitNormal, nullptr), AudioResult::Ok);
    AudioSound* sound = nullptr;
    ASSERT_EQ(system->createSound(tonePath.c_str(), audioModeLoopOff, nullptr, &sound), AudioResult::Ok);

    AudioChannel* first = nullptr;
    ASSERT_EQ(system->playSound(audioChannelReuse, sound, false, &first), AudioResult::Ok);
    ASSERT_EQ(first->setVolume(0.5f), AudioResult::Ok);
    // The channel pointer is read as well as written: passing a live channel with
    // audioChannelReuse restarts the sound on it.
    AudioChannel* reused = first;
    ASSERT_EQ(system->playSound(audioChannelReuse, sound, true, &reused), AudioResult::Ok);
    EXPECT_EQ(reused, first);
    EXPECT_EQ(reused->getVolume(), 1.0f) << "a restart begins at full volume";
    EXPECT_TRUE(reused->isPaused());

    // Starts out pointing at the first channel, to show that audioChannelFree ignores what is
    // passed in and picks another.
    AudioChannel* second = first;
    ASSERT_EQ(system->playSound(audioChannelFree, sound, false, &second), AudioResult::Ok);
    EXPECT_NE(second, first);
    AudioChannel* third = nullptr;
    EXPECT_EQ(system->playSound(audioChannelFree, sound, false, &third), AudioResult::NoFreeChannel);
    EXPECT_EQ(third, nullptr);

    // Both voices share buffer 0, and the restart plays on voice 0 without creating another. The
    // gain goes out before each playVoice, so no voice starts at a stale volume. The refused third
    // play leaves no line.
    EXPECT_EQ(*log, (Log{"open speakerMode 2 dspBuffer 0 x 0 rate 0 format 2 outputChannels 0 inputChannels 0 "
                         "resampler 1 channels 2 flags 0",
                         "createBuffer rate 44100 channels 2 frames 11025", "createVoice", "setVoiceGain 0 1",
                         "playVoice 0 buffer 0 paused 0", "setVoiceGain 0 0.5", "setVoiceGain 0 1",
                         "playVoice 0 buffer 0 paused 1", "createVoice", "setVoiceGain 1 1",
                         "playVoice 1 buffer 0 paused 0"}));
}

TEST_F(AudioSystemTest, ChannelPositionIsInsideTheSoundAndReadFromTheVoice)
{
    std::shared_ptr<Log> log;
    std::unique_ptr<AudioSystem> system = makeSystem(&log);
    AudioChannel* channel = startTonePaused(*system);
    ASSERT_NE(channel, nullptr);
    // The tone lasts 0.25 s.
    const struct {
        double seconds;
        Log sent; // empty when refused
    } cases[] = {
        {0.125, {"setVoicePosition 0 0.125"}},
        {0.0, {"setVoicePosition 0 0"}},
        {0.2499, {"setVoicePosition 0 0.2499"}},
        {0.25, {}},
        {-0.001, {}},
        {std::nan(""), {}},
        {INFINITY, {}},
    };
    // The valid range includes 0 but not the length itself: 0.2499 is passed on and 0.25 is
    // refused. A refused position must not reach the voice.
    for (const auto& c : cases) {
        log->clear();
        EXPECT_EQ(channel->setPosition(c.seconds),
                  c.sent.empty() ? AudioResult::InvalidParameter : AudioResult::Ok)
            << c.seconds;
        EXPECT_EQ(*log, c.sent) << c.seconds;
    }
    log->clear();
    // 0.2499 was the last position accepted, and the backend hands back the same double, so an
    // exact comparison holds.
    EXPECT_EQ(channel->getPosition(), 0.2499);
    EXPECT_EQ(*log, Log{"voicePosition 0"});
}
