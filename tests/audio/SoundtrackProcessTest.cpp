// The music as a listener gets it: the demo started with OpenAL Soft's wave-file writer as the
// sound device, run past the moment the music starts, leaves a WAV file with sound in it.
#include "tests/support/Files.h"
#include "tests/support/Process.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <sstream>
#include <thread>

namespace {

const std::string kBuildDir = QUILLMERE_BINARY_DIR;

// Loudest sample of a 16-bit PCM WAV's data chunk, past the first skip bytes of it.
int peakOf(const std::string& wav, size_t skip)
{
    const size_t data = wav.find("data");
    if (data == std::string::npos)
        return -1;
    int peak = 0;
    for (size_t i = data + 8 + skip; i + 1 < wav.size(); i += 2) {
        int16_t sample;
        std::memcpy(&sample, wav.data() + i, 2);
        peak = std::max(peak, std::abs(int(sample)));
    }
    return peak;
}

} // namespace

TEST(SoundtrackRun, TheMusicStartsTwelveSecondsInAndIsHeard)
{
    TempDir dir;
    const std::string wav = dir.file("heard.wav");
    const std::string conf = dir.write("alsoft.conf", "drivers=wave\n[wave]\nfile=" + wav + "\n");
    Process demo(kBuildDir + "/quillmere", {}, kBuildDir, {"ALSOFT_CONF=" + conf});
    ASSERT_TRUE(demo.waitForOutput("Initialisation finished in ", 120.0)) << demo.stdoutText() << demo.stderrText();
    // The demo clock runs with the wall clock: wait until the music has played a few seconds.
    std::this_thread::sleep_for(std::chrono::seconds(16));
    pressEscapeIn(demo.pid());
    EXPECT_EQ(demo.wait(120.0), 0) << demo.stderrText();

    const std::string bytes = readBytes(wav);
    ASSERT_GT(bytes.size(), 44u) << "the wave writer made no file";
    EXPECT_GT(peakOf(bytes, 0), 1000) << "the music is heard";
}

TEST(SoundtrackRun, WithoutAnyAudioDeviceTheFilmPlaysSilentlyAndEndsWell)
{
    // No backend the sound library knows: no device opens at all.
    TempDir dir;
    const std::string conf = dir.write("alsoft.conf", "drivers=no-such-backend\n");
    Process demo(kBuildDir + "/quillmere", {}, kBuildDir, {"ALSOFT_CONF=" + conf});
    ASSERT_TRUE(demo.waitForOutput("Initialisation finished in ", 120.0)) << demo.stdoutText() << demo.stderrText();
    // Past the music's start at 12 s, where the soundtrack is played on the silent path.
    std::this_thread::sleep_for(std::chrono::seconds(14));
    pressEscapeIn(demo.pid());
    EXPECT_EQ(demo.wait(120.0), 0) << demo.stderrText();
    EXPECT_EQ(demo.stdoutText().find("FMOD error!"), std::string::npos) << demo.stdoutText();
}
