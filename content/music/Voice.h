#pragma once
// One sounding note. The renderer creates a voice when its note starts and asks it for
// blocks of at most MaxBlock frames until it reports that it has fallen silent; voices read
// their automation lanes once per block, which is fine enough for sweeps and cheap.
#include "content/music/Score.h"

#include <memory>

namespace music {

constexpr int MaxBlock = 64;

class Voice {
public:
    virtual ~Voice() = default;
    // Adds `frames` (<= MaxBlock) samples into left and right; `time` is the music time of the
    // first one. Returns false once the voice is silent for good.
    virtual bool render(float* left, float* right, int frames, double time) = 0;
};

// The voice for a note of any instrument (melodic ones in Instruments.cpp, drums in Drums.cpp).
std::unique_ptr<Voice> makeVoice(const Note& note, const Score& score);
std::unique_ptr<Voice> makeInstrumentVoice(const Note& note, const Score& score);
std::unique_ptr<Voice> makeDrumVoice(const Note& note);

// Cheap odd-symmetric soft clipper (a Pade approximation of tanh), flat near zero.
inline float softClip(float x)
{
    if (x > 3.0f)
        return 1.0f;
    if (x < -3.0f)
        return -1.0f;
    const float x2 = x * x;
    return x * (27.0f + x2) / (27.0f + 9.0f * x2);
}

} // namespace music
