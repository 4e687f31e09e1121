#pragma once
// The demo's music. The creation phase calls load once at start-up; the timeline calls play at
// the moment the music starts. Nothing stops it. Any failing audio call ends the process with
// the "FMOD error!" line and exit status -1.
#include "audio/AudioBackend.h"
#include "audio/AudioSystem.h"

#include <map>
#include <memory>
#include <string>

class Soundtrack {
public:
    // initSystem on the OpenAL output, then loadSound("Soundtrack.mp3"), no channel, full volume.
    void load();
    // load on the given device side (tests hand in their own).
    void load(std::unique_ptr<AudioBackend> backend);
    // The fixed initialisation sequence; on success system is set.
    void initSystem(std::unique_ptr<AudioBackend> backend);
    // Loads "resources/sounds/" + name as the soundtrack (type 0).
    void loadSound(const std::string& name);
    void play();
    // Starts decoding the soundtrack's file in the background, for the `load` that follows.
    static void prefetch();

    // The mute state last sent to the channel.
    bool muted = false;
    std::unique_ptr<AudioSystem> system;
    // By sound type; the soundtrack is type 0.
    std::map<int, AudioSound*> sounds;
    // Null until played.
    AudioChannel* channel = nullptr;
    float volume = 1.0f;
};

extern Soundtrack soundtrack;
