/*
 * Cuts the field into tiles, scatters each tile's blades at random over it and sorts them into
 * three meshes by what the map grids hold at their roots. The random numbers come from one shared
 * sequence, so the blades of a tile depend on how many numbers were drawn before it. Each finished
 * mesh is ordered by s, which bladesToDraw relies on when it picks a leading share by binary
 * search.
 */
#include "scene/GrassBlades.h"

#include "base/Rand.h"

#include <algorithm>
#include <cmath>

std::vector<FieldTile> fieldTiles(const GroundRect& field)
{
    // Rounding up gives a remainder its own narrower tile: a field 50 wide makes three columns,
    // the last 10 wide.
    const auto columns = static_cast<uint32_t>(std::ceil((field.x1 - field.x0) / kTileSize));
    const auto rows = static_cast<uint32_t>(std::ceil((field.z1 - field.z0) / kTileSize));
    std::vector<FieldTile> tiles;
    tiles.reserve(size_t(columns) * rows);
    for (uint32_t i = 0; i < columns; ++i)
        for (uint32_t j = 0; j < rows; ++j) {
            FieldTile tile;
            tile.rect.x0 = field.x0 + kTileSize * float(i);
            tile.rect.x1 = std::min(field.x0 + kTileSize * float(i + 1), field.x1);
            tile.rect.z0 = field.z0 + kTileSize * float(j);
            tile.rect.z1 = std::min(field.z0 + kTileSize * float(j + 1), field.z1);
            // A full 20 x 20 tile gets 8000 candidates, one cut to 10 x 20 gets 4000.
            tile.bladeCount = static_cast<uint32_t>(
                std::floor(kBladesPerSquareUnit * (tile.rect.x1 - tile.rect.x0) * (tile.rect.z1 - tile.rect.z0)));
            tiles.push_back(tile);
        }
    return tiles;
}

vec3 sampleGrid(const ColourGrid& grid, float u, float v)
{
    if (grid.empty() || grid[0].empty())
        return vec3(0.0f);
    const size_t rows = grid.size();
    const size_t columns = grid[0].size();
    const float sy = float(rows - 1) * v;
    const float sx = float(columns - 1) * u;
    // The clamps only guard coordinates that rounding pushed a hair outside [0, 1].
    const auto index = [](float s, size_t count) {
        return std::min(static_cast<size_t>(std::max(s, 0.0f)), count - 1);
    };
    // With 5 columns and u = 0.6, sx is 2.4: columns 2 and 3 are blended with fx = 0.4. At u = 1
    // both indices are the last column, so nothing past the edge is read.
    const size_t i0 = index(std::floor(sy), rows), i1 = index(std::ceil(sy), rows);
    const size_t j0 = index(std::floor(sx), columns), j1 = index(std::ceil(sx), columns);
    const float fx = sx - std::floor(sx);
    const float fy = sy - std::floor(sy);
    const vec3 lower = (1.0f - fx) * grid[i0][j0] + fx * grid[i0][j1];
    const vec3 upper = (1.0f - fx) * grid[i1][j0] + fx * grid[i1][j1];
    return (1.0f - fy) * lower + fy * upper;
}

namespace {

// Reorders the blades (four vertices each) by ascending s; blades with equal s keep their order.
void orderBySeed(BladeMesh& mesh)
{
    // Copied before anything moves, because bladeS() reads midPosition, which is itself permuted
    // below. One order serves all three arrays, so a blade's corners, centre line and uv stay
    // together.
    const std::vector<float> s = mesh.bladeS();
    std::vector<size_t> order(s.size());
    for (size_t k = 0; k < order.size(); ++k)
        order[k] = k;
    std::stable_sort(order.begin(), order.end(), [&](size_t a, size_t b) { return s[a] < s[b]; });
    const auto permute = [&](std::vector<vec4>& vertices) {
        std::vector<vec4> sorted;
        sorted.reserve(vertices.size());
        for (size_t k : order)
            sorted.insert(sorted.end(), vertices.begin() + std::ptrdiff_t(4 * k), vertices.begin() + std::ptrdiff_t(4 * k + 4));
        vertices.swap(sorted);
    };
    permute(mesh.position);
    permute(mesh.midPosition);
    permute(mesh.uv);
}

} // namespace

