#pragma once
// One sound playing: its pause, volume, mute state and position, applied to its voice on the
// device (muted is gain 0). Made and owned by AudioSystem::playSound; with the no-sound output
// it has no voice and keeps its state silently.
#include "audio/AudioResult.h"

class AudioBackend;
struct AudioSound;

class AudioChannel {
public:
    // backend null (and voice -1) for a channel without a device.
    AudioChannel(AudioBackend* backend, int voice);

    AudioResult setPaused(bool paused);
    // Clamped to 0..1.
    AudioResult setVolume(float volume);
    AudioResult setMute(bool mute);
    // Seconds into the sound, from 0 up to its length (excluded), keeping the pause state; a
    // sound that played to its end plays again from there when resumed. InvalidParameter
    // outside that range.
    AudioResult setPosition(double seconds);
    // Seconds into the sound as the device plays it; without a device, the last position set.
    double getPosition() const;

    bool isPaused() const { return paused; }
    bool isMuted() const { return muted; }
    float getVolume() const { return volume; }
    const AudioSound* getSound() const { return sound; }

    // Starts the sound from its beginning at full volume, unmuted: called by playSound.
    void start(const AudioSound* soundToPlay, bool startPaused);

private:
    void applyGain();

    AudioBackend* backend;
    int voice;
    const AudioSound* sound = nullptr;
    bool paused = false;
    bool muted = false;
    float volume = 1.0f;
    double position = 0.0; // kept for a channel without a device
};
