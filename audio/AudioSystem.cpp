/*
 * Checks and stores the output settings, opens the device with them, then loads sounds and starts
 * them on channels. Setters work only until init succeeds, and createSound, playSound and update
 * only after it. With the no-sound output init leaves deviceOpen false, so sounds and channels are
 * still made but get no buffer or voice. The system owns both in lists of unique_ptr, so the raw
 * pointers handed out stay valid as the lists grow, until the system is destroyed.
 */
#include "audio/AudioSystem.h"

#include "audio/Mp3Decoder.h"

#include <algorithm>
#include <cstring>
#include <string>

namespace {

// An enum class can carry any number cast to it, so the value itself is checked. This and the two
// checks below hold only while the named enumerators are the lowest and highest of their type.
bool isSpeakerMode(AudioSpeakerMode mode)
{
    return int(mode) >= int(AudioSpeakerMode::Raw) && int(mode) <= int(AudioSpeakerMode::SevenPointOne);
}

bool isSampleFormat(AudioSampleFormat format)
{
    return int(format) >= int(AudioSampleFormat::Pcm8) && int(format) <= int(AudioSampleFormat::PcmFloat);
}

bool isResampler(AudioResampler resampler)
{
    return int(resampler) >= int(AudioResampler::NoInterpolation) && int(resampler) <= int(AudioResampler::Spline);
}

} // namespace

// The constructor is private, which rules out make_unique here. A system already held by the
// pointer is destroyed once the new one exists; on InvalidParameter it is left alone.
AudioResult AudioSystem::create(std::unique_ptr<AudioSystem>* system, std::unique_ptr<AudioBackend> backend)
{
    if (!system || !backend)
        return AudioResult::InvalidParameter;
    system->reset(new AudioSystem(std::move(backend)));
    return AudioResult::Ok;
}

AudioSystem::AudioSystem(std::unique_ptr<AudioBackend> deviceSide) : backend(std::move(deviceSide)) {}

// Channels and sounds hold handles into the backend, so they go before it does.
AudioSystem::~AudioSystem()
{
    channels.clear();
    sounds.clear();
    backend.reset();
}

AudioResult AudioSystem::getVersion(unsigned int* version) const
{
    if (!version)
        return AudioResult::InvalidParameter;
    *version = backend->version();
    return AudioResult::Ok;
}

AudioResult AudioSystem::getNumDrivers(int* count)
{
    if (!count)
        return AudioResult::InvalidParameter;
    *count = output == AudioOutput::NoSound ? 0 : backend->driverCount();
    return AudioResult::Ok;
}

// Only automatic choice and no sound are accepted. The choice also decides whether the driver
// queries reach the backend at all.
AudioResult AudioSystem::setOutput(AudioOutput newOutput)
{
    if (initialised)
        return AudioResult::AlreadyInitialised;
    if (newOutput != AudioOutput::AutoDetect && newOutput != AudioOutput::NoSound)
        return AudioResult::InvalidParameter;
    output = newOutput;
    return AudioResult::Ok;
}

AudioResult AudioSystem::getDriverCaps(int driver, unsigned int* caps, int* controlPanelOutputRate,
                                       AudioSpeakerMode* controlPanelSpeakerMode)
{
    // Filled locally first, so a refused driver number leaves the caller's variables untouched.
    AudioDriverCaps driverCaps;
    if (output == AudioOutput::NoSound || !backend->driverCaps(driver, driverCaps))
        return AudioResult::InvalidParameter;
    if (caps)
        *caps = driverCaps.caps;
    if (controlPanelOutputRate)
        *controlPanelOutputRate = driverCaps.outputRate;
    if (controlPanelSpeakerMode)
        *controlPanelSpeakerMode = driverCaps.speakerMode;
    return AudioResult::Ok;
}

AudioResult AudioSystem::setSpeakerMode(AudioSpeakerMode mode)
{
    if (initialised)
        return AudioResult::AlreadyInitialised;
    if (!isSpeakerMode(mode))
        return AudioResult::InvalidParameter;
    settings.speakerMode = mode;
    return AudioResult::Ok;
}

// Accepts lengths of 1 to 16384 samples and 2 to 64 buffers. The zeros that leave the choice to
// the device hold only until this succeeds, as it refuses to set them back.
AudioResult AudioSystem::setDSPBufferSize(unsigned int bufferLength, int numBuffers)
{
    if (initialised)
        return AudioResult::AlreadyInitialised;
    if (bufferLength == 0 || bufferLength > 16384 || numBuffers < 2 || numBuffers > 64)
        return AudioResult::InvalidParameter;
    settings.dspBufferLength = bufferLength;
    settings.dspBufferCount = numBuffers;
    return AudioResult::Ok;
}

AudioResult AudioSystem::getDriverInfo(int driver, char* name, int nameLength, AudioDriverGuid* guid)
{
    std::string driverName;
    // The length is checked before the subtraction below: a nameLength of 0 would give -1, which
    // becomes a huge size_t. Without a name buffer the length is ignored, but the driver number is
    // still checked.
    if ((name && nameLength <= 0) || output == AudioOutput::NoSound || !backend->driverName(driver, driverName))
        return AudioResult::InvalidParameter;
    if (name) {
        // Leaves room for the terminator: with nameLength 8, "Built-in Audio" is cut to the seven
        // characters "Built-i".
        const size_t length = std::min(driverName.size(), size_t(nameLength - 1));
        std::memcpy(name, driverName.data(), length);
        name[length] = '\0';
    }
    if (guid)
        *guid = AudioDriverGuid{};
    return AudioResult::Ok;
}

