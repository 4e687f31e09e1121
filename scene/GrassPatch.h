#pragma once
// One 20 x 20 tile of the grass field: its terrain tile, its box for the frustum test and its
// three blade meshes (title patterns, high detail, low detail). Built and owned by Grass, which
// draws the tiles in the terrain pass and one blade mesh per tile in the grass pass.
#include "gl/VAO.h"
#include "scene/BoundingBox.h"
#include "scene/GrassBlades.h"
#include "scene/GrassThinning.h"
#include "scene/Quad.h"

#include <array>
#include <vector>

class ShaderProgram;

class GrassPatch {
public:
    // Generates the tile's blades (drawing from the shared random source) and uploads the
    // meshes that received any; the tile is built with the ground program's attributes.
    GrassPatch(const GroundRect& tileRect, const GroundRect& field, uint32_t bladeCount,
               const BladeParameters& blades, const std::vector<ColourGrid>& grids, const ColourGrid& heightmap,
               ShaderProgram* grassProgram, ShaderProgram* groundProgram);
    GrassPatch(const GrassPatch&) = delete;
    GrassPatch& operator=(const GrassPatch&) = delete;

    // "GrassShader" is current with 4 vertices per patch: draws the blades of mesh `level` (0,
    // 1, 2) that can pass the far field's thinning from this eye and stand above `water`, their
    // roots in `box`, unless the patch failed its last frustum test or that mesh is empty.
    // Returns the blades sent.
    uint32_t draw(int level, const BladeBox& box, const vec3& eye, float maxDist, bool thinning, float water) const;
    // "GroundShader" is current with 3 vertices per patch: draws the terrain tile.
    void drawTile() const;

    bool visible = true;
    bool introMeshEmpty = false;
    bool lowMeshEmpty = false;
    bool highMeshEmpty = false;
    std::array<VAO, 3> meshes;
    std::array<std::vector<float>, 3> ascendingS;  // each mesh's blades' s, in buffer order
    Quad tile;
    BoundingBox box;
    GroundRect rect;
    BladeBox roots;  // where the field's blades stand, from the height map
    // Holds every part of the field's blades; with the view's last test of it.
    BoundingBox bladeBox;
    bool bladesInView = true;
};
