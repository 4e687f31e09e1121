/*
 * Evaluates automation curves by binary search and linear interpolation, and puts the notes in the
 * start order that the renderer asserts.
 */
#include "content/music/Score.h"

#include <algorithm>

namespace music {

float Automation::at(double time) const
{
    // The constructor adds a point, so front() and back() exist.
    if (time <= points.front().first)
        return points.front().second;
    if (time >= points.back().first)
        return points.back().second;
    // The first point strictly after `time`; steps resolve to the later value.
    const auto after = std::upper_bound(points.begin(), points.end(), time,
                                        [](double t, const std::pair<double, float>& p) { return t < p.first; });
    // Valid because the returns above leave only times strictly inside the curve. Between (2 s, 0)
    // and (4 s, 1), time 3 gives 0.5.
    const auto before = after - 1;
    const double span = after->first - before->first;
    if (span <= 0.0)
        return after->second;
    const float f = float((time - before->first) / span);
    return before->second + f * (after->second - before->second);
}

void Score::sort()
{
    // Notes with equal starts keep the order they were added in.
    std::stable_sort(notes.begin(), notes.end(), [](const Note& a, const Note& b) { return a.start < b.start; });
}

} // namespace music
