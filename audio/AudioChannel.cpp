/*
 * Keeps one channel's playback state and passes each change to its device voice when there is a
 * backend. Volume and mute reach the voice as a single gain through applyGain. Until start has
 * supplied a sound, setPosition refuses every position.
 */
#include "audio/AudioChannel.h"

#include "audio/AudioBackend.h"
#include "audio/AudioSound.h"

#include <algorithm>
#include <cmath>

AudioChannel::AudioChannel(AudioBackend* backendToUse, int voiceHandle) : backend(backendToUse), voice(voiceHandle) {}

AudioResult AudioChannel::setPaused(bool pause)
{
    paused = pause;
    if (backend)
        backend->setVoicePaused(voice, paused);
    return AudioResult::Ok;
}

AudioResult AudioChannel::setVolume(float newVolume)
{
    // NaN compares false with both bounds, so the clamp would hand it on as the gain; infinities
    // simply clamp to 0 or 1.
    if (std::isnan(newVolume))
        return AudioResult::InvalidParameter;
    volume = std::clamp(newVolume, 0.0f, 1.0f);
    applyGain();
    return AudioResult::Ok;
}

AudioResult AudioChannel::setMute(bool mute)
{
    muted = mute;
    applyGain();
    return AudioResult::Ok;
}

AudioResult AudioChannel::setPosition(double seconds)
{
    // Written so that NaN fails too.
    if (!sound || !(seconds >= 0.0 && seconds < sound->pcm.seconds()))
        return AudioResult::InvalidParameter;
    position = seconds;
    if (backend)
        backend->setVoicePosition(voice, seconds);
    return AudioResult::Ok;
}

double AudioChannel::getPosition() const
{
    return backend ? backend->voicePosition(voice) : position;
}

// With a backend, soundToPlay must not be null, as its buffer handle is read here.
void AudioChannel::start(const AudioSound* soundToPlay, bool startPaused)
{
    sound = soundToPlay;
    paused = startPaused;
    muted = false;
    volume = 1.0f;
    position = 0.0;
    if (backend) {
        // Set before playVoice, so a reused voice does not begin at its previous sound's gain,
        // such as 0 after a mute.
        applyGain();
        backend->playVoice(voice, sound->buffer, paused);
    }
}

void AudioChannel::applyGain()
{
    // The volume survives a mute, so unmuting restores it.
    if (backend)
        backend->setVoiceGain(voice, muted ? 0.0f : volume);
}
