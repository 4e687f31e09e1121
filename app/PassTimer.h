#pragma once
// Wall-clock time of each pass of a frame, for the benchmark. Each lap ends with glFinish, so
// the work the driver queued for a pass is counted in that pass (GL timer queries read near
// zero on a CPU renderer). The player never sets one: the extra glFinish calls cost time.
#include <array>
#include <chrono>

enum class FramePass { Update, ShadowView, MirroredView, MainView, SSAO, Bloom, Presentation, Count };

constexpr int kFramePassCount = static_cast<int>(FramePass::Count);

// "update", "shadow", "mirrored", "main", "ssao", "bloom", "present".
const char* framePassName(FramePass pass);

class PassTimer {
public:
    // Waits for the GPU and starts the clock; the times of the previous frame are cleared.
    void start();
    // Waits for the GPU; the time since the last lap (or start) is added to `pass`.
    void lap(FramePass pass);

    double seconds(FramePass pass) const { return times[static_cast<int>(pass)]; }
    double total() const;

private:
    std::array<double, kFramePassCount> times{};
    std::chrono::steady_clock::time_point last;
};
