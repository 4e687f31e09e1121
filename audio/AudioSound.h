#pragma once
// A sound made by AudioSystem::createSound: its samples, decoded whole and kept for the life of
// the system, and its buffer on the output device (-1 without one).
#include "audio/AudioPcm.h"

struct AudioSound {
    AudioPcm pcm;
    unsigned int mode = 0;
    int buffer = -1;
};
