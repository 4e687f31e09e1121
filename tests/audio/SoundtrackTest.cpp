/*
 * Checks the soundtrack player by giving it a backend that writes down the calls it receives, then
 * comparing that list, in exact order, with the one expected. A test builds a backend, keeps a
 * shared pointer to its log, moves the backend into load(), and then drives play(), follow() or
 * setMute(). The channel state and the captured output streams are checked beside the log, so a
 * silent failure or a stray message shows up too. Failures that end the process are run in a child
 * process and judged by exit code and error line.
 */
#include "audio/Soundtrack.h"
#include "base/Episode.h"
#include "tests/audio/Mp3Fixture.h"
#include "tests/audio/RecordingBackend.h"
#include "tests/support/Capture.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>

namespace {

using Log = RecordingBackend::Log;

// Relative on purpose: it resolves against the working directory, which the fixture moves into a
// temporary folder before a test body runs.
const std::string soundtrackPath = "resources/sounds/Soundtrack.mp3";

// Runs each test in a fresh folder holding resources/sounds/Soundtrack.mp3, the path the
// soundtrack is loaded from.
class SoundtrackTest : public ::testing::Test {
protected:
    // The directory change must come first, because load() is given no path and finds the file
    // relative to the current folder.
    void SetUp() override
    {
        std::filesystem::current_path(dir.path());
        writeSoundtrack();
    }
    // Runs before the fixture's members are destroyed, so the process has already left the
    // temporary folder when dir's destructor runs.
    void TearDown() override { std::filesystem::current_path(previousDir); }

    // A backend with one driver of this name, and its log.
    static std::unique_ptr<RecordingBackend> backendWithDriver(const std::string& name, std::shared_ptr<Log>* log)
    {
        // The log pointer is handed out separately because the test gives the backend away with
        // std::move; the shared log stays readable after that, and log->clear() still acts on the
        // list the backend writes to.
        auto backend = std::make_unique<RecordingBackend>();
        backend->drivers = {name};
        *log = backend->log;
        return backend;
    }

    // Also called before each death case, since one case deletes the file and another overwrites
    // it with bytes that are no MP3.
    void writeSoundtrack() const { dir.write(soundtrackPath, tone); }

    // Half a second at 44100 Hz is 0.5 * 44100 = 22050 frames, the length the load test expects
    // and the reason the music ends at film second 12.5 in the follow test.
    const std::string tone = encodeToneMp3(0.5, 44100, 2, 440.0);
    // Initialised while the fixture is constructed, before SetUp changes the directory, so it
    // holds the folder to go back to.
    std::filesystem::path previousDir = std::filesystem::current_path();
    TempDir dir;
};

using SoundtrackDeathTest = SoundtrackTest;

// Builds the log line of one open call. The arguments are the parts that vary between the cases;
// the tail is fixed text, so a change in channel count, flags or resampler fails each case that
// opens a device.
std::string openLine(int speakerMode, const char* dspBuffer, int rate, int format)
{
    return "open speakerMode " + std::to_string(speakerMode) + " dspBuffer " + dspBuffer + " rate " +
           std::to_string(rate) + " format " + std::to_string(format) +
           " outputChannels 0 inputChannels 0 resampler 1 channels 100 flags 0";
}

// Takes the first list by value and appends to that copy, so a shared prefix such as startsPaused
// can be reused for several steps.
Log joined(Log first, const Log& second)
{
    first.insert(first.end(), second.begin(), second.end());
    return first;
}

} // namespace

