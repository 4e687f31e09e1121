#pragma once
// The film stepped frame by frame at a fixed step, as the recorder steps it, with seeks to any
// frame: snapshots taken on the way let a seek restore the nearest moment before its target and
// run only a little of the film after it undrawn. They are spaced by what the film costs to run:
// every five seconds where a step is cheap, closer where it is dear (the largest flock), and
// within a memory budget, past which the two neighbours that are cheapest to run through
// become one.
#include "app/FilmSnapshot.h"

#include <functional>
#include <map>

class FrameComposition;

class FilmTransport {
public:
    // Takes the moment before the first frame; the film must be freshly started.
    FilmTransport(FrameComposition& composition, int fps);

    int fps() const { return framesPerSecond; }
    // The frame last drawn or stepped; -1 before the first.
    long frame() const { return current; }
    double seconds() const { return static_cast<double>(current) / framesPerSecond; }
    long frameAt(double seconds) const;
    // The furthest frame stepped so far: every frame up to it is a restore away.
    long furthest() const { return furthestFrame; }

    // Steps and draws the next frame.
    void stepDrawn();
    // Draws frame `target` (0 or later) as one run from the start would. progress(fraction) is
    // called now and then while the film runs undrawn on the way. Returns the seconds it took.
    double seekTo(long target, const std::function<void(double)>& progress = {});
    // Draws the current frame again (after a reload, or while paused with a display key).
    void redraw();
    // Forgets the snapshots taken after any flock had run: the flocks' program or a flock's
    // spline changed, so the film after them is another. The film goes on from where it is.
    void dropFlockSnapshots();

    size_t snapshotBytes() const;
    size_t snapshotCount() const { return snapshots.size(); }

    // Memory the snapshots may hold.
    static constexpr size_t kMemoryBudget = size_t(900) << 20;

private:
    void stepUndrawn();
    // On to the next frame's moment: the demo clock stepped there, the frame's shader count
    // reset; the step in seconds.
    float nextStep();
    void keepSnapshot(double stepSeconds);

    FrameComposition& composition;
    int framesPerSecond;
    long current = -1;
    long furthestFrame = -1;
    long spacing;
    // Wall seconds of updates since the last snapshot, while the film runs on from one.
    double costSinceSnapshot = 0.0;
    struct Kept {
        FilmSnapshot snapshot;
        double cost;  // wall seconds of updates from the snapshot before it
    };
    std::map<long, Kept> snapshots;
    // The memory a snapshot alone holds: what goes with it (it has neighbours on both sides).
    size_t freedBy(std::map<long, Kept>::const_iterator it) const;
};
