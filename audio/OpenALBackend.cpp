#include "audio/OpenALBackend.h"

#include <AL/al.h>

#include <algorithm>
#include <cmath>
#include <cstring>

namespace {

// The names in an ALC device list: strings one after another, ended by an empty one.
std::vector<std::string> splitDeviceList(const ALCchar* list)
{
    std::vector<std::string> names;
    for (const ALCchar* name = list; name && *name; name += std::strlen(name) + 1)
        names.emplace_back(name);
    return names;
}

std::vector<std::string> listedDevices()
{
    if (alcIsExtensionPresent(nullptr, "ALC_ENUMERATE_ALL_EXT"))
        return splitDeviceList(alcGetString(nullptr, ALC_ALL_DEVICES_SPECIFIER));
    return splitDeviceList(alcGetString(nullptr, ALC_DEVICE_SPECIFIER));
}

ALint sourceState(ALuint source)
{
    ALint state = AL_STOPPED;
    alGetSourcei(source, AL_SOURCE_STATE, &state);
    return state;
}

// The rate and the length in sample frames of the buffer on a source; zeros without one.
struct BufferShape {
    ALint rate = 0;
    ALint frames = 0;
};

BufferShape bufferOn(ALuint source)
{
    ALint buffer = 0;
    alGetSourcei(source, AL_BUFFER, &buffer);
    BufferShape shape;
    if (buffer == 0)
        return shape;
    ALint size = 0;
    ALint channels = 0;
    ALint bits = 0;
    alGetBufferi(ALuint(buffer), AL_FREQUENCY, &shape.rate);
    alGetBufferi(ALuint(buffer), AL_SIZE, &size);
    alGetBufferi(ALuint(buffer), AL_CHANNELS, &channels);
    alGetBufferi(ALuint(buffer), AL_BITS, &bits);
    if (shape.rate > 0 && channels > 0 && bits >= 8)
        shape.frames = size / (channels * (bits / 8));
    return shape;
}

} // namespace

OpenALBackend::~OpenALBackend()
{
    close();
}

unsigned int OpenALBackend::version() const
{
    return audioLayerVersion;
}

void OpenALBackend::probe()
{
    if (probed)
        return;
    probed = true;
    std::vector<std::string> names = listedDevices();
    // Some OpenAL back-ends list nothing yet open their default device.
    if (names.empty())
        names.emplace_back();
    for (const std::string& name : names) {
        ALCdevice* candidate = alcOpenDevice(name.empty() ? nullptr : name.c_str());
        if (!candidate)
            continue;
        Driver driver;
        driver.name = name;
        if (name.empty()) {
            const ALCchar* opened = alcGetString(candidate, ALC_DEVICE_SPECIFIER);
            driver.name = opened ? opened : "";
        }
        alcGetIntegerv(candidate, ALC_FREQUENCY, 1, &driver.outputRate);
        alcCloseDevice(candidate);
        drivers.push_back(driver);
    }
}

int OpenALBackend::driverCount()
{
    probe();
    return int(drivers.size());
}

bool OpenALBackend::driverName(int driver, std::string& name)
{
    if (driver < 0 || driver >= driverCount())
        return false;
    name = drivers[size_t(driver)].name;
    return true;
}

bool OpenALBackend::driverCaps(int driver, AudioDriverCaps& caps)
{
    if (driver < 0 || driver >= driverCount())
        return false;
    // OpenAL Soft mixes in software by design, which is not the emulated-output case; it picks
    // the channel layout from its own configuration and does not report it, so stereo.
    caps = AudioDriverCaps{};
    caps.outputRate = drivers[size_t(driver)].outputRate;
    caps.speakerMode = AudioSpeakerMode::Stereo;
    return true;
}

// Of the settings, the device takes the mixing rate and, through its refresh rate, the mixing
// buffer length; OpenAL Soft chooses the speaker layout, sample type, buffer count and resampler
// from its own configuration.
AudioResult OpenALBackend::open(const AudioOutputSettings& settings)
{
    probe();
    if (drivers.empty())
        return AudioResult::DeviceFailed;
    close();
    device = alcOpenDevice(drivers[0].name.c_str());
    if (!device)
        return AudioResult::DeviceFailed;

    std::vector<ALCint> attributes;
    const int rate = settings.sampleRate > 0 ? settings.sampleRate : drivers[0].outputRate;
    if (settings.sampleRate > 0)
        attributes.insert(attributes.end(), {ALC_FREQUENCY, settings.sampleRate});
    if (settings.dspBufferLength > 0 && rate > 0)
        attributes.insert(attributes.end(), {ALC_REFRESH, std::max(1, rate / int(settings.dspBufferLength))});
    attributes.push_back(0);

    context = alcCreateContext(device, attributes.data());
    if (!context || !alcMakeContextCurrent(context)) {
        close();
        return AudioResult::HardwareBufferFailed;
    }
    return AudioResult::Ok;
}