// Each row describes a driver and the calls load() must make for it. The driver's name and caps
// decide the rate, format and buffer of the open call, and a failed hardware buffer leads to a
// second open.
TEST_F(SoundtrackTest, InitialisesTheOutputTheDriverCallsFor)
{
    const std::string loaded = "createBuffer rate 44100 channels 2 frames 22050";
    // openResults holds the results of successive open calls, and an empty list lets the open
    // succeed. With one HardwareBufferFailed the first open, in speaker mode 5, fails and the
    // second, in mode 2, succeeds. The two SigmaTel rows show that the name match is
    // case-sensitive: "SigmaTel Audio" gets rate 48000 and format 5, while "sigmatel audio" gets 0
    // and 2. The row with the inverted caps mask sets every bit but the emulation one and must
    // keep the plain "0 x 0" buffer.
    const struct {
        const char* name;
        std::vector<std::string> drivers;
        unsigned int caps;
        std::deque<AudioResult> openResults;
        AudioOutput output;
        Log expected;
    } cases[] = {
        {"no driver", {}, 0, {}, AudioOutput::NoSound, {"version", "driverCount"}},
        {"a plain driver", {"Speakers"}, 0, {}, AudioOutput::AutoDetect,
         {"version", "driverCount", "driverCaps 0", "driverName 0", openLine(5, "0 x 0", 0, 2), loaded}},
        {"SigmaTel", {"SigmaTel Audio"}, 0, {}, AudioOutput::AutoDetect,
         {"version", "driverCount", "driverCaps 0", "driverName 0", openLine(5, "0 x 0", 48000, 5), loaded}},
        {"sigmatel in lower case", {"sigmatel audio"}, 0, {}, AudioOutput::AutoDetect,
         {"version", "driverCount", "driverCaps 0", "driverName 0", openLine(5, "0 x 0", 0, 2), loaded}},
        {"emulated output", {"Speakers"}, audioCapsHardwareEmulated, {}, AudioOutput::AutoDetect,
         {"version", "driverCount", "driverCaps 0", "driverName 0", openLine(5, "1024 x 10", 0, 2), loaded}},
        {"other caps bits", {"Speakers"}, ~audioCapsHardwareEmulated, {}, AudioOutput::AutoDetect,
         {"version", "driverCount", "driverCaps 0", "driverName 0", openLine(5, "0 x 0", 0, 2), loaded}},
        {"no hardware buffer in 5.1", {"Speakers"}, 0, {AudioResult::HardwareBufferFailed}, AudioOutput::AutoDetect,
         {"version", "driverCount", "driverCaps 0", "driverName 0", openLine(5, "0 x 0", 0, 2),
          openLine(2, "0 x 0", 0, 2), loaded}},
    };
    for (const auto& c : cases) {
        auto backend = std::make_unique<RecordingBackend>();
        backend->drivers = c.drivers;
        backend->caps.caps = c.caps;
        // The reported 5.1 mode is what puts 5 in the expected open lines, so the 2 of the retry
        // is clearly a fallback and not the driver's own setting.
        backend->caps.speakerMode = AudioSpeakerMode::FivePointOne;
        backend->openResults = c.openResults;
        const std::shared_ptr<Log> log = backend->log;
        Soundtrack track;
        // A value other than 1 beforehand, so that the volume check below proves load() resets it.
        track.volume = 0.5f;
        Capture capture;
        track.load(std::move(backend));

        EXPECT_EQ(*log, c.expected) << c.name;
        // Asserted rather than expected because the next line dereferences the pointer; the sound
        // count below is asserted for the same reason.
        ASSERT_NE(track.system, nullptr) << c.name;
        EXPECT_EQ(track.system->getOutputType(), c.output) << c.name;
        ASSERT_EQ(track.sounds.count(0), 1u) << c.name;
        // Holds in the row without a driver as well: the file is still decoded there, although no
        // createBuffer call reaches the backend.
        EXPECT_EQ(track.sounds.at(0)->pcm.frames(), 22050u) << c.name;
        EXPECT_EQ(track.sounds.at(0)->mode, audioModeLoopOff) << c.name;
        EXPECT_EQ(track.channel, nullptr) << c.name;
        EXPECT_EQ(track.volume, 1.0f) << c.name;
        EXPECT_EQ(capture.stdout_() + capture.stderr_(), "") << c.name;
    }
}

// play() makes a voice, starts it, pauses it while volume and mute are set, and then lets it run.
TEST_F(SoundtrackTest, PlayStartsTheSoundtrackOnceUnmutedAtFullVolume)
{
    std::shared_ptr<Log> log;
    Soundtrack track;
    track.load(backendWithDriver("Speakers", &log));
    // Drops the calls load() made, leaving only those of play() to compare.
    log->clear();
    Capture capture;
    track.play();

    // The gain goes 1, 0, 1 while the voice is paused: the volume, then the opposite mute state,
    // then the wanted one. Unpausing comes after the last gain change, and update closes the
    // sequence.
    EXPECT_EQ(*log, (Log{"createVoice", "setVoiceGain 0 1", "playVoice 0 buffer 0 paused 0", "setVoicePaused 0 1",
                         "setVoiceGain 0 1", "setVoiceGain 0 0", "setVoiceGain 0 1", "setVoicePaused 0 0",
                         "update"}));
    EXPECT_FALSE(track.muted);
    ASSERT_NE(track.channel, nullptr);
    EXPECT_EQ(track.channel->getSound(), track.sounds.at(0));
    EXPECT_FALSE(track.channel->isPaused());
    EXPECT_FALSE(track.channel->isMuted());
    EXPECT_EQ(track.channel->getVolume(), 1.0f);
    EXPECT_EQ(capture.stdout_() + capture.stderr_(), "");
}

