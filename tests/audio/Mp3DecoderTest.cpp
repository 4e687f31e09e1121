/*
 * Checks decodeMp3File and prefetchMp3File against tones encoded on the spot into a temporary
 * folder. Each test writes its input, decodes it by path with a limit in seconds, and compares the
 * result code and the PCM fields. Good files come first, then the refusals, then the pairing of a
 * prefetch with a later decode, which goes by path and limit together.
 */
#include "audio/Mp3Decoder.h"
#include "tests/audio/Mp3Fixture.h"
#include "tests/audio/ToneAnalysis.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

namespace {

struct ToneCase {
    double seconds;
    int rate;
    int channels;
    double frequency;
};

} // namespace

TEST(Mp3Decoder, DecodesTheWholeToneAtTheFilesRateAndChannelCount)
{
    const ToneCase cases[] = {{1.0, 44100, 1, 440.0}, {0.5, 48000, 2, 1000.0}, {1.5, 22050, 2, 220.0}};
    TempDir dir;
    for (const ToneCase& c : cases) {
        SCOPED_TRACE(testing::Message() << c.rate << " Hz, " << c.channels << " channels");
        const std::string path = dir.write("tone.mp3", encodeToneMp3(c.seconds, c.rate, c.channels, c.frequency));
        AudioPcm pcm;
        ASSERT_EQ(decodeMp3File(path, 60.0, pcm), AudioResult::Ok);
        EXPECT_EQ(pcm.sampleRate, c.rate);
        EXPECT_EQ(pcm.channels, c.channels);
        // Exact comparison works because the products are whole: 44100, 24000 and 33075 frames.
        EXPECT_EQ(pcm.frames(), size_t(c.seconds * c.rate));
        // The 0.5 amplitude tone survives the round trip; every channel carries it.
        EXPECT_NEAR(peakOf(pcm.samples), 0.5 * 32767, 0.06 * 32767);
        // The count of crossings moves the measure in steps of 1 / seconds: 2 Hz for the 0.5 s
        // tone, well inside the 10 Hz allowed at 1000 Hz.
        for (int ch = 0; ch < c.channels; ++ch)
            EXPECT_NEAR(toneFrequency(pcm.samples, c.channels, ch, c.rate, 0, pcm.frames()), c.frequency,
                        0.01 * c.frequency);
    }
}

TEST(Mp3Decoder, RefusesMissingUndecodableAndOverlongFiles)
{
    TempDir dir;
    const std::string tone = encodeToneMp3(1.0, 44100, 1, 440.0);
    struct Case {
        const char* name;
        std::string path;
        double maxSeconds;
        AudioResult expected;
    } const cases[] = {
        {"missing", dir.file("absent.mp3"), 60.0, AudioResult::FileNotFound},
        {"a folder", dir.path(), 60.0, AudioResult::FileNotFound},
        {"empty", dir.write("empty.mp3", ""), 60.0, AudioResult::BadFileFormat},
        {"text", dir.write("text.mp3", std::string(4000, 'q')), 60.0, AudioResult::BadFileFormat},
        {"too long", dir.write("tone.mp3", tone), 0.5, AudioResult::SoundTooLong},
    };
    for (const Case& c : cases) {
        AudioPcm pcm;
        // A rate that none of these files has, so finding it afterwards shows the refusal did not
        // write it.
        pcm.sampleRate = 7;
        EXPECT_EQ(decodeMp3File(c.path, c.maxSeconds, pcm), c.expected) << c.name;
        EXPECT_EQ(pcm.sampleRate, 7) << c.name << ": a failed decode leaves the output alone";
    }
}

TEST(Mp3Decoder, APrefetchedDecodeIsTheSameAndTakenOnceByTheSamePathAndLimit)
{
    TempDir dir;
    const std::string path = dir.write("tone.mp3", encodeToneMp3(0.5, 44100, 2, 440.0));
    AudioPcm direct;
    ASSERT_EQ(decodeMp3File(path, 60.0, direct), AudioResult::Ok);

    // The direct decode ran before this, so it cannot have been served by the prefetch it is
    // compared with.
    prefetchMp3File(path, 60.0);
    AudioPcm fetched;
    ASSERT_EQ(decodeMp3File(path, 60.0, fetched), AudioResult::Ok);
    EXPECT_EQ(fetched.samples, direct.samples);
    EXPECT_EQ(fetched.sampleRate, direct.sampleRate);

    // A prefetch for another limit is not taken: 0.1 s would refuse the file.
    prefetchMp3File(path, 0.1);
    AudioPcm again;
    EXPECT_EQ(decodeMp3File(path, 60.0, again), AudioResult::Ok);
    // The tone lasts 0.5 s, so this limit refuses it whether the answer comes from the prefetch or
    // from a new decode.
    EXPECT_EQ(decodeMp3File(path, 0.1, again), AudioResult::SoundTooLong);
    // Its failure is reported as the direct decode reports it; a missing file likewise.
    prefetchMp3File(dir.path() + "/none.mp3", 60.0);
    EXPECT_EQ(decodeMp3File(dir.path() + "/none.mp3", 60.0, again), AudioResult::FileNotFound);
}
