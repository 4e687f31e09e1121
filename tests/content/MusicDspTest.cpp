/*
 * Feeds each sound-processing block a synthetic signal (sine, impulse, noise or a held note) and
 * measures what comes out by level, energy, peak or sample step, so the checks rest on tolerances
 * rather than on stored waveforms. The processors carry state from sample to sample, so every
 * measurement starts with a fresh one. Literal frame counts such as 441 and 44100 stand for 0.01 s
 * and 1 s at 44100 Hz.
 */
#include "content/music/Dynamics.h"
#include "content/music/Envelope.h"
#include "content/music/Filters.h"
#include "content/music/Oscillators.h"
#include "content/music/Reverb.h"

#include "content/shared/Random.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numeric>
#include <vector>

using namespace music;

namespace {

std::vector<float> sineWave(float hz, int frames)
{
    std::vector<float> out(static_cast<size_t>(frames));
    SineOsc osc;
    for (float& s : out)
        s = osc.next(hz / SampleRateF);
    return out;
}

// RMS of the second half, after the filter has settled.
float settledRms(const std::vector<float>& x)
{
    double sum = 0.0;
    for (size_t i = x.size() / 2; i < x.size(); ++i)
        sum += double(x[i]) * x[i];
    // The divisor is the number of samples summed, which for odd sizes is the larger half: 5
    // samples sum indices 2 to 4 and divide by 3. An empty input would give 0/0.
    return float(std::sqrt(sum / double(x.size() - x.size() / 2)));
}

// Dividing by the input's RMS over the same samples cancels the sine's own level, leaving only the
// filter's gain.
float lowPassGainDb(float hz, float cutoff)
{
    std::vector<float> x = sineWave(hz, 8192);
    const float before = settledRms(x);
    Svf filter;
    filter.setup(cutoff, 0.707f);
    for (float& s : x)
        s = filter.lowpass(s);
    return gainToDb(settledRms(x) / before);
}

// Sums over a half-open range of seconds without dividing by its length, so only windows of equal
// length compare, and `to` must lie within the signal.
float windowEnergy(const std::vector<float>& x, double from, double to)
{
    double sum = 0.0;
    for (size_t i = size_t(from * SampleRate); i < size_t(to * SampleRate); ++i)
        sum += double(x[i]) * x[i];
    return float(sum);
}

} // namespace

TEST(MusicFilters, LowPassKeepsTheBandAndAttenuatesHighFrequencies)
{
    EXPECT_GT(lowPassGainDb(200.0f, 1000.0f), -0.5f);
    // At the cutoff the gain is about 0.707, and 20 * log10(0.707) is -3 dB.
    EXPECT_NEAR(lowPassGainDb(1000.0f, 1000.0f), -3.0f, 0.5f);
    // Two poles: 12 dB per octave, so three octaves up is about 36 dB down.
    EXPECT_LT(lowPassGainDb(8000.0f, 1000.0f), -30.0f);
}

TEST(MusicOscillators, SawIsCentredFullScaleAndBandLimited)
{
    SawOsc saw;
    const float dt = 440.0f / SampleRateF;
    std::vector<float> x(44100);
    for (float& s : x)
        s = saw.next(dt);
    const double mean = std::accumulate(x.begin(), x.end(), 0.0) / double(x.size());
    const auto [lo, hi] = std::minmax_element(x.begin(), x.end());
    EXPECT_NEAR(mean, 0.0, 0.01);
    EXPECT_GT(*hi, 0.9f);
    EXPECT_LT(*lo, -0.9f);
    // A naive saw jumps by 2 within one sample; the corrected one spreads the step over two.
    float largestStep = 0.0f;
    for (size_t i = 1; i < x.size(); ++i)
        largestStep = std::max(largestStep, std::abs(x[i] - x[i - 1]));
    EXPECT_LT(largestStep, 1.6f);
}

