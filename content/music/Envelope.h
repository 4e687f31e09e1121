#pragma once
// Attack-decay-sustain-release amplitude envelope: a linear attack (no click, no overshoot),
// then exponential decay and release, which is how struck and bowed sounds fade.
#include "content/music/Dsp.h"

namespace music {

class Adsr {
public:
    // attack in seconds to full level; decay and release are time constants in seconds.
    Adsr(float attack, float decay, float sustain, float release)
        : attackStep(attack > 0.0f ? 1.0f / (attack * SampleRateF) : 1.0f),
          decayCoef(timeConstantCoef(decay)), sustainLevel(sustain), releaseCoef(timeConstantCoef(release))
    {
    }

    void noteOff() { stage = Stage::Release; }
    bool finished() const { return stage == Stage::Done; }
    bool released() const { return stage == Stage::Release || stage == Stage::Done; }

    float next()
    {
        switch (stage) {
        case Stage::Attack:
            level += attackStep;
            if (level >= 1.0f) {
                level = 1.0f;
                stage = Stage::Decay;
            }
            break;
        case Stage::Decay:
            level = sustainLevel + (level - sustainLevel) * decayCoef;
            break;
        case Stage::Release:
            level *= releaseCoef;
            if (level < 1e-3f) {  // -60 dB: gone under anything else playing
                level = 0.0f;
                stage = Stage::Done;
            }
            break;
        case Stage::Done:
            break;
        }
        return level;
    }

private:
    enum class Stage { Attack, Decay, Release, Done };
    Stage stage = Stage::Attack;
    float level = 0.0f;
    float attackStep;
    float decayCoef;
    float sustainLevel;
    float releaseCoef;
};

} // namespace music
