#pragma once
// The mixing desk: six instrument buses with their levels (automated), sends to the shared
// reverb and echo, sidechain ducking from the kick, and the master chain (high-pass, glue
// compressor, limiter, fade). The renderer fills the bus blocks; process() mixes them down.
#include "content/music/Delay.h"
#include "content/music/Dynamics.h"
#include "content/music/Filters.h"
#include "content/music/Reverb.h"
#include "content/music/Score.h"
#include "content/music/Voice.h"

#include <array>

namespace music {

enum class Bus { Drums, Bass, Pad, Lead, Keys, Fx, Count };

Bus busOf(Instrument instrument);

// The master limiter's ceiling: 2 dB under full scale, so that the encoded file, whose
// decoded peaks can overshoot the source by a fraction of a dB, stays under -1 dBFS too.
constexpr float CeilingDb = -2.0f;

class Mixer {
public:
    explicit Mixer(const Score& score);

    struct Block {
        std::array<float, MaxBlock> left{}, right{};
        bool used = false;  // a voice wrote into it this block
    };
    // The block a voice of this bus adds into; marks it as used.
    Block& bus(Bus b)
    {
        buses[size_t(b)].used = true;
        return buses[size_t(b)];
    }

    // A kick sounding `offset` frames into the current block: the ducked buses dip under it.
    void duck(int offset, float velocity);

    // Mixes the bus blocks (then clears them) into `frames` output frames starting at music time
    // `time`. The output lags by latency() frames.
    void process(float* left, float* right, int frames, double time);
    int latency() const { return limiter.latency(); }

private:
    const Score& score;
    std::array<Block, size_t(Bus::Count)> buses{};
    std::array<float, size_t(Bus::Count)> lastGain{};
    std::array<float, MaxBlock> duckCurve{};
    float duckLevel = 0.0f;
    float duckCoef;
    float duckTarget = 0.0f;
    int duckRise = 0;
    int pendingDuck = -1;
    float lastKeysDelay = 0.0f, lastLeadDelay = 0.0f, lastReverb = 1.0f, lastMaster = 1.0f;
    Reverb reverb;
    PingPongDelay echo;
    Svf reverbLowCut;
    Svf masterLowCutL, masterLowCutR;
    Compressor glue;
    Limiter limiter;
};

} // namespace music