// A backend without drivers still leads to a channel object whose pause and volume state can be
// read, so callers need no special case for a machine without sound.
TEST_F(SoundtrackTest, WithoutADriverPlaySucceedsSilently)
{
    std::shared_ptr<Log> log;
    auto backend = std::make_unique<RecordingBackend>();
    log = backend->log;
    Soundtrack track;
    Capture capture;
    track.load(std::move(backend));
    track.play();

    // Both entries come from load(); play() adds nothing, because the silent channel has no voice
    // in the backend.
    EXPECT_EQ(*log, (Log{"version", "driverCount"}));
    ASSERT_NE(track.channel, nullptr);
    EXPECT_FALSE(track.muted);
    EXPECT_FALSE(track.channel->isPaused());
    EXPECT_EQ(track.channel->getVolume(), 1.0f);
    EXPECT_EQ(capture.stdout_() + capture.stderr_(), "");
}

// A version below the required one makes load() print a message and stop, leaving no system and no
// sounds, but the process goes on.
TEST_F(SoundtrackTest, AnOldLibraryVersionIsReportedAndTheDemoRunsWithoutSound)
{
    std::shared_ptr<Log> log;
    auto backend = backendWithDriver("Speakers", &log);
    // One below the required 0x00044008, the closest value that must be refused. The message
    // prints both as eight hexadecimal digits.
    backend->versionNumber = 0x00044007;
    Soundtrack track;
    Capture capture;
    track.load(std::move(backend));
    EXPECT_EQ(capture.stdout_(),
              "Error! You are using an old version of FMOD 00044007. This program requires 00044008\n");
    // The version is asked for before anything else, so a refused library is never queried for
    // drivers or opened.
    EXPECT_EQ(*log, (Log{"version"}));
    EXPECT_EQ(track.system, nullptr);
    EXPECT_TRUE(track.sounds.empty());

    // Removes the version message, so the checks after play() see only what play() itself prints.
    capture.clear();
    track.play();
    EXPECT_EQ(capture.stderr_(), "Sound type 0: not found\n");
    EXPECT_EQ(capture.stdout_(), "");
    EXPECT_EQ(track.channel, nullptr);
}

// play() without any load() looks up sound 0 in an empty map and must report it on standard error
// and return, not create a channel.
TEST_F(SoundtrackTest, PlayWithoutTheSoundtrackLoadedReportsIt)
{
    Soundtrack track;
    Capture capture;
    track.play();
    EXPECT_EQ(capture.stderr_(), "Sound type 0: not found\n");
    EXPECT_EQ(capture.stdout_(), "");
}

// GoogleTest runs suites whose names end in DeathTest before the others, which is why the fixture
// has this second name. Most rows fail inside load(); the one without a free voice gets through it
// and fails in play(), where the voice is created.
TEST_F(SoundtrackDeathTest, AnyFailingCallEndsTheRunWithTheErrorLine)
{
    using Backend = std::unique_ptr<RecordingBackend>;
    // setUp receives the owning pointer by reference so that a row can reset it and pass a null
    // backend to load(). Two HardwareBufferFailed results are needed in the second row, because a
    // single one is absorbed by the retry.
    const struct {
        const char* name;
        std::function<void(Backend&)> setUp;
        std::string expected;
    } cases[] = {
        {"no backend", [](Backend& b) { b.reset(); },
         "FMOD error! (1) An invalid parameter was passed to the audio layer.\n"},
        {"no hardware buffer, twice",
         [](Backend& b) { b->openResults = {AudioResult::HardwareBufferFailed, AudioResult::HardwareBufferFailed}; },
         "FMOD error! (56) Error creating hardware sound buffer. \n"},
        {"device fails on init", [](Backend& b) { b->openResults = {AudioResult::DeviceFailed}; },
         "FMOD error! (8) The output device could not be opened.\n"},
        {"no soundtrack file", [](Backend&) { std::filesystem::remove(soundtrackPath); },
         "FMOD error! (4) File not found.\n"},
        {"a soundtrack that is no MP3", [](Backend&) { std::ofstream(soundtrackPath) << "RIFF"; },
         "FMOD error! (5) Unsupported or corrupt sound file.\n"},
        {"no memory for the samples", [](Backend& b) { b->bufferResult = AudioResult::OutOfMemory; },
         "FMOD error! (7) Not enough memory for the sound.\n"},
        {"no voice to play on", [](Backend& b) { b->voiceResult = AudioResult::NoFreeChannel; },
         "FMOD error! (9) No free channel to play the sound on.\n"},
    };
    for (const auto& c : cases) {
        // The children share the folder: each starts from the good file.
        writeSoundtrack();
        // The block runs in a child process. If no call fails it reaches std::exit(0), which does
        // not match the expected code 255, so a swallowed error fails the row.
        EXPECT_EXIT(
            {
                // The line goes to standard output; the death test reads standard error.
                std::cout.rdbuf(std::cerr.rdbuf());
                std::shared_ptr<Log> log;
                Backend backend = backendWithDriver("Speakers", &log);
                c.setUp(backend);
                Soundtrack track;
                track.load(std::move(backend));
                track.play();
                std::exit(0);
            },
            ::testing::ExitedWithCode(255), ::testing::Eq(c.expected))
            << c.name;
    }
}