AudioResult AudioSystem::setSoftwareFormat(int sampleRate, AudioSampleFormat format, int numOutputChannels,
                                           int maxInputChannels, AudioResampler resampler)
{
    if (initialised)
        return AudioResult::AlreadyInitialised;
    // Everything is checked before anything is stored, so a refused call changes no setting.
    // Channel counts may be 0, which means the device's own choice.
    if (sampleRate < audioMinSampleRate || sampleRate > audioMaxSampleRate || !isSampleFormat(format) ||
        numOutputChannels < 0 || numOutputChannels > audioMaxSpeakers || maxInputChannels < 0 ||
        maxInputChannels > audioMaxSpeakers || !isResampler(resampler))
        return AudioResult::InvalidParameter;
    settings.sampleRate = sampleRate;
    settings.format = format;
    settings.outputChannels = numOutputChannels;
    settings.maxInputChannels = maxInputChannels;
    settings.resampler = resampler;
    return AudioResult::Ok;
}

AudioResult AudioSystem::init(int maxChannels, unsigned int flags, void* /*extraDriverData*/)
{
    if (initialised)
        return AudioResult::AlreadyInitialised;
    if (maxChannels < 1 || maxChannels > audioMaxChannels || flags != audioInitNormal)
        return AudioResult::InvalidParameter;
    settings.maxChannels = maxChannels;
    settings.flags = flags;
    // When the device refuses to open, initialised stays false, so the caller can change the
    // settings or pick the no-sound output and call init again.
    if (output == AudioOutput::AutoDetect) {
        const AudioResult opened = backend->open(settings);
        if (opened != AudioResult::Ok)
            return opened;
        deviceOpen = true;
    }
    initialised = true;
    return AudioResult::Ok;
}

AudioResult AudioSystem::createSound(const char* path, unsigned int mode, const AudioSoundInfo* info,
                                     AudioSound** sound)
{
    if (!initialised)
        return AudioResult::NotInitialised;
    // Refuses any mode bit outside audioModeLoopOff; a mode of 0 passes.
    if (!path || !sound || (mode & ~audioModeLoopOff) != 0)
        return AudioResult::InvalidParameter;
    // Held here until every step has succeeded, so an early return frees the samples and the list
    // never contains a half-made sound.
    auto loaded = std::make_unique<AudioSound>();
    loaded->mode = mode;
    const AudioResult decoded =
        decodeMp3File(path, info ? info->maxSeconds : audioDefaultMaxSoundSeconds, loaded->pcm);
    if (decoded != AudioResult::Ok)
        return decoded;
    if (deviceOpen) {
        const AudioResult uploaded = backend->createBuffer(loaded->pcm, loaded->buffer);
        if (uploaded != AudioResult::Ok)
            return uploaded;
    }
    sounds.push_back(std::move(loaded));
    *sound = sounds.back().get();
    return AudioResult::Ok;
}

AudioResult AudioSystem::playSound(int channelIndex, AudioSound* sound, bool paused, AudioChannel** channel)
{
    if (!initialised)
        return AudioResult::NotInitialised;
    // Looking the sound up in the list refuses null and pointers this system did not make.
    if (!owns(sound) || (channelIndex != audioChannelFree && channelIndex != audioChannelReuse))
        return AudioResult::InvalidParameter;
    AudioChannel* target = nullptr;
    // Reuse reads *channel as input, so the caller must have set it, to null if it has no channel
    // yet. If it names no channel of this system, a new one is made as for audioChannelFree, which
    // does not read it.
    if (channelIndex == audioChannelReuse && channel && owns(*channel))
        target = *channel;
    if (!target) {
        // Channels are kept until the system is destroyed, so the limit counts those whose sound
        // has finished. With maxChannels 2, a third new channel gets NoFreeChannel, while reusing
        // one of the two still works.
        if (int(channels.size()) >= settings.maxChannels)
            return AudioResult::NoFreeChannel;
        int voice = -1;
        if (deviceOpen) {
            const AudioResult created = backend->createVoice(voice);
            if (created != AudioResult::Ok)
                return created;
        }
        channels.push_back(std::make_unique<AudioChannel>(deviceOpen ? backend.get() : nullptr, voice));
        target = channels.back().get();
    }
    // On a reused channel this replaces the sound it had and resets its volume and mute.
    target->start(sound, paused);
    if (channel)
        *channel = target;
    return AudioResult::Ok;
}

AudioResult AudioSystem::update()
{
    if (!initialised)
        return AudioResult::NotInitialised;
    if (deviceOpen)
        backend->update();
    return AudioResult::Ok;
}

// Compares addresses without following the pointer, in time that grows with the number of sounds.
bool AudioSystem::owns(const AudioSound* sound) const
{
    return sound && std::any_of(sounds.begin(), sounds.end(), [&](const auto& s) { return s.get() == sound; });
}

bool AudioSystem::owns(const AudioChannel* channel) const
{
    return channel &&
           std::any_of(channels.begin(), channels.end(), [&](const auto& c) { return c.get() == channel; });
}
