#include "audio/Soundtrack.h"

#include "audio/Mp3Decoder.h"
#include "audio/OpenALBackend.h"

#include <cstdio>
#include <cstdlib>
#include <iostream>

Soundtrack soundtrack;

namespace {

constexpr int soundtrackType = 0;
constexpr const char* soundsDirectory = "resources/sounds/";
constexpr unsigned int requiredVersion = 0x00044008;

// Ends the process on any result but Ok, as every failing audio call must.
void check(AudioResult result)
{
    if (result == AudioResult::Ok)
        return;
    char line[256];
    std::snprintf(line, sizeof line, "FMOD error! (%d) %s\n", int(result), audioResultText(result));
    std::cout << line << std::flush;
    std::exit(-1);
}

} // namespace

void Soundtrack::prefetch()
{
    prefetchMp3File(std::string(soundsDirectory) + "Soundtrack.mp3", audioDefaultMaxSoundSeconds);
}

void Soundtrack::load()
{
    load(std::make_unique<OpenALBackend>());
}

void Soundtrack::load(std::unique_ptr<AudioBackend> backend)
{
    initSystem(std::move(backend));
    loadSound("Soundtrack.mp3");
    channel = nullptr;
    volume = 1.0f;
}

void Soundtrack::initSystem(std::unique_ptr<AudioBackend> backend)
{
    std::unique_ptr<AudioSystem> created;
    check(AudioSystem::create(&created, std::move(backend)));

    unsigned int version = 0;
    check(created->getVersion(&version));
    if (version < requiredVersion) {
        // The demo then runs without sound: no system is kept, so nothing loads and play
        // reports the missing soundtrack.
        char line[160];
        std::snprintf(line, sizeof line,
                      "Error! You are using an old version of FMOD %08x. This program requires %08x\n", version,
                      requiredVersion);
        std::cout << line;
        return;
    }

    int driverCount = 0;
    check(created->getNumDrivers(&driverCount));
    if (driverCount == 0) {
        check(created->setOutput(AudioOutput::NoSound));
    } else {
        unsigned int caps = 0;
        AudioSpeakerMode speakerMode = AudioSpeakerMode::Stereo;
        check(created->getDriverCaps(0, &caps, nullptr, &speakerMode));
        check(created->setSpeakerMode(speakerMode));
        // Emulated output needs larger buffers to keep from stuttering.
        if (caps & audioCapsHardwareEmulated)
            check(created->setDSPBufferSize(1024, 10));
        char name[256];
        check(created->getDriverInfo(0, name, sizeof name, nullptr));
        // SigmaTel devices crackle with 16-bit output; float output avoids it.
        if (std::string(name).find("SigmaTel") != std::string::npos)
            check(created->setSoftwareFormat(48000, AudioSampleFormat::PcmFloat, 0, 0, AudioResampler::Linear));
    }

    AudioResult result = created->init(100, audioInitNormal, nullptr);
    // The speaker mode chosen is not supported by this sound card: fall back to stereo.
    if (result == AudioResult::HardwareBufferFailed) {
        check(created->setSpeakerMode(AudioSpeakerMode::Stereo));
        result = created->init(100, audioInitNormal, nullptr);
    }
    check(result);
    system = std::move(created);
}

void Soundtrack::loadSound(const std::string& name)
{
    // Without a system (an old library version) the demo runs without sound.
    if (!system)
        return;
    AudioSound* sound = nullptr;
    check(system->createSound((soundsDirectory + name).c_str(), audioModeLoopOff, nullptr, &sound));
    sounds[soundtrackType] = sound;
}

void Soundtrack::play()
{
    const auto found = sounds.find(soundtrackType);
    if (found == sounds.end()) {
        std::cerr << "Sound type " << soundtrackType << ": not found" << "\n";
        return;
    }
    const AudioResult result = system->playSound(audioChannelReuse, found->second, false, &channel);
    // A failed start may leave no channel to set up; the check below ends the run then.
    if (channel) {
        channel->setPaused(true);
        channel->setVolume(volume);
        // Sent toggled and then back, so the channel ends in the state muted started with.
        muted = !muted;
        channel->setMute(muted);
        muted = !muted;
        channel->setMute(muted);
        channel->setPaused(false);
    }
    check(result);
    system->update();
}

void Soundtrack::follow(double filmSeconds, bool playing)
{
    const auto found = sounds.find(soundtrackType);
    if (found == sounds.end())
        return;
    const double musicSeconds = filmSeconds - soundtrackCueSeconds;
    const bool inside = musicSeconds >= 0.0 && musicSeconds < length();
    if (!channel) {
        // Outside the music there is nothing to sound, and at the cue the timeline starts it.
        if (!inside)
            return;
        // Started paused, so nothing sounds before the channel is in place.
        check(system->playSound(audioChannelReuse, found->second, true, &channel));
        channel->setVolume(volume);
        channel->setMute(muted);
    }
    if (!inside) {
        channel->setPaused(true);
        // Where the timeline's play would start it; after the end the place does not matter.
        if (musicSeconds < 0.0)
            check(channel->setPosition(0.0));
    } else if (playing) {
        check(channel->setPosition(musicSeconds));
        channel->setPaused(false);
    } else {
        // Paused first: moved while playing, it could sound a moment at the new place.
        channel->setPaused(true);
        check(channel->setPosition(musicSeconds));
    }
    system->update();
}

void Soundtrack::setMute(bool mute)
{
    muted = mute;
    if (channel)
        channel->setMute(muted);
}

double Soundtrack::length() const
{
    const auto found = sounds.find(soundtrackType);
    return found == sounds.end() ? 0.0 : found->second->pcm.seconds();
}