// Ties the cue constant to the film script: adding up the durations of the episodes before
// ThirdCard must give the same second. Changing one of those durations without the constant fails
// here.
TEST_F(SoundtrackTest, TheCueIsTheMomentTheScriptStartsTheThirdCard)
{
    double start = 0.0;
    for (int e = 0; e < script::ThirdCard; ++e)
        start += filmEpisodes()[size_t(e)].duration;
    // Compared exactly, with no tolerance for rounding in the sum.
    EXPECT_EQ(start, soundtrackCueSeconds);
}

// The film moves to each moment in turn, paused or playing, through a 0.5 s soundtrack that
// starts at film second 12: what reaches the device, and where the music is held or plays.
TEST_F(SoundtrackTest, FollowPutsTheMusicWhereTheFilmIs)
{
    // What each kind of step sends to the voice.
    const Log startsPaused = {"createVoice", "setVoiceGain 0 1", "playVoice 0 buffer 0 paused 1", "setVoiceGain 0 1",
                              "setVoiceGain 0 1"};
    // The voice is paused before it is moved, so nothing is heard from the new place. The pause is
    // sent again even if the voice is already paused.
    const auto holdsAt = [](const char* seconds) {
        return Log{"setVoicePaused 0 1", std::string("setVoicePosition 0 ") + seconds, "update"};
    };
    // The opposite order: the voice is moved first and released afterwards, so it does not sound
    // from the old place.
    const auto playsFrom = [](const char* seconds) {
        return Log{std::string("setVoicePosition 0 ") + seconds, "setVoicePaused 0 0", "update"};
    };
    // No position is sent at or past the end of the music; the voice is just held.
    const Log pauses = {"setVoicePaused 0 1", "update"};
    struct Step {
        const char* name;
        double filmSeconds;
        bool playing;
        Log expected;
        bool paused; // the channel's state afterwards
    };
    // The position is the film second less 12, so 12.25 gives 0.25. The end counts as outside:
    // 12.5 is 0.5 s in, the full length, and pauses. Going back to second 3 with a channel in
    // place holds it at 0, not at -9, while second 11 without a channel starts nothing. Steps
    // within a run build on each other, so their order matters.
    const struct {
        const char* name;
        bool timelinePlayedFirst;
        std::vector<Step> steps;
    } runs[] = {
        {"before the timeline's play", false,
         {
             {"playing before the cue: nothing started", 11.0, true, {}, false},
             {"paused at the cue", 12.0, false, joined(startsPaused, holdsAt("0")), true},
             {"paused inside", 12.25, false, holdsAt("0.25"), true},
             {"playing from there", 12.25, true, playsFrom("0.25"), false},
             {"at the end", 12.5, true, pauses, true},
             {"past the end", 40.0, true, pauses, true},
             {"a loop back inside", 12.125, true, playsFrom("0.125"), false},
             {"a loop back before the cue", 3.0, true, holdsAt("0"), true},
         }},
        {"after the timeline's play", true,
         {
             {"a seek back while paused", 12.375, false, holdsAt("0.375"), true},
             {"play", 12.375, true, playsFrom("0.375"), false},
         }},
        {"a start inside, playing", false,
         {{"playing inside", 12.25, true, joined(startsPaused, playsFrom("0.25")), false}}},
    };
    for (const auto& run : runs) {
        std::shared_ptr<Log> log;
        Soundtrack track;
        track.load(backendWithDriver("Speakers", &log));
        // After play() the voice exists already, so the steps of this run expect no createVoice.
        if (run.timelinePlayedFirst)
            track.play();
        Capture capture;
        for (const Step& step : run.steps) {
            // Cleared per step, so each list holds the calls of a single follow().
            log->clear();
            track.follow(step.filmSeconds, step.playing);
            EXPECT_EQ(*log, step.expected) << run.name << ": " << step.name;
            // An empty list marks a step before the music has been started; there must be no
            // channel, and the checks below would dereference null.
            if (step.expected.empty()) {
                EXPECT_EQ(track.channel, nullptr) << run.name << ": " << step.name;
                continue;
            }
            ASSERT_NE(track.channel, nullptr) << run.name << ": " << step.name;
            EXPECT_EQ(track.channel->isPaused(), step.paused) << run.name << ": " << step.name;
            EXPECT_EQ(track.channel->getVolume(), 1.0f) << run.name << ": " << step.name;
            EXPECT_FALSE(track.channel->isMuted()) << run.name << ": " << step.name;
        }
        EXPECT_EQ(capture.stdout_() + capture.stderr_(), "") << run.name;
    }
}

