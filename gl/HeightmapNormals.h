#pragma once
// Surface normals of a height map, for the terrain's normal texture. Pure: the texture loader
// calls it on a decoded heightmap PNG.
#include <cstdint>
#include <vector>

// pixels: width x height texels of `channels` bytes, row 0 first; the first byte of each texel
// is its height in [0, 255]. The map spans x = 0 ... 1 across columns and z = 0 ... 1 across
// rows, heights y = byte / 255. Returns 3 x width x height floats (x, y, z per texel, row-major);
// border texels get (0, 1, 0).
std::vector<float> heightmapNormals(const uint8_t* pixels, uint32_t width, uint32_t height, int channels);
