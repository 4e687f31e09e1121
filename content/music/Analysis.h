#pragma once
// Measurements of a rendered buffer, for the tests and the preview tool: levels, band
// energies, stereo width, DC offset, and a spectrogram. Times are seconds into the buffer;
// levels are in dBFS (a full-scale sine reads -3 dB RMS).
#include "content/music/Renderer.h"

#include <vector>

namespace music {

float peakDb(const StereoBuffer& pcm, double from = 0.0, double to = -1.0);
float rmsDb(const StereoBuffer& pcm, double from = 0.0, double to = -1.0);
// RMS of the mid signal below `cutoff` Hz (24 dB/octave low-pass) or above it (high-pass).
float lowBandDb(const StereoBuffer& pcm, double from, double to, float cutoff);
float highBandDb(const StereoBuffer& pcm, double from, double to, float cutoff);
// Side (L - R) level relative to mid (L + R) level: -inf for mono, around 0 for unrelated sides.
float sideToMidDb(const StereoBuffer& pcm, double from = 0.0, double to = -1.0);
// Mean sample value of each channel.
double dcOffset(const std::vector<float>& channel);
// RMS per window of `window` seconds over the whole buffer.
std::vector<float> rmsCurveDb(const StereoBuffer& pcm, double window);
// The longest run, in seconds, of [from, to) whose level stays below `floorDb` (windows of 50 ms).
double longestSilence(const StereoBuffer& pcm, double from, double to, float floorDb);

// Magnitude spectra (dB, bins 0..fftSize/2) of the mid signal every `hop` seconds, Hann-windowed.
std::vector<std::vector<float>> spectrogram(const StereoBuffer& pcm, double hop, int fftSize);

} // namespace music
