/*
 * Renders a score block by block: sounding voices add into their instrument's bus, notes due
 * within the block start at their exact frame, and the mixer then turns the buses into stereo
 * output. The order within a block matters, since process() mixes and clears what the voices have
 * just written. The loop starts early for an excerpt and runs on past the end by the mixer's
 * latency, and only frames inside the requested range are stored.
 */
#include "content/music/Renderer.h"

#include "content/music/Mixer.h"
#include "content/music/Voice.h"

#if defined(__SSE__)
#include <xmmintrin.h>
#endif

#include <algorithm>
#include <array>
#include <cassert>
#include <memory>

namespace music {
namespace {

constexpr double WarmUp = 8.0;  // seconds rendered and dropped before an excerpt

// Decaying tails and idle filters drift into denormal floats, which the FPU handles a hundred
// times slower; flushing them to zero changes nothing audible. The mode is restored on exit.
class FlushDenormals {
public:
#if defined(__SSE__)
    FlushDenormals() : saved(_mm_getcsr()) { _mm_setcsr(saved | 0x8040u); }  // FTZ | DAZ
    ~FlushDenormals() { _mm_setcsr(saved); }

private:
    unsigned saved;
#endif
};

// A sounding voice, owned here until its render() returns false, with the bus it adds into.
struct Active {
    std::unique_ptr<Voice> voice;
    Bus bus;
};

} // namespace

StereoBuffer renderScore(const Score& score, double from, double to)
{
    assert(std::is_sorted(score.notes.begin(), score.notes.end(),
                          [](const Note& a, const Note& b) { return a.start < b.start; })
           && "renderScore(): notes must be in time order");
    // Named so that it lives until the function returns; a temporary would restore the mode at the
    // end of this statement.
    FlushDenormals flushDenormals;
    if (to < 0.0)
        to = score.length;
    const long long firstFrame = secondsToFrames(from);
    const long long endFrame = secondsToFrames(to);
    // An excerpt from 20 s starts its engine at 12 s, and one from 5 s at 0, since there is
    // nothing earlier to play.
    const long long startFrame = from > 0.0 ? std::max(0LL, (long long)secondsToFrames(from - WarmUp)) : 0LL;

    Mixer mixer(score);
    const long long latency = mixer.latency();
    StereoBuffer out;
    out.left.assign(size_t(std::max(0LL, endFrame - firstFrame)), 0.0f);
    out.right.assign(out.left.size(), 0.0f);

    std::vector<Active> active;
    size_t next = 0;
    const double warmStart = double(startFrame) / SampleRateF;
    // Notes that begin before the warm-up are passed over, even if they would still be held at its
    // start.
    while (next < score.notes.size() && score.notes[next].start < warmStart)
        ++next;

    std::array<float, MaxBlock> mixL{}, mixR{};
    // The extra latency frames push the last samples out of the limiter; without them the end of
    // the buffer would stay at zero.
    for (long long frame = startFrame; frame < endFrame + latency; frame += MaxBlock) {
        const int frames = int(std::min<long long>(MaxBlock, endFrame + latency - frame));
        const double time = double(frame) / SampleRateF;

        // Voices already sounding; the finished ones leave the list.
        for (size_t i = 0; i < active.size();) {
            Mixer::Block& block = mixer.bus(active[i].bus);
            if (active[i].voice->render(block.left.data(), block.right.data(), frames, time)) {
                ++i;
            } else {
                // The last voice takes the free place, and i stays put so that this voice is
                // rendered in this block too.
                active[i] = std::move(active.back());
                active.pop_back();
            }
        }
        // Voices that start inside this block play from their own first frame.
        while (next < score.notes.size() && secondsToFrames(score.notes[next].start) < frame + frames) {
            const Note& note = score.notes[next++];
            // A note at frame 1000 in a block starting at 960 gets offset 40 and renders only the
            // rest of the block.
            const int offset = int(std::max(0LL, (long long)secondsToFrames(note.start) - frame));
            Active a{makeVoice(note, score), busOf(note.instrument)};
            if (!a.voice)
                continue;
            // Has to come before process(), which applies the dip to this same block.
            if (note.instrument == Instrument::Kick)
                mixer.duck(offset, note.velocity);
            Mixer::Block& block = mixer.bus(a.bus);
            // A voice that already ends within its first block never joins the list.
            if (a.voice->render(block.left.data() + offset, block.right.data() + offset, frames - offset, note.start))
                active.push_back(std::move(a));
        }
        mixer.process(mixL.data(), mixR.data(), frames, time);

        for (int i = 0; i < frames; ++i) {
            // Undoes the latency and the warm-up: with from = 0 and a latency of 64, frame 64
            // becomes output frame 0, and the 64 before it are dropped.
            const long long outFrame = frame + i - latency - firstFrame;
            if (outFrame >= 0 && outFrame < (long long)out.left.size()) {
                out.left[size_t(outFrame)] = mixL[size_t(i)];
                out.right[size_t(outFrame)] = mixR[size_t(i)];
            }
        }
    }
    return out;
}

} // namespace music