BladeMeshes generateBlades(const GroundRect& tile, const GroundRect& field, uint32_t count,
                           const BladeParameters& p, const std::vector<ColourGrid>& grids)
{
    static const ColourGrid kNoGrid;
    const ColourGrid& density = grids.empty() ? kNoGrid : grids[0];

    BladeMeshes meshes;
    for (uint32_t n = 0; n < count; ++n) {
        // Each draw has a statement of its own, which fixes the sequence x, z, h, s, w, a, b;
        // swapping two of them changes the whole field.
        const float x = tile.x0 + demoRandUnit() * (tile.x1 - tile.x0);
        const float z = tile.z0 + demoRandUnit() * (tile.z1 - tile.z0);
        const float h = p.minHeight + demoRandUnit() * (p.maxHeight - p.minHeight);

        // Field-wide coordinates: the maps cover the whole field, not one tile.
        const float u = (x - field.x0) / (field.x1 - field.x0);
        const float v = (z - field.z0) / (field.z1 - field.z0);
        const vec3 d = sampleGrid(density, u, v);
        bool inPattern = false;
        // Grid 0 is the density map, so the patterns start at 1. Stopping at the first hit cannot
        // shift the random sequence, since sampling draws no numbers.
        for (size_t g = 1; g < grids.size() && g <= 5 && !inPattern; ++g)
            inPattern = sampleGrid(grids[g], u, v).r > 0.0f;

        const float s = demoRandUnit();
        const float w = p.minWidth + demoRandUnit() * (p.maxWidth - p.minWidth);
        const float a = demoRandUnit();
        const float b = demoRandUnit();
        demoRand();  // the eighth number of every blade is drawn and not used

        // The map's blue shortens the field's blades: 0.5 turns a height of 4 into 2. The pattern
        // mesh keeps the full h.
        const float hb = d.b * h;
        // The tests are independent, so one blade may be copied into several meshes or into none.
        const std::array<bool, 3> joins = {inPattern, d.r > 0.0f, d.g > 0.0f};
        const std::array<float, 3> heights = {h, hb, hb};
        for (size_t m = 0; m < 3; ++m) {
            if (!joins[m])
                continue;
            BladeMesh& mesh = meshes[m];
            const float H = heights[m];
            // All four corners carry the same s in w, so any one of them can identify the blade's
            // place in the order.
            mesh.position.insert(mesh.position.end(), {vec4(x - w / 2.0f, 0.0f, z, s), vec4(x + w / 2.0f, 0.0f, z, s),
                                                       vec4(x + w / 2.0f, H, z, s), vec4(x - w / 2.0f, H, z, s)});
            mesh.midPosition.insert(mesh.midPosition.end(), {vec4(x, 0.0f, z, s), vec4(x, 0.0f, z, s),
                                                             vec4(x, 1.0f, z, s), vec4(x, 1.0f, z, s)});
            mesh.uv.insert(mesh.uv.end(), {vec4(0.0f, 0.0f, a, b), vec4(1.0f, 0.0f, a, b), vec4(1.0f, 1.0f, a, b),
                                           vec4(0.0f, 1.0f, a, b)});
        }
    }
    for (BladeMesh& mesh : meshes)
        orderBySeed(mesh);
    return meshes;
}

std::vector<float> BladeMesh::bladeS() const
{
    std::vector<float> s(bladeCount());
    for (size_t k = 0; k < s.size(); ++k)
        s[k] = midPosition[4 * k].w;
    return s;
}

int grassMeshLevel(bool patternMode, bool reflectionMode, bool shadowMode, int detailLevel)
{
    // Tested first, so that the title cards keep their own blades in the shadow and mirrored views
    // too.
    if (patternMode)
        return IntroMesh;
    if (reflectionMode || shadowMode)
        return LowMesh;
    return detailLevel;
}
