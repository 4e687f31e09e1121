#include "app/edit/FilmTransport.h"

#include "app/FixedStepClock.h"
#include "app/FrameComposition.h"
#include "gl/ShaderProgram.h"

#include <chrono>
#include <cmath>
#include <iterator>
#include <set>

namespace {
// Film seconds between two snapshots where the film is cheap to run.
constexpr double kSnapshotSeconds = 5.0;
// Wall seconds of undrawn film between two snapshots where it is dear.
constexpr double kSnapshotCost = 0.2;

double since(std::chrono::steady_clock::time_point begin)
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - begin).count();
}
// Wall seconds between two progress reports of an undrawn run.
constexpr double kProgressInterval = 0.2;
} // namespace

FilmTransport::FilmTransport(FrameComposition& frameComposition, int fps)
    : composition(frameComposition), framesPerSecond(fps),
      spacing(std::max(1L, std::lround(kSnapshotSeconds * fps)))
{
    snapshots.emplace(-1, Kept{FilmSnapshot::take(composition, -1), 0.0});
}

long FilmTransport::frameAt(double seconds) const
{
    return std::max(0L, std::lround(seconds * framesPerSecond));
}

float FilmTransport::nextStep()
{
    ++current;
    shaderSwitchCount = 0;
    return stepDemoClockTo(static_cast<double>(current) / framesPerSecond);
}

void FilmTransport::stepUndrawn()
{
    const float dt = nextStep();
    const auto begin = std::chrono::steady_clock::now();
    composition.advance(dt);
    keepSnapshot(since(begin));
}

void FilmTransport::stepDrawn()
{
    const float dt = nextStep();
    // As composition.frame, with the update timed apart: what a seek would pay to run through.
    const auto begin = std::chrono::steady_clock::now();
    composition.update(dt);
    const double cost = since(begin);
    composition.render(dt);
    keepSnapshot(cost);
}

void FilmTransport::redraw()
{
    shaderSwitchCount = 0;
    composition.render(0.0f);
}

void FilmTransport::keepSnapshot(double stepSeconds)
{
    furthestFrame = std::max(furthestFrame, current);
    costSinceSnapshot += stepSeconds;
    // Taken after the frame before each whole spacing, so that a seek to a round moment (a
    // second the keys reach) has nothing to run undrawn.
    if (((current + 1) % spacing != 0 && costSinceSnapshot < kSnapshotCost) || snapshots.count(current))
        return;
    const auto after = snapshots.lower_bound(current);
    const FilmSnapshot* previous = &std::prev(after)->second.snapshot;
    snapshots.emplace(current, Kept{FilmSnapshot::take(composition, current, previous), costSinceSnapshot});
    costSinceSnapshot = 0.0;
    // Over the budget: the snapshot goes that costs the least time to run through for the memory
    // it frees (never the one before the first frame, nor the latest). Snapshots in the largest
    // flock hold twenty times the memory of the others.
    while (snapshotBytes() > kMemoryBudget && snapshots.size() > 2) {
        auto cheapest = snapshots.end();
        double least = 0.0;
        for (auto it = std::next(snapshots.begin()); std::next(it) != snapshots.end(); ++it) {
            const double merged = it->second.cost + std::next(it)->second.cost;
            const double score = merged / static_cast<double>(std::max<size_t>(1, freedBy(it)));
            if (cheapest == snapshots.end() || score < least) {
                cheapest = it;
                least = score;
            }
        }
        if (cheapest == snapshots.end())
            break;
        std::next(cheapest)->second.cost += cheapest->second.cost;
        snapshots.erase(cheapest);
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
        nearest->second.snapshot.restore(composition);
        current = nearest->first;
        costSinceSnapshot = 0.0;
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

void FilmTransport::dropFlockSnapshots()
{
    for (auto it = snapshots.begin(); it != snapshots.end();)
        it = it->second.snapshot.flocksHaveRun() ? snapshots.erase(it) : std::next(it);
    furthestFrame = std::prev(snapshots.end())->first;
}

size_t FilmTransport::freedBy(std::map<long, Kept>::const_iterator it) const
{
    std::set<const void*> neighbours;
    for (const auto& side : {std::prev(it), std::next(it)})
        for (const auto& [copy, size] : side->second.snapshot.flockCopies())
            neighbours.insert(copy);
    size_t freed = it->second.snapshot.stateBytes();
    for (const auto& [copy, size] : it->second.snapshot.flockCopies())
        if (!neighbours.count(copy))
            freed += size;
    return freed;
}

size_t FilmTransport::snapshotBytes() const
{
    size_t total = 0;
    std::set<const void*> counted;
    for (const auto& [frame, kept] : snapshots) {
        total += kept.snapshot.stateBytes();
        for (const auto& [copy, size] : kept.snapshot.flockCopies())
            if (counted.insert(copy).second)
                total += size;
    }
    return total;
}
