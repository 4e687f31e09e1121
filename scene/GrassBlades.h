#pragma once
// The pure part of the grass field: cutting the field into tiles, sampling the map grids,
// generating one tile's blades into the three blade meshes, and choosing the mesh a pass
// draws. No GL here: GrassPatch uploads what these build, and tests call them directly.
#include "base/math/Math.h"
#include "gl/ColourGrid.h"

#include <array>
#include <cstdint>
#include <string>
#include <vector>

// A rectangle of the ground plane, in world units: x from x0 to x1, z from z0 to z1.
struct GroundRect {
    float x0 = 0.0f, x1 = 0.0f;
    float z0 = 0.0f, z1 = 0.0f;
};

// The field is cut into square tiles of this side.
constexpr float kTileSize = 20.0f;
// Blade candidates per square unit of a tile.
constexpr float kBladesPerSquareUnit = 20.0f;

struct FieldTile {
    GroundRect rect;
    uint32_t bladeCount = 0;
};

// Column by column: x in the outer loop, z in the inner one; the last column and row are cut
// at the field's edge and get proportionally fewer blades.
std::vector<FieldTile> fieldTiles(const GroundRect& field);

// Bilinear sample at u, v in [0, 1]: u runs across the columns (world x), v across the rows
// (world z, row 0 the picture's bottom row). An empty grid (an unreadable map) reads black.
vec3 sampleGrid(const ColourGrid& grid, float u, float v);

struct BladeParameters {
    float minHeight = 3.0f;
    float maxHeight = 4.5f;
    float minWidth = 0.09f;
    float maxWidth = 0.2f;
};

// Four vertices per blade (foot left, foot right, tip right, tip left), no index buffer; the
// blades in the order of their random s, so that a pass can draw a leading share of them.
struct BladeMesh {
    std::vector<vec4> position;     // corner x, 0 or the blade height, z; w = random s
    std::vector<vec4> midPosition;  // centre x, 0 at the foot and 1 at the tip, centre z; w = s
    std::vector<vec4> uv;           // across, along; z, w = random a, b

    bool empty() const { return position.empty(); }
    size_t bladeCount() const { return position.size() / 4; }
    // Every blade's s, in the mesh's order.
    std::vector<float> bladeS() const;
};

// 0: the blades inside any title pattern, at full height; 1: where the density map's red is
// positive; 2: where its green is positive (also the mirrored and shadow views' mesh).
enum BladeMeshIndex { IntroMesh = 0, HighMesh = 1, LowMesh = 2 };
using BladeMeshes = std::array<BladeMesh, 3>;

// The blades of one tile. grids[0] is the density map, grids[1..5] the five title patterns.
// Every blade draws exactly eight numbers from demoRand(), in the designed order, whichever
// meshes (if any) it joins; each mesh then orders its blades by s (ties in the drawing order).
BladeMeshes generateBlades(const GroundRect& tile, const GroundRect& field, uint32_t count,
                           const BladeParameters& parameters, const std::vector<ColourGrid>& grids);

// The mesh a grass pass draws: 0 while the title cards show, 2 in the mirrored and shadow
// views, otherwise the detail level (0 all, 1 high, 2 low).
int grassMeshLevel(bool patternMode, bool reflectionMode, bool shadowMode, int detailLevel);
