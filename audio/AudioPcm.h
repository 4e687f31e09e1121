#pragma once
// A whole sound decoded to interleaved signed 16-bit samples: what the decoder produces and
// the device plays.
#include <cstddef>
#include <cstdint>
#include <vector>

struct AudioPcm {
    int sampleRate = 0;
    int channels = 0;
    std::vector<int16_t> samples;

    // Sample frames (one sample per channel).
    size_t frames() const { return channels > 0 ? samples.size() / size_t(channels) : 0; }
    double seconds() const { return sampleRate > 0 ? double(frames()) / sampleRate : 0.0; }
};
