/*
 * Turns the height bytes of a picture into one unit normal per texel, from the differences between
 * its neighbours.
 */
#include "gl/HeightmapNormals.h"

#include "base/math/Math.h"

std::vector<float> heightmapNormals(const uint8_t* pixels, uint32_t width, uint32_t height, int channels)
{
    std::vector<vec3> points(size_t(width) * height);
    const auto at = [&](uint32_t i, uint32_t j) -> vec3& { return points[size_t(i) * width + j]; };
    for (uint32_t i = 0; i < height; ++i)
        for (uint32_t j = 0; j < width; ++j)
            at(i, j) = vec3(float(j) / float(width), pixels[(size_t(i) * width + j) * channels] / 255.0f,
                            float(i) / float(height));

    std::vector<float> normals;
    normals.reserve(points.size() * 3);
    for (uint32_t i = 0; i < height; ++i)
        for (uint32_t j = 0; j < width; ++j) {
            vec3 normal(0.0f, 1.0f, 0.0f);
            // Border texels lack a neighbour on one side; a map under 3 texels wide or high is all
            // border.
            if (i != 0 && j != 0 && i != height - 1 && j != width - 1) {
                // a runs towards +z and b towards +x, so their cross product points up: flat
                // ground gives (0, 0, 1) x (1, 0, 0) = (0, 1, 0).
                const vec3 a = normalize(at(i + 1, j) - at(i - 1, j));
                const vec3 b = normalize(at(i, j + 1) - at(i, j - 1));
                normal = normalize(cross(a, b));
            }
            normals.insert(normals.end(), {normal.x, normal.y, normal.z});
        }
    return normals;
}
