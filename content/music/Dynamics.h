#pragma once
// The master bus's level control: a gentle glue compressor that evens out the mix, then a
// look-ahead brick-wall limiter that guarantees the ceiling. Both are stereo-linked, so the
// image does not shift when they act.
#include <cstddef>
#include <vector>

namespace music {

class Compressor {
public:
    // threshold in dBFS, ratio above it, attack and release time constants in seconds.
    Compressor(float thresholdDb, float ratio, float attack, float release);
    void process(float* left, float* right, int frames);

private:
    float threshold;
    float slope;
    float attackCoef, releaseCoef;
    float envelope = 0.0f;  // smoothed power
    float gain = 1.0f;
    float gainCoef;
};

// Delays the signal by its look-ahead, and fades the gain down over that window before any
// sample that would pass the ceiling, so no sample ever does: the gain is the moving average
// of the running minimum of the needed gains, which at every peak is at most the gain that
// peak needs.
class Limiter {
public:
    Limiter(float ceilingDb, float lookAhead, float release);
    // In place; the output lags the input by latency() frames.
    void process(float* left, float* right, int frames);
    int latency() const { return window - 1; }

private:
    struct Need {
        long long frame;
        float gain;
    };
    float ceiling;
    int window;
    float releaseCoef;
    std::vector<float> delayL, delayR;   // the signal, `window - 1` frames late
    size_t delayIndex = 0;
    std::vector<Need> queue;             // ring: frames of the window with increasing needed gain
    size_t queueHead = 0, queueCount = 0;
    std::vector<float> boxRing;          // the released minimum, ring of `window`
    size_t boxIndex = 0;
    double boxSum = 0.0;
    float held = 1.0f;
    long long frame = 0;
};

} // namespace music
