#include "content/music/Mixer.h"

#include <algorithm>

namespace music {
namespace {

struct BusSetup {
    Lane gain;
    float level;       // fixed trim under the automated gain
    float reverb;      // send to the room
    float duckDepth;   // how far the kick pushes the bus down
};

// Bass and pads make room for the kick; the lead and keys live further back in the room.
constexpr std::array<BusSetup, size_t(Bus::Count)> Setups = {{
    {Lane::DrumsGain, 0.85f, 0.07f, 0.0f},
    {Lane::BassGain, 0.9f, 0.0f, 0.55f},
    {Lane::PadGain, 0.8f, 0.35f, 0.35f},
    {Lane::LeadGain, 0.75f, 0.28f, 0.12f},
    {Lane::KeysGain, 0.8f, 0.35f, 0.2f},
    {Lane::FxGain, 0.7f, 0.3f, 0.0f},
}};

// Headroom into the master chain: the climax's peaks meet the limiter, the rest passes clean.
constexpr float MasterTrim = 1.1f;
constexpr float ReverbReturn = 1.6f;
constexpr float EchoReturn = 0.8f;
constexpr float EchoIntoRoom = 0.35f;
// A dotted eighth at 96 beats per minute: the echoes fall between the arpeggio's notes.
constexpr float EchoTime = 0.75f * 60.0f / 96.0f;

} // namespace

Bus busOf(Instrument instrument)
{
    switch (instrument) {
    case Instrument::Pad: return Bus::Pad;
    case Instrument::Bass: return Bus::Bass;
    case Instrument::Lead: return Bus::Lead;
    case Instrument::Pluck:
    case Instrument::Bell:
    case Instrument::Chip: return Bus::Keys;
    case Instrument::Riser:
    case Instrument::Impact: return Bus::Fx;
    default: return Bus::Drums;
    }
}

Mixer::Mixer(const Score& s)
    : score(s), duckCoef(timeConstantCoef(0.1f)), reverb(0.86f, 0.4f, 0.03f), echo(EchoTime, 0.45f),
      glue(-13.0f, 2.0f, 0.012f, 0.25f), limiter(CeilingDb, 0.0015f, 0.12f)
{
    for (size_t b = 0; b < Setups.size(); ++b)
        lastGain[b] = score.lane(Setups[b].gain).at(0.0);
    lastKeysDelay = score.lane(Lane::KeysDelay).at(0.0);
    lastLeadDelay = score.lane(Lane::LeadDelay).at(0.0);
    lastReverb = score.lane(Lane::ReverbSend).at(0.0);
    lastMaster = score.lane(Lane::MasterGain).at(0.0);
    reverbLowCut.setup(220.0f, 0.7f);
    masterLowCutL.setup(24.0f, 0.7f);
    masterLowCutR.setup(24.0f, 0.7f);
}

void Mixer::duck(int offset, float velocity)
{
    pendingDuck = offset;
    duckTarget = velocity;
}

void Mixer::process(float* left, float* right, int frames, double time)
{
    // The sidechain: a 5 ms rise at each kick, then a 100 ms fall.
    for (int i = 0; i < frames; ++i) {
        if (i == pendingDuck)
            duckRise = 220;
        if (duckRise > 0) {
            duckLevel += (duckTarget - duckLevel) * 0.03f;
            --duckRise;
        } else {
            duckLevel *= duckCoef;
        }
        duckCurve[size_t(i)] = duckLevel;
    }
    pendingDuck = -1;

    std::array<float, MaxBlock> dryL{}, dryR{}, roomIn{}, echoIn{};
    const double end = time + double(frames) / SampleRateF;
    const float keysDelay = score.lane(Lane::KeysDelay).at(end);
    const float leadDelay = score.lane(Lane::LeadDelay).at(end);
    const float reverbSend = score.lane(Lane::ReverbSend).at(end);
    const float inv = 1.0f / float(frames);
    // Send amounts ramp across the block from where the last one ended: no steps, no clicks.
    std::array<float, MaxBlock> ramp{}, roomSend{}, keysEcho{}, leadEcho{};
    for (int i = 0; i < frames; ++i) {
        const float f = float(i + 1) * inv;
        ramp[size_t(i)] = f;
        roomSend[size_t(i)] = lastReverb + (reverbSend - lastReverb) * f;
        keysEcho[size_t(i)] = lastKeysDelay + (keysDelay - lastKeysDelay) * f;
        leadEcho[size_t(i)] = lastLeadDelay + (leadDelay - lastLeadDelay) * f;
    }
    for (size_t b = 0; b < Setups.size(); ++b) {
        const BusSetup& setup = Setups[b];
        Block& block = buses[b];
        const float g0 = lastGain[b];
        const float g1 = score.lane(setup.gain).at(end);
        lastGain[b] = g1;
        if (!block.used)
            continue;
        const float* echoSend = Bus(b) == Bus::Keys ? keysEcho.data() : Bus(b) == Bus::Lead ? leadEcho.data() : nullptr;
        for (int i = 0; i < frames; ++i) {
            const size_t k = size_t(i);
            const float g = setup.level * (g0 + (g1 - g0) * ramp[k]) * (1.0f - setup.duckDepth * duckCurve[k]);
            const float l = block.left[k] * g;
            const float r = block.right[k] * g;
            dryL[k] += l;
            dryR[k] += r;
            const float mono = 0.5f * (l + r);
            roomIn[k] += mono * setup.reverb * roomSend[k];
            if (echoSend)
                echoIn[k] += mono * echoSend[k];
        }
        block.left.fill(0.0f);
        block.right.fill(0.0f);
        block.used = false;
    }
    lastKeysDelay = keysDelay;
    lastLeadDelay = leadDelay;
    lastReverb = reverbSend;

    // Echoes first, so that part of them can also sound in the room.
    std::array<float, MaxBlock> echoL{}, echoR{};
    echo.process(echoIn.data(), echoL.data(), echoR.data(), frames);
    for (int i = 0; i < frames; ++i) {
        roomIn[size_t(i)] = reverbLowCut.highpass(roomIn[size_t(i)] + EchoIntoRoom * 0.5f * (echoL[size_t(i)] + echoR[size_t(i)]));
        dryL[size_t(i)] += EchoReturn * echoL[size_t(i)];
        dryR[size_t(i)] += EchoReturn * echoR[size_t(i)];
    }
    std::array<float, MaxBlock> roomL{}, roomR{};
    reverb.process(roomIn.data(), roomL.data(), roomR.data(), frames);

    const float master = score.lane(Lane::MasterGain).at(end);
    for (int i = 0; i < frames; ++i) {
        const float g = MasterTrim * (lastMaster + (master - lastMaster) * float(i + 1) * inv);
        left[i] = masterLowCutL.highpass(dryL[size_t(i)] + ReverbReturn * roomL[size_t(i)]) * g;
        right[i] = masterLowCutR.highpass(dryR[size_t(i)] + ReverbReturn * roomR[size_t(i)]) * g;
    }
    lastMaster = master;
    glue.process(left, right, frames);
    limiter.process(left, right, frames);
}

} // namespace music
