/*
 * Counts pipeline work with one GL query object per counter, all started and stopped together. A
 * measurement runs begin, end, then read; asserts guard that order through the counting flag. The
 * query names, the targets and the counts share one index, the counter's enum value. An object
 * owns its query names, and a move hands them on together with the counting state.
 */
#include "gl/PipelineStatistics.h"

#include <epoxy/gl.h>

#include <cassert>

namespace {

// In the order of PipelineCounter.
constexpr GLenum kTargets[kPipelineCounterCount] = {
    GL_VERTICES_SUBMITTED_ARB,
    GL_PRIMITIVES_SUBMITTED_ARB,
    GL_VERTEX_SHADER_INVOCATIONS_ARB,
    GL_TESS_CONTROL_SHADER_PATCHES_ARB,
    GL_TESS_EVALUATION_SHADER_INVOCATIONS_ARB,
    GL_GEOMETRY_SHADER_INVOCATIONS,
    GL_GEOMETRY_SHADER_PRIMITIVES_EMITTED_ARB,
    GL_CLIPPING_INPUT_PRIMITIVES_ARB,
    GL_CLIPPING_OUTPUT_PRIMITIVES_ARB,
    GL_FRAGMENT_SHADER_INVOCATIONS_ARB,
};

} // namespace

const char* pipelineCounterName(PipelineCounter counter)
{
    static const char* const names[kPipelineCounterCount] = {
        "vertices", "primitives", "vs", "tcs_patches", "tes", "gs", "gs_primitives", "clip_in", "clip_out", "fs"};
    const int index = static_cast<int>(counter);
    // Count and values outside the enum's range give "?" instead of reading past the table.
    return index >= 0 && index < kPipelineCounterCount ? names[index] : "?";
}

PipelineCounts& PipelineCounts::operator+=(const PipelineCounts& other)
{
    for (int i = 0; i < kPipelineCounterCount; ++i)
        values[i] += other.values[i];
    return *this;
}

bool PipelineStatistics::supported()
{
    return epoxy_has_gl_extension("GL_ARB_pipeline_statistics_query");
}

PipelineStatistics::PipelineStatistics()
{
    assert(supported() && "PipelineStatistics(): the driver has no pipeline statistics queries");
    glGenQueries(kPipelineCounterCount, queries.data());
}

PipelineStatistics::~PipelineStatistics()
{
    release();
}

PipelineStatistics::PipelineStatistics(PipelineStatistics&& other) noexcept
    : queries(other.queries), counting(other.counting)
{
    // A zero first name marks the source as empty, so its release() deletes nothing; without this
    // both objects would delete the same queries.
    other.queries.fill(0);
    other.counting = false;
}

PipelineStatistics& PipelineStatistics::operator=(PipelineStatistics&& other) noexcept
{
    if (this != &other) {
        // Frees this object's own queries before their names are overwritten and lost.
        release();
        queries = other.queries;
        counting = other.counting;
        other.queries.fill(0);
        other.counting = false;
    }
    return *this;
}

void PipelineStatistics::release()
{
    // Moved out: nothing to delete.
    if (queries[0] == 0)
        return;
    // Ends a running count first, so that its targets are free for another set to begin.
    if (counting)
        end();
    glDeleteQueries(kPipelineCounterCount, queries.data());
    queries.fill(0);
}

void PipelineStatistics::begin()
{
    assert(!counting && "PipelineStatistics::begin(): already counting");
    for (int i = 0; i < kPipelineCounterCount; ++i)
        glBeginQuery(kTargets[i], queries[i]);
    counting = true;
}

void PipelineStatistics::end()
{
    assert(counting && "PipelineStatistics::end(): not counting");
    for (int i = 0; i < kPipelineCounterCount; ++i)
        glEndQuery(kTargets[i]);
    counting = false;
}

// Fetches the counters one by one; GL_QUERY_RESULT blocks until that query's result is available,
// so reading right after end() can stall the CPU. The results stay in the queries until the next
// begin(), so a second read gives the same counts.
PipelineCounts PipelineStatistics::read() const
{
    assert(!counting && "PipelineStatistics::read(): still counting");
    PipelineCounts counts;
    for (int i = 0; i < kPipelineCounterCount; ++i) {
        GLuint64 value = 0;
        glGetQueryObjectui64v(queries[i], GL_QUERY_RESULT, &value);
        counts.values[i] = value;
    }
    return counts;
}
