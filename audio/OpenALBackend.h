#pragma once
// The audio layer's output through OpenAL Soft: its playback devices are the drivers, a sound
// is an AL buffer and a channel's voice an AL source. Made by Soundtrack::load for the demo.
#include "audio/AudioBackend.h"

#include <AL/alc.h>

#include <string>
#include <vector>

class OpenALBackend final : public AudioBackend {
public:
    OpenALBackend() = default;
    ~OpenALBackend() override;
    OpenALBackend(const OpenALBackend&) = delete;
    OpenALBackend& operator=(const OpenALBackend&) = delete;

    unsigned int version() const override;
    int driverCount() override;
    bool driverName(int driver, std::string& name) override;
    bool driverCaps(int driver, AudioDriverCaps& caps) override;
    AudioResult open(const AudioOutputSettings& settings) override;
    AudioResult createBuffer(const AudioPcm& pcm, int& buffer) override;
    AudioResult createVoice(int& voice) override;
    void playVoice(int voice, int buffer, bool paused) override;
    void setVoicePaused(int voice, bool paused) override;
    void setVoicePosition(int voice, double seconds) override;
    double voicePosition(int voice) override;
    void setVoiceGain(int voice, float gain) override;
    void update() override;

private:
    struct Driver {
        std::string name;
        int outputRate = 0;
    };

    // Lists the devices once and keeps those that open: OpenAL Soft lists a device of a machine
    // without a sound card and only fails when it is opened, with no fallback of its own.
    void probe();
    void close();

    bool probed = false;
    std::vector<Driver> drivers;
    ALCdevice* device = nullptr;
    ALCcontext* context = nullptr;
    std::vector<unsigned int> buffers;
    std::vector<unsigned int> sources;
    // By voice: where a source not yet started will start. OpenAL keeps such an offset for the
    // next play but reads it back as 0.
    std::vector<double> startPositions;
};