TEST(MusicEnvelope, AttacksReleasesAndFallsSilent)
{
    Adsr env(0.01f, 0.1f, 0.5f, 0.05f);
    float level = 0.0f;
    for (int i = 0; i < 441; ++i)
        level = env.next();
    EXPECT_NEAR(level, 1.0f, 0.01f);
    for (int i = 0; i < 44100; ++i)
        level = env.next();
    EXPECT_NEAR(level, 0.5f, 0.01f);
    env.noteOff();
    int frames = 0;
    // The frame cap keeps an envelope that never finishes from hanging the test. A 0.05 s release
    // is about 2205 frames, well inside the limit of 22050 below.
    while (!env.finished() && frames < 44100) {
        env.next();
        ++frames;
    }
    EXPECT_TRUE(env.finished());
    EXPECT_LT(frames, 44100 / 2);
}

TEST(MusicReverb, ImpulseRingsInStereoAndTheTailDecays)
{
    Reverb reverb;
    const int frames = 5 * SampleRate;
    std::vector<float> input(size_t(frames), 0.0f), left(size_t(frames), 0.0f), right(size_t(frames), 0.0f);
    input[0] = 1.0f;
    reverb.process(input.data(), left.data(), right.data(), frames);

    const float early = windowEnergy(left, 0.1, 0.6);
    const float late = windowEnergy(left, 3.0, 3.5);
    EXPECT_GT(early, 0.0f);
    // A silent tail would make the ratio below infinite and pass the decay check, so this line
    // shows that it still rings. The 20 dB then asks for 100 times less energy.
    EXPECT_GT(late, 0.0f);
    EXPECT_GT(10.0f * std::log10(early / late), 20.0f);
    // The two sides are different rooms' worth of echoes, not one signal twice.
    int differing = 0;
    for (int i = 0; i < SampleRate; ++i)
        differing += std::abs(left[size_t(i)] - right[size_t(i)]) > 1e-6f;
    EXPECT_GT(differing, SampleRate / 2);
}

TEST(MusicLimiter, NoSampleEverPassesTheCeiling)
{
    const float ceiling = dbToGain(-2.0f);
    Limiter limiter(-2.0f, 0.0015f, 0.1f);
    Random random(7);
    const int frames = 2 * SampleRate;
    std::vector<float> left(static_cast<size_t>(frames)), right(static_cast<size_t>(frames));
    for (int i = 0; i < frames; ++i) {
        // Noise with sudden spikes up to +12 dBFS.
        const float spike = random.chance(0.001f) ? 4.0f : 0.5f;
        left[size_t(i)] = spike * random.range(-1.0f, 1.0f);
        right[size_t(i)] = spike * random.range(-1.0f, 1.0f);
    }
    std::vector<float> outL = left, outR = right;
    // Blocks of 64 with a shorter last one make the limiter carry its state across calls.
    for (int at = 0; at < frames; at += 64)
        limiter.process(outL.data() + at, outR.data() + at, std::min(64, frames - at));
    float peak = 0.0f;
    for (int i = 0; i < frames; ++i)
        peak = std::max({peak, std::abs(outL[size_t(i)]), std::abs(outR[size_t(i)])});
    EXPECT_LE(peak, ceiling * 1.0001f);
    // Rules out a limiter that merely turns everything down. The ceiling is about 0.794, so the
    // peak must exceed 0.715, which only the spikes can reach because the other noise stays within
    // 0.5.
    EXPECT_GT(peak, ceiling * 0.9f);
}

TEST(MusicLimiter, QuietSignalPassesUnchangedButLate)
{
    Limiter limiter(-2.0f, 0.0015f, 0.1f);
    std::vector<float> left = sineWave(300.0f, 4096), right = left;
    for (float& s : left)
        s *= 0.5f;
    for (float& s : right)
        s *= 0.25f;
    // Processing happens in place, so the inputs are kept for comparison. Their peaks of 0.5 and
    // 0.25 lie below the ceiling, and the unequal levels would reveal swapped channels.
    std::vector<float> outL = left, outR = right;
    limiter.process(outL.data(), outR.data(), 4096);
    const int lag = limiter.latency();
    for (int i = lag; i < 4096; ++i) {
        EXPECT_FLOAT_EQ(outL[size_t(i)], left[size_t(i - lag)]);
        EXPECT_FLOAT_EQ(outR[size_t(i)], right[size_t(i - lag)]);
    }
}
