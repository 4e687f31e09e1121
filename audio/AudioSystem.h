#pragma once
// The audio layer's system: picks and opens the output, loads sounds and plays them on channels.
// Soundtrack drives it through the same sequence of calls at every start-up; the device side is
// the AudioBackend handed over at creation. Sounds and channels belong to the system.
#include "audio/AudioBackend.h"
#include "audio/AudioChannel.h"
#include "audio/AudioResult.h"
#include "audio/AudioSound.h"
#include "audio/AudioTypes.h"

#include <memory>
#include <vector>

// Drivers of this layer have no identity beyond their name; the GUID reads as zeros.
struct AudioDriverGuid {
    unsigned char bytes[16] = {};
};

// Optional settings for createSound.
struct AudioSoundInfo {
    // Longer files are refused before their samples fill memory.
    double maxSeconds = audioDefaultMaxSoundSeconds;
};

class AudioSystem {
public:
    // InvalidParameter without a system pointer or a backend.
    static AudioResult create(std::unique_ptr<AudioSystem>* system, std::unique_ptr<AudioBackend> backend);

    ~AudioSystem();
    AudioSystem(const AudioSystem&) = delete;
    AudioSystem& operator=(const AudioSystem&) = delete;

    AudioResult getVersion(unsigned int* version) const;
    // Zero with the no-sound output.
    AudioResult getNumDrivers(int* count);
    AudioResult setOutput(AudioOutput output);
    // Any out pointer may be null.
    AudioResult getDriverCaps(int driver, unsigned int* caps, int* controlPanelOutputRate,
                              AudioSpeakerMode* controlPanelSpeakerMode);
    AudioResult setSpeakerMode(AudioSpeakerMode mode);
    AudioResult setDSPBufferSize(unsigned int bufferLength, int numBuffers);
    // Writes the name, cut to nameLength - 1 characters, into name; guid may be null.
    AudioResult getDriverInfo(int driver, char* name, int nameLength, AudioDriverGuid* guid);
    AudioResult setSoftwareFormat(int sampleRate, AudioSampleFormat format, int numOutputChannels,
                                  int maxInputChannels, AudioResampler resampler);
    // Opens the output with the settings made so far; they are fixed from then on. The OpenAL
    // device takes no extra driver data, so extraDriverData is not read.
    AudioResult init(int maxChannels, unsigned int flags, void* extraDriverData);

    // Decodes the whole file at once; info may be null.
    AudioResult createSound(const char* path, unsigned int mode, const AudioSoundInfo* info, AudioSound** sound);
    // channelIndex is audioChannelFree or audioChannelReuse; channel may be null.
    AudioResult playSound(int channelIndex, AudioSound* sound, bool paused, AudioChannel** channel);
    AudioResult update();

    AudioOutput getOutputType() const { return output; }
    const AudioOutputSettings& getSettings() const { return settings; }
    bool isInitialised() const { return initialised; }

private:
    explicit AudioSystem(std::unique_ptr<AudioBackend> deviceSide);
    bool owns(const AudioSound* sound) const;
    bool owns(const AudioChannel* channel) const;

    std::unique_ptr<AudioBackend> backend;
    AudioOutput output = AudioOutput::AutoDetect;
    AudioOutputSettings settings;
    bool initialised = false;
    bool deviceOpen = false; // false with the no-sound output
    std::vector<std::unique_ptr<AudioSound>> sounds;
    std::vector<std::unique_ptr<AudioChannel>> channels;
};