AudioResult OpenALBackend::createBuffer(const AudioPcm& pcm, int& buffer)
{
    if (!context)
        return AudioResult::NotInitialised;
    if (pcm.channels != 1 && pcm.channels != 2)
        return AudioResult::BadFileFormat;
    alGetError();
    ALuint name = 0;
    alGenBuffers(1, &name);
    alBufferData(name, pcm.channels == 1 ? AL_FORMAT_MONO16 : AL_FORMAT_STEREO16, pcm.samples.data(),
                 ALsizei(pcm.samples.size() * sizeof(int16_t)), pcm.sampleRate);
    const ALenum error = alGetError();
    if (error != AL_NO_ERROR) {
        alDeleteBuffers(1, &name);
        return error == AL_OUT_OF_MEMORY ? AudioResult::OutOfMemory : AudioResult::InvalidParameter;
    }
    buffers.push_back(name);
    buffer = int(buffers.size()) - 1;
    return AudioResult::Ok;
}

AudioResult OpenALBackend::createVoice(int& voice)
{
    if (!context)
        return AudioResult::NotInitialised;
    alGetError();
    ALuint name = 0;
    alGenSources(1, &name);
    if (alGetError() != AL_NO_ERROR)
        return AudioResult::NoFreeChannel;
    // Music, not a sound in the world: at the listener, unattenuated.
    alSourcei(name, AL_SOURCE_RELATIVE, AL_TRUE);
    alSource3f(name, AL_POSITION, 0.0f, 0.0f, 0.0f);
    alSourcei(name, AL_LOOPING, AL_FALSE);
    sources.push_back(name);
    startPositions.push_back(0.0);
    voice = int(sources.size()) - 1;
    return AudioResult::Ok;
}

void OpenALBackend::playVoice(int voice, int buffer, bool paused)
{
    const ALuint source = sources.at(size_t(voice));
    alSourceStop(source);
    alSourcei(source, AL_BUFFER, ALint(buffers.at(size_t(buffer))));
    startPositions.at(size_t(voice)) = 0.0;
    // A paused start stays in the initial state until resumed.
    if (!paused)
        alSourcePlay(source);
}

void OpenALBackend::setVoicePaused(int voice, bool paused)
{
    const ALuint source = sources.at(size_t(voice));
    const ALint state = sourceState(source);
    if (paused && state == AL_PLAYING)
        alSourcePause(source);
    else if (!paused && (state == AL_PAUSED || state == AL_INITIAL))
        alSourcePlay(source);
}

void OpenALBackend::setVoicePosition(int voice, double seconds)
{
    const ALuint source = sources.at(size_t(voice));
    const BufferShape shape = bufferOn(source);
    if (shape.frames == 0)
        return;
    const ALint sample = ALint(std::clamp<long long>(std::llround(seconds * shape.rate), 0, shape.frames - 1));
    // A finished source would take the offset on its next play, but setVoicePaused does not
    // play a finished voice again; rewound, it waits as one not yet started. A stop would do the
    // same to a paused source and lose its place, so only the finished one is rewound.
    if (sourceState(source) == AL_STOPPED)
        alSourceRewind(source);
    // Applied at once to a playing or paused source, at the next play to one not yet started.
    alSourcei(source, AL_SAMPLE_OFFSET, sample);
    startPositions.at(size_t(voice)) = double(sample) / shape.rate;
}

double OpenALBackend::voicePosition(int voice)
{
    const ALuint source = sources.at(size_t(voice));
    const BufferShape shape = bufferOn(source);
    if (shape.rate == 0)
        return 0.0;
    switch (sourceState(source)) {
    case AL_PLAYING:
    case AL_PAUSED: {
        ALint sample = 0;
        alGetSourcei(source, AL_SAMPLE_OFFSET, &sample);
        return double(sample) / shape.rate;
    }
    case AL_INITIAL:
        return startPositions.at(size_t(voice));
    default:
        return double(shape.frames) / shape.rate;
    }
}

void OpenALBackend::setVoiceGain(int voice, float gain)
{
    alSourcef(sources.at(size_t(voice)), AL_GAIN, gain);
}

void OpenALBackend::update()
{
    // OpenAL Soft mixes on its own thread: there is nothing to pump.
}

void OpenALBackend::close()
{
    if (!sources.empty()) {
        alDeleteSources(ALsizei(sources.size()), sources.data());
        sources.clear();
        startPositions.clear();
    }
    if (!buffers.empty()) {
        alDeleteBuffers(ALsizei(buffers.size()), buffers.data());
        buffers.clear();
    }
    if (context) {
        alcMakeContextCurrent(nullptr);
        alcDestroyContext(context);
        context = nullptr;
    }
    if (device) {
        alcCloseDevice(device);
        device = nullptr;
    }
}
