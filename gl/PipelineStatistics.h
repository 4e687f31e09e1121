#pragma once
// The work the GL's stages did between a begin and an end, counted by the driver: one
// pipeline statistics query per counter (GL_ARB_pipeline_statistics_query). Hardware-neutral
// where times are not: a fragment shaded is one on any GPU. Used by the benchmark's pass timer.
#include <array>
#include <cstdint>

enum class PipelineCounter {
    VerticesSubmitted,
    PrimitivesSubmitted,
    VertexShaderInvocations,
    TessControlPatches,
    TessEvaluationInvocations,
    GeometryShaderInvocations,
    GeometryShaderPrimitives,
    ClippingInputPrimitives,
    ClippingOutputPrimitives,
    FragmentShaderInvocations,
    Count
};

constexpr int kPipelineCounterCount = static_cast<int>(PipelineCounter::Count);

// "vertices", "primitives", "vs", "tcs_patches", "tes", "gs", "gs_primitives", "clip_in",
// "clip_out", "fs": short enough for a CSV header.
const char* pipelineCounterName(PipelineCounter counter);

struct PipelineCounts {
    std::array<uint64_t, kPipelineCounterCount> values{};

    uint64_t operator[](PipelineCounter c) const { return values[static_cast<int>(c)]; }
    uint64_t& operator[](PipelineCounter c) { return values[static_cast<int>(c)]; }
    PipelineCounts& operator+=(const PipelineCounts& other);
};

class PipelineStatistics {
public:
    // Whether the driver offers the queries; the constructor wants them.
    static bool supported();

    // One query object per counter; needs the context.
    PipelineStatistics();
    ~PipelineStatistics();
    PipelineStatistics(const PipelineStatistics&) = delete;
    PipelineStatistics& operator=(const PipelineStatistics&) = delete;
    PipelineStatistics(PipelineStatistics&& other) noexcept;
    PipelineStatistics& operator=(PipelineStatistics&& other) noexcept;

    // Starts every counter; no other set may be counting meanwhile (one query per target).
    void begin();
    void end();
    bool active() const { return counting; }
    // The counts between the last begin and end; waits for the GPU if it has not caught up.
    PipelineCounts read() const;

private:
    void release();

    std::array<uint32_t, kPipelineCounterCount> queries{};
    bool counting = false;
};
