#pragma once
// An output with no devices: the soundtrack takes its no-sound path and plays silently. The
// recorder uses it, since its frames take far longer than real time and the music is muxed in
// afterwards.
#include "audio/AudioBackend.h"

class SilentBackend : public AudioBackend {
public:
    unsigned int version() const override { return audioLayerVersion; }
    int driverCount() override { return 0; }
    bool driverName(int, std::string&) override { return false; }
    bool driverCaps(int, AudioDriverCaps&) override { return false; }
    AudioResult open(const AudioOutputSettings&) override { return AudioResult::Ok; }
    AudioResult createBuffer(const AudioPcm&, int& buffer) override
    {
        buffer = 0;
        return AudioResult::Ok;
    }
    AudioResult createVoice(int& voice) override
    {
        voice = 0;
        return AudioResult::Ok;
    }
    void playVoice(int, int, bool) override {}
    void setVoicePaused(int, bool) override {}
    void setVoicePosition(int, double) override {}
    double voicePosition(int) override { return 0.0; }
    void setVoiceGain(int, float) override {}
    void update() override {}
};
