#pragma once
// Wall-clock time of each pass of a frame, for the benchmark. Each lap ends with glFinish, so
// the work the driver queued for a pass is counted in that pass (GL timer queries read near
// zero on a CPU renderer). Asked to, it also counts each pass's work with the pipeline
// statistics queries. The player never sets one: the extra glFinish calls cost time.
#include "gl/PipelineStatistics.h"

#include <array>
#include <chrono>
#include <optional>

enum class FramePass { Update, ShadowView, MirroredView, MainView, SSAO, Bloom, Presentation, Count };

constexpr int kFramePassCount = static_cast<int>(FramePass::Count);

// "update", "shadow", "mirrored", "main", "ssao", "bloom", "present".
const char* framePassName(FramePass pass);

class PassTimer {
public:
    // Waits for the GPU and starts the clock; the times (and counts) of the previous frame are
    // cleared.
    void start();
    // Waits for the GPU; the time since the last lap (or start) is added to `pass`, and so is
    // the work when counting.
    void lap(FramePass pass);

    // From the next start on, each pass's work is counted too; false, and nothing counted, when
    // the driver has no pipeline statistics queries. Needs the context.
    bool startCounting();
    // Deletes the queries; before the context goes.
    void stopCounting();
    bool counting() const { return statistics.has_value(); }

    double seconds(FramePass pass) const { return times[static_cast<int>(pass)]; }
    double total() const;
    // Zero when not counting.
    const PipelineCounts& counts(FramePass pass) const { return work[static_cast<int>(pass)]; }

private:
    std::array<double, kFramePassCount> times{};
    std::array<PipelineCounts, kFramePassCount> work{};
    std::chrono::steady_clock::time_point last;
    // Counts from start to the first lap and from lap to lap; after the last lap of a frame
    // it counts what no pass owns (the swap), which the next start drops.
    std::optional<PipelineStatistics> statistics;
};
