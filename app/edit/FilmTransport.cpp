#include "app/edit/FilmTransport.h"

#include "app/FixedStepClock.h"
#include "app/FrameComposition.h"
#include "gl/ShaderProgram.h"

#include <chrono>
#include <cmath>
#include <iterator>

namespace {
// Film seconds between two snapshots, to begin with.
constexpr double kSnapshotSeconds = 5.0;
// Wall seconds between two progress reports of an undrawn run.
constexpr double kProgressInterval = 0.2;
} // namespace

FilmTransport::FilmTransport(FrameComposition& frameComposition, int fps)
    : composition(frameComposition), framesPerSecond(fps),
      spacing(std::max(1L, std::lround(kSnapshotSeconds * fps)))
{
    snapshots.emplace(-1, FilmSnapshot::take(composition, -1));
}

long FilmTransport::frameAt(double seconds) const
{
    return std::max(0L, std::lround(seconds * framesPerSecond));
}

void FilmTransport::stepUndrawn()
{
    ++current;
    const float dt = stepDemoClockTo(static_cast<double>(current) / framesPerSecond);
    shaderSwitchCount = 0;
    composition.advance(dt);
    keepSnapshot();
}

void FilmTransport::stepDrawn()
{
    ++current;
    const float dt = stepDemoClockTo(static_cast<double>(current) / framesPerSecond);
    shaderSwitchCount = 0;
    composition.frame(dt);
    keepSnapshot();
}

void FilmTransport::redraw()
{
    shaderSwitchCount = 0;
    composition.render(0.0f);
}

void FilmTransport::keepSnapshot()
{
    furthestFrame = std::max(furthestFrame, current);
    if (current % spacing != 0 || snapshots.count(current))
        return;
    const auto before = snapshots.lower_bound(current);
    const FilmSnapshot* previous = before == snapshots.begin() ? nullptr : &std::prev(before)->second;
    snapshots.emplace(current, FilmSnapshot::take(composition, current, previous));
    // Over the budget: every other snapshot goes, the one before the first frame stays.
    while (snapshotBytes() > kMemoryBudget && snapshots.size() > 2) {
        spacing *= 2;
        for (auto it = snapshots.begin(); it != snapshots.end();)
            it = it->first >= 0 && it->first % spacing != 0 ? snapshots.erase(it) : std::next(it);
    }
}

double FilmTransport::seekTo(long target, const std::function<void(double)>& progress)
{
    const auto begin = std::chrono::steady_clock::now();
    target = std::max(0L, target);
    // The nearest moment before the target: a snapshot, or where the film stands when that is
    // nearer and before it.
    auto nearest = snapshots.lower_bound(target);
    nearest = std::prev(nearest);  // the one at -1 is always there
    if (!(current < target && current >= nearest->first)) {
        nearest->second.restore(composition);
        current = nearest->first;
    }
    const long from = current;
    auto lastReport = begin;
    while (current < target - 1) {
        stepUndrawn();
        const auto now = std::chrono::steady_clock::now();
        if (progress && std::chrono::duration<double>(now - lastReport).count() > kProgressInterval) {
            lastReport = now;
            progress(static_cast<double>(current - from) / static_cast<double>(target - from));
        }
    }
    stepDrawn();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - begin).count();
}

void FilmTransport::dropSnapshotsAfter(long frame)
{
    snapshots.erase(snapshots.upper_bound(frame), snapshots.end());
    furthestFrame = std::min(furthestFrame, frame);
}

size_t FilmTransport::snapshotBytes() const
{
    size_t total = 0;
    for (const auto& [frame, snapshot] : snapshots)
        total += snapshot.bytes();
    return total;
}