// The mute flag belongs to the track and not to a channel, so it can be set before a channel
// exists and is applied to each start after that.
TEST_F(SoundtrackTest, TheMuteSwitchHoldsAcrossEveryStart)
{
    std::shared_ptr<Log> log;
    Soundtrack track;
    track.load(backendWithDriver("Speakers", &log));
    log->clear();
    track.setMute(true);
    track.follow(12.25, true);
    // setMute() added no entry, as there was no voice yet. The gain reaches 0 before the voice is
    // moved and released, so a muted start is silent from its first sample.
    EXPECT_EQ(*log, (Log{"createVoice", "setVoiceGain 0 1", "playVoice 0 buffer 0 paused 1", "setVoiceGain 0 1",
                         "setVoiceGain 0 0", "setVoicePosition 0 0.25", "setVoicePaused 0 0", "update"}));

    // The timeline's play at the cue ends on the state the switch set.
    log->clear();
    track.play();
    // Voice 0 is used again, without a createVoice. The last two gains are 1 and then 0, the
    // reverse of an unmuted play().
    EXPECT_EQ(*log, (Log{"setVoiceGain 0 1", "playVoice 0 buffer 0 paused 0", "setVoicePaused 0 1",
                         "setVoiceGain 0 1", "setVoiceGain 0 1", "setVoiceGain 0 0", "setVoicePaused 0 0",
                         "update"}));
    EXPECT_TRUE(track.muted);
    EXPECT_TRUE(track.channel->isMuted());

    log->clear();
    track.setMute(false);
    // Unmuting a running voice takes one gain call, back to the volume of 1, and no update.
    EXPECT_EQ(*log, Log{"setVoiceGain 0 1"});
    EXPECT_FALSE(track.muted);
    EXPECT_FALSE(track.channel->isMuted());
}

// The channel keeps pause state and position itself, so the place in the music is known even when
// no voice exists.
TEST_F(SoundtrackTest, WithoutADeviceFollowKeepsThePlaceSilently)
{
    auto backend = std::make_unique<RecordingBackend>();
    const std::shared_ptr<Log> log = backend->log;
    Soundtrack track;
    track.load(std::move(backend));
    Capture capture;
    track.follow(12.25, false);
    ASSERT_NE(track.channel, nullptr);
    EXPECT_TRUE(track.channel->isPaused());
    EXPECT_EQ(track.channel->getPosition(), 0.25);
    EXPECT_EQ(*log, (Log{"version", "driverCount"}));

    // An old library leaves no soundtrack to follow: nothing happens and nothing is said.
    auto oldBackend = std::make_unique<RecordingBackend>();
    oldBackend->versionNumber = 0x00044007;
    Soundtrack withoutSound;
    withoutSound.load(std::move(oldBackend));
    // Loading printed the version message; clearing it lets the last check show that follow(),
    // unlike play(), says nothing about a missing sound.
    capture.clear();
    withoutSound.follow(12.25, true);
    EXPECT_EQ(withoutSound.channel, nullptr);
    EXPECT_EQ(capture.stdout_() + capture.stderr_(), "");
}

// follow() creates the voice itself when the film enters the music, so a failure there must end
// the run with the same line and exit code as one in play().
TEST_F(SoundtrackDeathTest, AFailingStartInFollowEndsTheRunWithTheErrorLine)
{
    EXPECT_EXIT(
        {
            std::cout.rdbuf(std::cerr.rdbuf());
            std::shared_ptr<Log> log;
            auto backend = backendWithDriver("Speakers", &log);
            backend->voiceResult = AudioResult::NoFreeChannel;
            Soundtrack track;
            track.load(std::move(backend));
            track.follow(12.25, true);
            std::exit(0);
        },
        ::testing::ExitedWithCode(255), ::testing::Eq("FMOD error! (9) No free channel to play the sound on.\n"));
}
