#pragma once
// Measures a decoded or played tone: its loudest sample and its frequency from the zero
// crossings of one channel of interleaved 16-bit samples.
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <vector>

inline int peakOf(const std::vector<int16_t>& samples)
{
    int peak = 0;
    for (int16_t s : samples)
        peak = std::max(peak, std::abs(int(s)));
    return peak;
}

// Rising zero crossings per second of channel `channel`, over frames [first, last).
inline double toneFrequency(const std::vector<int16_t>& samples, int channels, int channel, int rate, size_t first,
                            size_t last)
{
    int crossings = 0;
    auto at = [&](size_t frame) { return samples[frame * size_t(channels) + size_t(channel)]; };
    for (size_t f = first + 1; f < last; ++f)
        if (at(f - 1) < 0 && at(f) >= 0)
            ++crossings;
    return last > first ? crossings * double(rate) / double(last - first) : 0.0;
}
