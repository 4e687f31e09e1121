#include "content/music/Analysis.h"
#include "content/music/Composition.h"
#include "content/music/Mp3Reader.h"
#include "content/music/Mp3Writer.h"
#include "content/music/Renderer.h"
#include "content/music/Sections.h"

#include "tests/support/Files.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <map>
#include <utility>
#include <vector>

using namespace music;
namespace S = music::sections;

namespace {

const Score& piece()
{
    static const Score score = composeSoundtrack();
    return score;
}

// Excerpts are rendered once and shared by the tests that measure them.
const StereoBuffer& excerpt(double from, double to)
{
    static std::map<std::pair<double, double>, StereoBuffer> cache;
    auto found = cache.find({from, to});
    if (found == cache.end())
        found = cache.emplace(std::make_pair(from, to), renderScore(piece(), from, to)).first;
    return found->second;
}

const StereoBuffer& intro() { return excerpt(S::Intro, S::BeatEntry); }
const StereoBuffer& climax() { return excerpt(S::Climax + 18.0, S::Climax + 36.0); }
const StereoBuffer& breakdown() { return excerpt(S::Breakdown + 10.0, S::Breakdown + 28.0); }
const StereoBuffer& lastTwentySeconds() { return excerpt(S::End - 20.0, S::End); }

// Whether the tune played by `instrument` starting in [from, to) contain the motif's opening
// cell: four falling notes in the rhythm long-short-medium-medium (1.5, 0.5, 1, 1 beats).
bool hasMotifCell(Instrument instrument, double from, double to, double beat)
{
    // The top voice: doublings and harmonies below the tune start with it and are skipped.
    std::vector<const Note*> line;
    for (const Note& n : piece().notes) {
        if (n.instrument != instrument || n.start < from || n.start >= to)
            continue;
        if (!line.empty() && std::abs(line.back()->start - n.start) < 1e-6) {
            if (n.pitch > line.back()->pitch)
                line.back() = &n;
        } else {
            line.push_back(&n);
        }
    }
    for (size_t i = 0; i + 4 < line.size(); ++i) {
        const double gaps[] = {line[i + 1]->start - line[i]->start, line[i + 2]->start - line[i + 1]->start,
                               line[i + 3]->start - line[i + 2]->start, line[i + 4]->start - line[i + 3]->start};
        const bool rhythm = std::abs(gaps[0] - 1.5 * beat) < 0.01 && std::abs(gaps[1] - 0.5 * beat) < 0.01
                            && std::abs(gaps[2] - beat) < 0.01 && std::abs(gaps[3] - beat) < 0.01;
        const bool falling = line[i]->pitch > line[i + 1]->pitch && line[i + 1]->pitch > line[i + 2]->pitch
                             && line[i + 2]->pitch > line[i + 3]->pitch;
        if (rhythm && falling)
            return true;
    }
    return false;
}

bool finite(const StereoBuffer& pcm)
{
    for (int i = 0; i < pcm.frames(); ++i)
        if (!std::isfinite(pcm.left[size_t(i)]) || !std::isfinite(pcm.right[size_t(i)]))
            return false;
    return true;
}

} // namespace

TEST(MusicSoundtrack, LastsFourAndAHalfToFiveMinutesAndFollowsTheFilmsCuts)
{
    EXPECT_GE(piece().length, 270.0);
    EXPECT_LE(piece().length, 290.0);
    // The sections fall where the film cuts: demo times minus the 12 s before the music starts.
    EXPECT_DOUBLE_EQ(S::BeatEntry + S::DemoOffset, 27.0);
    EXPECT_DOUBLE_EQ(S::Climax + S::DemoOffset, 77.0);
    EXPECT_DOUBLE_EQ(S::Breakdown + S::DemoOffset, 127.0);
    EXPECT_DOUBLE_EQ(S::Matrix + S::DemoOffset, 201.0);
    EXPECT_DOUBLE_EQ(S::Reloaded + S::DemoOffset, 238.0);
    EXPECT_DOUBLE_EQ(S::Fade + S::DemoOffset, 268.0);
    // No kick before the beat enters, and every note starts inside the piece.
    for (const Note& n : piece().notes) {
        EXPECT_GE(n.start, 0.0);
        EXPECT_LT(n.start, piece().length);
        if (n.instrument == Instrument::Kick) {
            EXPECT_GE(n.start, S::BeatEntry - 1e-9);
        }
    }
}

TEST(MusicSoundtrack, MotifReturnsOverTheTitlesTheThemeTheClimaxTheReturnAndTheEnd)
{
    const double beat = 0.625;
    EXPECT_TRUE(hasMotifCell(Instrument::Bell, S::Intro, S::BeatEntry, beat));
    EXPECT_TRUE(hasMotifCell(Instrument::Lead, S::Theme, S::Climax, beat));
    EXPECT_TRUE(hasMotifCell(Instrument::Lead, S::Climax, S::Breakdown, beat));
    EXPECT_TRUE(hasMotifCell(Instrument::Lead, S::Reloaded, S::Fade, beat));
    EXPECT_TRUE(hasMotifCell(Instrument::Bell, S::Fade, S::End, beat));
}

