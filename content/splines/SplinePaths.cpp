/*
 * Samples a path as a blend of its control points and saves paths as text. Sampling builds its
 * knots afresh on each call and takes one weight per control point from a recursive basis; saving
 * formats a path's points in memory first, then writes one file per path. No state is kept between
 * calls.
 */
#include "content/splines/SplinePaths.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <iostream>
#include <locale>
#include <sstream>

namespace {

// Cox-de Boor, as the engine evaluates it: a zero-width knot span contributes nothing.
float basis(const std::vector<float>& knots, size_t i, int k, float t)
{
    // Half-open spans give each t below 1 exactly one owner, but leave t = 1 with none.
    if (k == 1)
        return knots[i] <= t && t < knots[i + 1] ? 1.0f : 0.0f;
    const float da = knots[i + size_t(k) - 1] - knots[i];
    const float db = knots[i + size_t(k)] - knots[i + 1];
    const float a = da != 0.0f ? (t - knots[i]) / da : 0.0f;
    const float b = db != 0.0f ? (knots[i + size_t(k)] - t) / db : 0.0f;
    return a * basis(knots, i, k - 1, t) + b * basis(knots, i + 1, k - 1, t);
}

} // namespace

SplineRecord SplinePath::at(float u) const
{
    std::vector<const SplineRecord*> control;
    // A count of 3 enters a point three times, pulling the curve onto it; a count of 0 drops it.
    for (const SplineRecord& p : points)
        for (int c = 0; c < p.count; ++c)
            control.push_back(&p);
    SplineRecord sum;
    // The record's default scale of 1 would otherwise be added to the blend.
    sum.scale = glm::vec3(0.0f);
    if (control.empty())
        return sum;
    // At t = 1 every weight would be zero, so the end is returned directly.
    if (u >= 1.0f)
        return *control.back();
    const size_t n = control.size();
    std::vector<float> knots(n + 4);
    // Five control points give 0, 0, 0, 0, 0.5, 1, 1, 1, 1.
    for (size_t r = 0; r < n + 4; ++r)
        knots[r] = r < 4 ? 0.0f : r < n ? float(r - 3) / float(n - 3) : 1.0f;
    const float t = std::max(u, 0.0f);
    for (size_t j = 0; j < n; ++j) {
        const float w = basis(knots, j, 4, t);
        sum.position += w * control[j]->position;
        sum.rotation += w * control[j]->rotation;
        sum.scale += w * control[j]->scale;
    }
    return sum;
}

std::string splineFileText(const std::vector<SplineRecord>& points)
{
    std::ostringstream out;
    // A global locale with decimal commas or digit grouping would otherwise change the numbers.
    out.imbue(std::locale::classic());
    for (const SplineRecord& p : points) {
        for (const glm::vec3& v : {p.position, p.rotation, p.scale})
            out << v.x << ' ' << v.y << ' ' << v.z << ' ';
        out << p.count << '\n';
    }
    return out.str();
}

bool writeSplinePaths(const std::string& resourceDir, const std::vector<SplinePath>& paths)
{
    const std::string folder = resourceDir + "/splines/";
    std::error_code error;
    std::filesystem::create_directories(folder, error);
    bool ok = true;
    for (const SplinePath& path : paths) {
        const std::string file = folder + path.name + ".spl";
        std::ofstream out(file, std::ios::binary);
        out << splineFileText(path.points);
        // A failed open also lands here, including when the folder could not be created; the
        // remaining paths are still tried.
        if (!out) {
            std::cerr << "writeSplinePaths(): can't write " << file << std::endl;
            ok = false;
        }
    }
    return ok;
}
