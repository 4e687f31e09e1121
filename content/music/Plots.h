#pragma once
// Pictures of a render for the people who cannot listen to it: the loudness curve with the
// film's cuts marked, and a log-frequency spectrogram. Written by the preview tool.
#include "content/music/Renderer.h"

#include <string>
#include <utility>
#include <vector>

namespace music {

using Markers = std::vector<std::pair<double, std::string>>;  // seconds, label

// RMS (blue) and peak (orange) per half second, -60..0 dBFS, the limiter ceiling dashed.
bool writeLoudnessPlot(const std::string& path, const StereoBuffer& pcm, const Markers& markers);
// 30 Hz..20 kHz on a log axis, -120..-20 dB from dark to bright; one column every `hop` seconds.
bool writeSpectrogramPlot(const std::string& path, const StereoBuffer& pcm, const Markers& markers, double hop = 0.2);

} // namespace music
