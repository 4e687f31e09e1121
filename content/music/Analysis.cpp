/*
 * Reduces stretches of a stereo buffer to decibel figures, curves and spectra. The range
 * measurements first turn their seconds into clamped sample indices through frames(), then loop
 * over those samples. rmsCurveDb() and longestSilence() are built on rmsDb(), while spectrogram()
 * cuts its own blocks and hands them to the in-place fft(). Lengths are taken from the left
 * channel, so the right one must be at least as long. Nothing is kept between calls.
 */
#include "content/music/Analysis.h"

#include "content/music/Dsp.h"
#include "content/music/Filters.h"

#include <algorithm>
#include <cmath>
#include <complex>

namespace music {
namespace {

struct Range {
    size_t begin, end;
};

// A negative `to` means the end of the buffer; times beyond the end are clipped to it.
Range frames(const StereoBuffer& pcm, double from, double to)
{
    const size_t n = pcm.left.size();
    const size_t b = std::min(n, size_t(std::max(0.0, from) * SampleRate));
    const size_t e = to < 0.0 ? n : std::min(n, size_t(std::max(0.0, to) * SampleRate));
    // Keeps end from falling before begin, since callers subtract the two as unsigned values.
    return {b, std::max(b, e)};
}

// The small term keeps silence finite, at -200 dB.
float toDb(double meanSquare) { return float(10.0 * std::log10(meanSquare + 1e-20)); }

// Mean square of the mid signal through two cascaded state-variable filters.
float bandDb(const StereoBuffer& pcm, double from, double to, float cutoff, bool low)
{
    const Range r = frames(pcm, from, to);
    // Each stage needs its own filter history, because b works on the output of a. Both start
    // afresh with each call.
    Svf a, b;
    a.setup(cutoff, 0.707f);
    b.setup(cutoff, 0.707f);
    double sum = 0.0;
    for (size_t i = r.begin; i < r.end; ++i) {
        const float mid = 0.5f * (pcm.left[i] + pcm.right[i]);
        const float y = low ? b.lowpass(a.lowpass(mid)) : b.highpass(a.highpass(mid));
        sum += double(y) * double(y);
    }
    // An empty range divides by 1 instead of 0 and reads as silence.
    return toDb(sum / double(std::max<size_t>(1, r.end - r.begin)));
}

// Forward radix-2 transform in place, without scaling; the size must be a power of two.
void fft(std::vector<std::complex<float>>& data)
{
    const size_t n = data.size();
    // Puts the input in bit-reversed order by counting j with its bits mirrored. For n = 8, j runs
    // 4, 2, 6, 1, 5, 3, 7.
    for (size_t i = 1, j = 0; i < n; ++i) {
        size_t bit = n >> 1;
        for (; j & bit; bit >>= 1)
            j ^= bit;
        j ^= bit;
        // Swapping only when i < j moves each pair once; a second swap would undo the first.
        if (i < j)
            std::swap(data[i], data[j]);
    }
    for (size_t len = 2; len <= n; len <<= 1) {
        const float angle = -TwoPi / float(len);
        const std::complex<float> step(std::cos(angle), std::sin(angle));
        for (size_t i = 0; i < n; i += len) {
            std::complex<float> w(1.0f, 0.0f);
            for (size_t k = 0; k < len / 2; ++k) {
                // u and v must be copied out first, as both slots are overwritten below.
                const std::complex<float> u = data[i + k];
                const std::complex<float> v = data[i + k + len / 2] * w;
                data[i + k] = u + v;
                data[i + k + len / 2] = u - v;
                w *= step;
            }
        }
    }
}

} // namespace

float peakDb(const StereoBuffer& pcm, double from, double to)
{
    const Range r = frames(pcm, from, to);
    float peak = 0.0f;
    for (size_t i = r.begin; i < r.end; ++i)
        peak = std::max({peak, std::abs(pcm.left[i]), std::abs(pcm.right[i])});
    return gainToDb(peak);
}

float rmsDb(const StereoBuffer& pcm, double from, double to)
{
    const Range r = frames(pcm, from, to);
    double sum = 0.0;
    // Averages the power of both channels rather than of their sum, so opposed sides do not
    // cancel.
    for (size_t i = r.begin; i < r.end; ++i)
        sum += 0.5 * (double(pcm.left[i]) * pcm.left[i] + double(pcm.right[i]) * pcm.right[i]);
    return toDb(sum / double(std::max<size_t>(1, r.end - r.begin)));
}

float lowBandDb(const StereoBuffer& pcm, double from, double to, float cutoff)
{
    return bandDb(pcm, from, to, cutoff, true);
}

float highBandDb(const StereoBuffer& pcm, double from, double to, float cutoff)
{
    return bandDb(pcm, from, to, cutoff, false);
}

float sideToMidDb(const StereoBuffer& pcm, double from, double to)
{
    const Range r = frames(pcm, from, to);
    double mid = 0.0, side = 0.0;
    for (size_t i = r.begin; i < r.end; ++i) {
        const double m = 0.5 * (double(pcm.left[i]) + pcm.right[i]);
        const double s = 0.5 * (double(pcm.left[i]) - pcm.right[i]);
        mid += m * m;
        side += s * s;
    }
    // Equal floors make total silence read 0 dB and keep mono finite.
    return float(10.0 * std::log10((side + 1e-30) / (mid + 1e-30)));
}

double dcOffset(const std::vector<float>& channel)
{
    double sum = 0.0;
    for (float s : channel)
        sum += s;
    return channel.empty() ? 0.0 : sum / double(channel.size());
}

std::vector<float> rmsCurveDb(const StereoBuffer& pcm, double window)
{
    std::vector<float> curve;
    // The last window may overrun the end; it is then averaged over the samples that remain.
    // `window` must be positive for t to advance.
    for (double t = 0.0; t < pcm.seconds(); t += window)
        curve.push_back(rmsDb(pcm, t, t + window));
    return curve;
}

double longestSilence(const StereoBuffer& pcm, double from, double to, float floorDb)
{
    constexpr double Window = 0.05;
    double longest = 0.0, run = 0.0;
    // Only whole windows count: from 0 to 0.12 s, the last 0.02 s is not measured. `to` must be a
    // real time here, as a negative one ends the loop at once.
    for (double t = from; t + Window <= to; t += Window) {
        run = rmsDb(pcm, t, t + Window) < floorDb ? run + Window : 0.0;
        longest = std::max(longest, run);
    }
    return longest;
}

std::vector<std::vector<float>> spectrogram(const StereoBuffer& pcm, double hop, int fftSize)
{
    std::vector<float> window(static_cast<size_t>(fftSize));
    for (int i = 0; i < fftSize; ++i)
        window[size_t(i)] = 0.5f - 0.5f * std::cos(TwoPi * float(i) / float(fftSize));
    std::vector<std::vector<float>> columns;
    std::vector<std::complex<float>> data(static_cast<size_t>(fftSize));
    const size_t n = pcm.left.size();
    // Only full blocks are transformed, so a buffer shorter than fftSize gives no columns.
    for (double t = 0.0; size_t(t * SampleRate) + size_t(fftSize) <= n; t += hop) {
        const size_t at = size_t(t * SampleRate);
        for (size_t i = 0; i < size_t(fftSize); ++i)
            data[i] = {0.5f * (pcm.left[at + i] + pcm.right[at + i]) * window[i], 0.0f};
        fft(data);
        // The input is real, so the upper bins merely mirror these.
        std::vector<float> column(size_t(fftSize / 2 + 1));
        // A full-scale sine centred on a bin has magnitude fftSize / 4 after the Hann window, so
        // this factor brings it to 0 dB.
        for (size_t k = 0; k < column.size(); ++k)
            column[k] = 20.0f * std::log10(std::abs(data[k]) * 4.0f / float(fftSize) + 1e-9f);
        columns.push_back(std::move(column));
    }
    return columns;
}

} // namespace music
