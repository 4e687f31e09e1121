#pragma once
// The device side of the audio layer: what AudioSystem asks of an output library. OpenALBackend
// is the real one; tests put a recording one in its place to reach every branch of their callers.
#include "audio/AudioPcm.h"
#include "audio/AudioResult.h"
#include "audio/AudioTypes.h"

#include <string>

struct AudioDriverCaps {
    unsigned int caps = 0;
    int outputRate = 0; // Hz; 0 when the driver does not say
    AudioSpeakerMode speakerMode = AudioSpeakerMode::Stereo;
};

// Everything settled before init, handed to the device in one piece. Zero means the device's
// own choice.
struct AudioOutputSettings {
    AudioSpeakerMode speakerMode = AudioSpeakerMode::Stereo;
    unsigned int dspBufferLength = 0; // samples per mixing buffer
    int dspBufferCount = 0;
    int sampleRate = 0;
    AudioSampleFormat format = AudioSampleFormat::Pcm16;
    int outputChannels = 0;
    int maxInputChannels = 0;
    AudioResampler resampler = AudioResampler::Linear;
    int maxChannels = 0;
    unsigned int flags = audioInitNormal;
};

class AudioBackend {
public:
    virtual ~AudioBackend() = default;

    virtual unsigned int version() const = 0;

    // Drivers that can play right now; a listed device that does not open is not one.
    virtual int driverCount() = 0;
    // False for a driver number out of range.
    virtual bool driverName(int driver, std::string& name) = 0;
    virtual bool driverCaps(int driver, AudioDriverCaps& caps) = 0;

    // Opens driver 0. HardwareBufferFailed when the device opens but refuses the settings.
    virtual AudioResult open(const AudioOutputSettings& settings) = 0;

    // A sound's samples on the open device; buffer receives its handle.
    virtual AudioResult createBuffer(const AudioPcm& pcm, int& buffer) = 0;
    // A voice (one per channel) on the open device; voice receives its handle.
    virtual AudioResult createVoice(int& voice) = 0;
    // Plays the buffer from its start on the voice, or holds it at the start when paused.
    virtual void playVoice(int voice, int buffer, bool paused) = 0;
    // Pausing holds a playing voice; resuming continues it. A finished voice stays finished.
    virtual void setVoicePaused(int voice, bool paused) = 0;
    // Moves the voice to seconds (0 up to its buffer's length) into its buffer, to the sample,
    // keeping its state: a playing voice plays on from there, a paused or not yet started one
    // starts there when resumed, and a finished one becomes not yet started, so resuming plays
    // it again from there.
    virtual void setVoicePosition(int voice, double seconds) = 0;
    // Seconds into the buffer the voice is at: where it was moved to while not yet started, the
    // buffer's length once finished.
    virtual double voicePosition(int voice) = 0;
    virtual void setVoiceGain(int voice, float gain) = 0;

    virtual void update() = 0;
};
