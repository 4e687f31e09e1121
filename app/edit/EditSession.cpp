#include "app/edit/EditSession.h"

#include "audio/Soundtrack.h"
#include "base/Episode.h"
#include "scene/ObjectRegistry.h"

#include <algorithm>
#include <cstdio>
#include <iostream>
#include <vector>

namespace {

// The length of the film the bar shows: the recorder's, the music's end and the room after it.
constexpr double kFilmSeconds = 300.0;
// Frames behind the clock past which the film is said to play slower than real time.
constexpr long kFramesBehind = 3;

// The episode starts, in film seconds, up to the bar's end.
std::vector<double> episodeStarts()
{
    std::vector<double> starts;
    double t = 0.0;
    for (const Episode& e : filmEpisodes()) {
        if (t >= kFilmSeconds)
            break;
        starts.push_back(t);
        t += e.duration;
    }
    return starts;
}

} // namespace

EditSession::EditSession(FrameComposition& composition, int framesPerSecond)
    : transport(composition, framesPerSecond), fps(framesPerSecond)
{
    strip.filmSeconds = kFilmSeconds;
}

void EditSession::updateStrip()
{
    strip.seconds = transport.seconds();
    strip.reachable = static_cast<double>(transport.furthest()) / fps;
    strip.episode = objectRegistry.currentEpisode;
}

void EditSession::seek(long target)
{
    const double took = transport.seekTo(target, [&](double fraction) {
        if (progress)
            progress(target, fraction);
    });
    char line[64];
    std::snprintf(line, sizeof line, "Seek to %.3f s: %.2f s", static_cast<double>(std::max(0L, target)) / fps,
                  took);
    std::cout << line << std::endl;
    updateStrip();
    if (shown)
        shown();
    startClock(Clock::now());
}

void EditSession::setPlaying(bool playing)
{
    strip.playing = playing;
    strip.realTime = true;
    strip.speed = 1.0;
    startClock(Clock::now());
}

void EditSession::setLoop(double fromSeconds, double toSeconds)
{
    strip.loop = true;
    strip.loopMarked = false;
    strip.loopFrom = fromSeconds;
    strip.loopTo = toSeconds;
}

void EditSession::startClock(Clock::time_point now)
{
    playWall = now;
    playFrame = transport.frame();
    framesInTime = 0;
    followMusic();
}

void EditSession::followMusic()
{
    const bool audible = strip.playing && strip.realTime;
    soundtrack.setMute(!audible);
    soundtrack.follow(transport.seconds(), audible);
}

bool EditSession::playOn(Clock::time_point now)
{
    const double elapsed = std::chrono::duration<double>(now - playWall).count();
    const long due = playFrame + static_cast<long>(elapsed * fps);
    if (!strip.playing || due <= transport.frame())
        return false;
    if (strip.loop && transport.frame() + 1 > transport.frameAt(strip.loopTo)) {
        seek(transport.frameAt(strip.loopFrom));
        return true;
    }
    transport.stepDrawn();
    updateStrip();
    if (shown)
        shown();
    // Behind the clock: every frame is still shown, so the film plays slower than real time and
    // says so, without the music; the clock starts again from here.
    if (due - transport.frame() > kFramesBehind) {
        strip.speed = static_cast<double>(transport.frame() - playFrame) / fps / std::max(elapsed, 1e-6);
        const bool wasRealTime = strip.realTime;
        strip.realTime = false;
        playWall = now;
        playFrame = transport.frame();
        framesInTime = 0;
        if (wasRealTime)
            followMusic();
    } else if (!strip.realTime && ++framesInTime > fps) {
        // A second at full pace: real time again, with the music.
        strip.realTime = true;
        strip.speed = 1.0;
        followMusic();
    }
    return true;
}

bool EditSession::act(EditAction action, bool shift)
{
    const long here = transport.frame();
    switch (action) {
    case EditAction::PlayPause:
        setPlaying(!strip.playing);
        return true;
    case EditAction::SecondBack:
        seek(here - (shift ? 10 : 1) * fps);
        return false;
    case EditAction::SecondForward:
        seek(here + (shift ? 10 : 1) * fps);
        return false;
    case EditAction::EpisodeBack: {
        // The start of this episode, or of the one before when standing at its start.
        long target = 0;
        for (double s : episodeStarts())
            if (transport.frameAt(s) < here)
                target = transport.frameAt(s);
        seek(target);
        return false;
    }
    case EditAction::EpisodeForward:
        for (double s : episodeStarts())
            if (transport.frameAt(s) > here) {
                seek(transport.frameAt(s));
                break;
            }
        return false;
    case EditAction::FrameBack:
        if (!strip.playing)
            seek(here - 1);
        return false;
    case EditAction::FrameForward:
        if (!strip.playing)
            seek(here + 1);
        return false;
    case EditAction::MarkLoop:
        if (!strip.loopMarked || strip.loop) {
            strip.loop = false;
            strip.loopMarked = true;
            strip.loopFrom = transport.seconds();
        } else if (transport.seconds() > strip.loopFrom) {
            setLoop(strip.loopFrom, transport.seconds());
        }
        return true;
    case EditAction::ClearLoop:
        strip.loop = false;
        strip.loopMarked = false;
        return true;
    case EditAction::Help:
        strip.help = !strip.help;
        return true;
    }
    return false;
}
