#pragma once
// The demo's music. The creation phase calls load once at start-up; the timeline calls play at
// the moment the music starts, and the player lets it run. An edit build, which pauses, seeks
// and loops the film, has the music follow the picture. Any failing audio call ends the process
// with the "FMOD error!" line and exit status -1.
#include "audio/AudioBackend.h"
#include "audio/AudioSystem.h"

#include <map>
#include <memory>
#include <string>

// The film second at which the timeline starts the music: music second 0.
constexpr double soundtrackCueSeconds = 12.0;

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
    // Puts the music where the film is at filmSeconds, for every seek, pause, play, loop jump
    // and return to real time: filmSeconds - soundtrackCueSeconds into it, playing when playing
    // is true and held paused otherwise; before the cue held paused at its start, after its end
    // paused. Starts the channel when the timeline has not yet. Call it after the timeline has
    // run at the new moment, since the timeline's play starts the music from its beginning.
    // Without the soundtrack loaded it does nothing.
    void follow(double filmSeconds, bool playing);
    // Silences the music or gives it back, now and across later starts; for an edit build
    // playing slower than real time.
    void setMute(bool mute);
    // Seconds of decoded music; 0 without the soundtrack loaded.
    double length() const;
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
