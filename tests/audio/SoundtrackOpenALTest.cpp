// The soundtrack on the real OpenAL Soft library, configured through a temporary alsoft.conf.
// OpenAL Soft reads its configuration once per process, so every case runs in a child process
// of its own (the threadsafe death-test style re-runs the test in a fresh process) and reports
// what went wrong on standard error.
#include "audio/OpenALBackend.h"
#include "audio/Soundtrack.h"
#include "tests/audio/Mp3Fixture.h"
#include "tests/audio/ToneAnalysis.h"
#include "tests/support/Files.h"
#include "tests/support/TempDir.h"

#include <AL/alc.h>
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <iostream>
#include <thread>

namespace {

class SoundtrackOnOpenAL : public ::testing::Test {
protected:
    void SetUp() override
    {
        style = GTEST_FLAG_GET(death_test_style);
        GTEST_FLAG_SET(death_test_style, "threadsafe");
    }
    void TearDown() override { GTEST_FLAG_SET(death_test_style, style); }

private:
    std::string style;
};

int fail(const std::string& why)
{
    std::cerr << why << "\n";
    return 1;
}

// Points OpenAL Soft at the configuration and puts a 2 s stereo 440 Hz tone where the
// soundtrack is loaded from; the working folder becomes dir.
void prepare(const TempDir& dir, const std::string& config)
{
    setenv("ALSOFT_CONF", dir.write("alsoft.conf", config).c_str(), 1);
    unsetenv("ALSOFT_DRIVERS");
    dir.write("resources/sounds/Soundtrack.mp3", encodeToneMp3(2.0, 44100, 2, 440.0));
    std::filesystem::current_path(dir.path());
}

struct WaveData {
    int channels = 0;
    int rate = 0;
    int bits = 0;
    std::vector<int16_t> samples;
};

// The format and the data chunk of a RIFF WAVE file; 16-bit samples only.
bool readWave(const std::string& path, WaveData& wave)
{
    const std::string bytes = readBytes(path);
    if (bytes.size() < 12 || bytes.compare(0, 4, "RIFF") != 0 || bytes.compare(8, 4, "WAVE") != 0)
        return false;
    auto u32 = [&](size_t at) {
        uint32_t v = 0;
        std::memcpy(&v, bytes.data() + at, 4);
        return v;
    };
    auto u16 = [&](size_t at) {
        uint16_t v = 0;
        std::memcpy(&v, bytes.data() + at, 2);
        return v;
    };
    for (size_t at = 12; at + 8 <= bytes.size();) {
        const std::string id = bytes.substr(at, 4);
        // The writer fills the data size in only when it closes; until then it reads 0.
        const size_t size = std::min<size_t>(u32(at + 4), bytes.size() - at - 8);
        if (id == "fmt " && size >= 16) {
            wave.channels = u16(at + 10);
            wave.rate = int(u32(at + 12));
            wave.bits = u16(at + 22);
        } else if (id == "data" && wave.bits == 16) {
            wave.samples.resize(size / 2);
            std::memcpy(wave.samples.data(), bytes.data() + at + 8, wave.samples.size() * 2);
            return true;
        }
        at += 8 + size + (size & 1);
    }
    return false;
}

int playIntoWaveWriter()
{
    TempDir dir;
    const std::string wavePath = dir.file("out.wav");
    prepare(dir, "[general]\ndrivers=wave\nsample-type=int16\nchannels=stereo\nfrequency=48000\n"
                 "[wave]\nfile=" + wavePath + "\n");
    {
        Soundtrack track;
        track.load();
        if (!track.system || track.system->getOutputType() != AudioOutput::AutoDetect)
            return fail("the wave writer was not taken as the output");
        track.play();
        // The writer runs in real time: about 1.5 s of the 2 s tone reach the file.
        const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(1500);
        while (std::chrono::steady_clock::now() < end) {
            track.system->update();
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
    } // closing the device completes the file

    WaveData wave;
    if (!readWave(wavePath, wave))
        return fail("no 16-bit wave data in " + wavePath);
    if (wave.channels != 2 || wave.rate != 48000)
        return fail("unexpected format " + std::to_string(wave.channels) + " x " + std::to_string(wave.rate));
    // The tone's stretch: from the first to the last sample above a tenth of full scale.
    const int threshold = 3277;
    size_t first = 0;
    size_t last = 0;
    for (size_t i = 0; i < wave.samples.size(); ++i)
        if (std::abs(int(wave.samples[i])) > threshold) {
            if (last == 0)
                first = i / 2;
            last = i / 2;
        }
    const double seconds = double(last - first) / wave.rate;
    const int peak = peakOf(wave.samples);
    const double frequency = toneFrequency(wave.samples, 2, 0, wave.rate, first, last);
    std::cerr << "tone " << seconds << " s, peak " << peak << ", " << frequency << " Hz\n";
    if (seconds < 1.0 || peak < 0.3 * 32767 || std::abs(frequency - 440.0) > 0.02 * 440.0)
        return fail("the tone did not reach the file");
    return 0;
}

// After follow(filmSeconds, true), the music plays on from filmSeconds - the cue: a while later
// it is past that place, and not further than the time gone by (and a mixing period) allows.
bool playsOnFrom(Soundtrack& track, double filmSeconds, std::string& why)
{
    const auto started = std::chrono::steady_clock::now();
    track.follow(filmSeconds, true);
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    const double at = track.channel ? track.channel->getPosition() : -1.0;
    const double elapsed = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    const double from = filmSeconds - soundtrackCueSeconds;
    why = "from " + std::to_string(from) + " s it was at " + std::to_string(at) + " s after " +
          std::to_string(elapsed) + " s";
    return at > from && at <= from + elapsed + 0.15;
}

// The music follows a film that is paused, moved and looped, on the wave writer, which plays in
// real time; the 2 s tone is played out once.
int followOnWaveWriter()
{
    TempDir dir;
    prepare(dir, "[general]\ndrivers=wave\nfrequency=48000\n[wave]\nfile=" + dir.file("out.wav") + "\n");
    Soundtrack track;
    track.load();
    if (!track.system || track.system->getOutputType() != AudioOutput::AutoDetect)
        return fail("the wave writer was not taken as the output");
    const double cue = soundtrackCueSeconds;
    std::string why;

    // Not started yet: OpenAL keeps the place for the first play.
    track.follow(cue + 0.5, false);
    if (!track.channel || track.channel->getPosition() != 0.5)
        return fail("not held at 0.5 s before the first play");
    if (!playsOnFrom(track, cue + 0.5, why))
        return fail("the first play did not start where it was held: " + why);

    // Paused, the offset reads back to the sample, and stays.
    track.follow(cue + 1.25, false);
    const double held = track.channel->getPosition();
    std::this_thread::sleep_for(std::chrono::milliseconds(150));
    if (held != 1.25 || track.channel->getPosition() != 1.25)
        return fail("paused at 1.25 s it read " + std::to_string(held) + " s, then " +
                    std::to_string(track.channel->getPosition()) + " s");

    // Near the end it plays out and finishes at the tone's length.
    if (!playsOnFrom(track, cue + 1.75, why))
        return fail("it did not play on near the end: " + why);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(3);
    while (track.channel->getPosition() != 2.0 && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    if (track.channel->getPosition() != 2.0)
        return fail("the tone did not finish");

    // A loop back: the finished tone plays again from the new place.
    if (!playsOnFrom(track, cue + 0.25, why))
        return fail("it did not play again after its end: " + why);
    return 0;
}

// Without a device that opens, the soundtrack loads and plays on the no-sound output.
int playWithoutDevice(const std::string& configBeforeFolder, const std::string& configAfterFolder, bool listed)
{
    TempDir dir;
    prepare(dir, configBeforeFolder + dir.path() + configAfterFolder);
    const ALCchar* list = alcGetString(nullptr, ALC_ALL_DEVICES_SPECIFIER);
    if ((list && *list) != listed)
        return fail(std::string("the device list is ") + (listed ? "empty" : "not empty"));
    if (OpenALBackend().driverCount() != 0)
        return fail("an unopenable device was counted as a driver");

    Soundtrack track;
    track.load();
    if (!track.system || track.system->getOutputType() != AudioOutput::NoSound)
        return fail("the no-sound output was not chosen");
    track.play();
    if (!track.channel || track.muted || track.channel->getVolume() != 1.0f || track.channel->isPaused())
        return fail("the soundtrack did not start on the no-sound output");
    return 0;
}

} // namespace

TEST_F(SoundtrackOnOpenAL, PlaysTheToneIntoTheWaveWriter)
{
    EXPECT_EXIT(std::exit(playIntoWaveWriter()), ::testing::ExitedWithCode(0), "");
}

TEST_F(SoundtrackOnOpenAL, FollowsPausesSeeksAndALoopBackAfterTheEnd)
{
    EXPECT_EXIT(std::exit(followOnWaveWriter()), ::testing::ExitedWithCode(0), "");
}

TEST_F(SoundtrackOnOpenAL, TakesTheNoSoundPathWhenNoDeviceOpens)
{
    const struct {
        const char* name;
        const char* beforeFolder;
        const char* afterFolder;
        bool listed;
    } cases[] = {
        {"no back-end at all", "drivers=none\n# ", "\n", false},
        {"a listed device that fails to open", "drivers=wave\n[wave]\nfile=", "/no-such-folder/out.wav\n", true},
    };
    for (const auto& c : cases)
        EXPECT_EXIT(std::exit(playWithoutDevice(c.beforeFolder, c.afterFolder, c.listed)),
                    ::testing::ExitedWithCode(0), "")
            << c.name;
}