TEST(MusicSoundtrack, PeaksStayUnderMinusOneDbfsWhereItIsLoudest)
{
    for (const StereoBuffer* pcm : {&climax(), &excerpt(S::Reloaded - 2.0, S::Reloaded + 14.0)}) {
        ASSERT_TRUE(finite(*pcm));
        EXPECT_LT(peakDb(*pcm), -1.0f);
        EXPECT_GT(peakDb(*pcm), -6.0f);  // and the master is not needlessly quiet
    }
}

TEST(MusicSoundtrack, ClimaxIsLouderThanTheIntroWhichIsLouderThanTheFadingEnd)
{
    const float loud = rmsDb(climax());
    const float soft = rmsDb(intro());
    const float fading = rmsDb(lastTwentySeconds());
    EXPECT_GT(loud, soft + 4.0f);
    EXPECT_GT(soft, fading + 4.0f);
    // The fade reaches silence by the end.
    EXPECT_LT(rmsDb(lastTwentySeconds(), 18.0, 20.0), -70.0f);
}

TEST(MusicSoundtrack, BreakdownHasLessLowEndThanTheClimax)
{
    const float climaxLow = lowBandDb(climax(), 0.0, -1.0, 150.0f);
    const float breakdownLow = lowBandDb(breakdown(), 0.0, -1.0, 150.0f);
    EXPECT_LT(breakdownLow, climaxLow - 10.0f);
    // Less low end in proportion too, not only because it is quieter.
    EXPECT_LT(breakdownLow - rmsDb(breakdown()), climaxLow - rmsDb(climax()) - 6.0f);
}

TEST(MusicSoundtrack, ClimaxHasBassAndHatsIsStereoAndHasNoDcOffset)
{
    const StereoBuffer& pcm = climax();
    EXPECT_GT(lowBandDb(pcm, 0.0, -1.0, 150.0f), rmsDb(pcm) - 10.0f);
    EXPECT_GT(highBandDb(pcm, 0.0, -1.0, 6000.0f), rmsDb(pcm) - 35.0f);
    EXPECT_GT(sideToMidDb(pcm), -25.0f);
    EXPECT_LT(std::abs(dcOffset(pcm.left)), 1e-3);
    EXPECT_LT(std::abs(dcOffset(pcm.right)), 1e-3);
}

TEST(MusicSoundtrack, MusicPlaysWithoutGapsOnceItHasStarted)
{
    EXPECT_DOUBLE_EQ(longestSilence(intro(), 1.0, 15.0, -60.0f), 0.0);
    EXPECT_DOUBLE_EQ(longestSilence(climax(), 0.0, 18.0, -60.0f), 0.0);
    EXPECT_DOUBLE_EQ(longestSilence(breakdown(), 0.0, 18.0, -60.0f), 0.0);
}

TEST(MusicSoundtrack, TwoRendersGiveIdenticalSamplesAndIdenticalMp3Bytes)
{
    // Across the climax's first downbeat: impact, crash, riser tail, all instruments.
    const StereoBuffer a = renderScore(composeSoundtrack(), S::Climax - 3.0, S::Climax + 5.0);
    const StereoBuffer b = renderScore(composeSoundtrack(), S::Climax - 3.0, S::Climax + 5.0);
    ASSERT_EQ(a.frames(), b.frames());
    EXPECT_TRUE(a.left == b.left);
    EXPECT_TRUE(a.right == b.right);
    const std::vector<uint8_t> mp3a = encodeMp3(a);
    const std::vector<uint8_t> mp3b = encodeMp3(b);
    ASSERT_FALSE(mp3a.empty());
    EXPECT_TRUE(mp3a == mp3b);
}

TEST(MusicSoundtrack, Mp3DecodesAsStereo44kWithTheRenderedLength)
{
    TempDir dir;
    const StereoBuffer& pcm = climax();
    const std::string path = dir.file("sounds/Soundtrack.mp3");
    ASSERT_TRUE(writeMp3(path, pcm));
    const std::string bytes = readBytes(path);
    // A bare MPEG audio stream: no ID3 tag in front, a frame sync right away.
    ASSERT_GT(bytes.size(), 4u);
    EXPECT_EQ(uint8_t(bytes[0]), 0xffu);
    EXPECT_EQ(uint8_t(bytes[1]) & 0xe0u, 0xe0u);
    EXPECT_NE(bytes.substr(0, 3), "ID3");

    const DecodedMp3 decoded = readMp3(path);
    ASSERT_TRUE(decoded.ok);
    EXPECT_EQ(decoded.rate, 44100);
    EXPECT_EQ(decoded.channels, 2);
    EXPECT_NEAR(decoded.pcm.seconds(), pcm.seconds(), 1.0);
    EXPECT_LT(peakDb(decoded.pcm), -1.0f);
    // The decoded sound is the rendered one, not just any noise of the right length.
    EXPECT_NEAR(rmsDb(decoded.pcm), rmsDb(pcm), 0.5f);
}
