#pragma once
// What the edit build does with the film, apart from its window: the transport's moves, playing
// at the film's pace against the wall clock (every frame drawn, slower than real time when the
// machine cannot keep up), the loop, and the music following the picture. The window's side
// (the strip, the swap) is handed in as `shown` and `progress`.
#include "app/edit/EditKeys.h"
#include "app/edit/EditStrip.h"
#include "app/edit/FilmTransport.h"

#include <chrono>
#include <functional>

class FrameComposition;

class EditSession {
public:
    using Clock = std::chrono::steady_clock;

    EditSession(FrameComposition& composition, int fps);

    // Called after each frame drawn, to put it in the window with the strip.
    std::function<void()> shown;
    // Called now and then while the film runs undrawn towards `target`.
    std::function<void(long target, double fraction)> progress;

    // Draws frame `target`, prints "Seek to S s: T s" and puts the music there.
    void seek(long target);
    void seekSeconds(double seconds) { seek(transport.frameAt(seconds)); }
    // The key's move; true when the frame should be drawn again for what it changed on screen.
    bool act(EditAction action, bool shift);
    void setPlaying(bool playing);
    // Plays in the window's time: steps a frame when the wall clock at `now` says one is due.
    // False when nothing was due.
    bool playOn(Clock::time_point now);
    void setLoop(double fromSeconds, double toSeconds);

    FilmTransport transport;
    StripState strip;  // what the strip shows, the transport's state included

private:
    void startClock(Clock::time_point now);
    void followMusic();
    void updateStrip();

    int fps;
    Clock::time_point playWall;
    long playFrame = 0;
    int framesInTime = 0;
};
