/*
 * Holds one tile's share of the field on the GPU, together with the CPU data that decides how much
 * of it to draw. Construction generates the blades, uploads each mesh that has some and keeps its
 * sorted s values; draw then searches those values for the number of leading blades to send.
 * Visibility flags are set from outside, by Grass::cull.
 */
#include "scene/GrassPatch.h"

#include "gl/ShaderProgram.h"
#include "scene/Ground.h"
#include "scene/GrassThinning.h"

#include <epoxy/gl.h>

GrassPatch::GrassPatch(const GroundRect& r, const GroundRect& field, uint32_t bladeCount,
                       const BladeParameters& blades, const std::vector<ColourGrid>& grids,
                       const ColourGrid& heightmap, ShaderProgram* grassProgram, ShaderProgram* groundProgram)
    : tile(r.x0, r.x1, 0.0f, 0.0f, r.z0, r.z1, field.x0, field.x1, field.z0, field.z1, groundProgram, kGroundAmbient,
           kGroundDiffuse, kGroundSpecular, kGroundHardness, false, false),
      box(r.x0, r.x1, 0.0f, kFieldBoxHeight, r.z0, r.z1), rect(r),
      roots(tileBladeBox(r, field, heightmap, heightScale))
{
    // For blades up to 4.5 high and 0.2 wide the reach is about 4.69, so the box extends that far
    // beyond the tile and beyond the lowest and highest roots.
    const float reach = bladeReach(blades.maxHeight, blades.maxWidth);
    bladeBox = BoundingBox(r.x0 - reach, r.x1 + reach, roots.lowestRoot - reach, roots.highestRoot + reach,
                           r.z0 - reach, r.z1 + reach);
    const BladeMeshes generated = generateBlades(r, field, bladeCount, blades, grids);
    // Must follow the mesh indices (pattern, high, low), which is not the order in which the flags
    // are declared.
    bool* const emptyFlags[3] = {&introMeshEmpty, &highMeshEmpty, &lowMeshEmpty};
    for (size_t m = 0; m < 3; ++m) {
        const BladeMesh& mesh = generated[m];
        // A skipped mesh gets no buffers; its flag makes draw return before touching them.
        if (mesh.empty()) {
            *emptyFlags[m] = true;
            continue;
        }
        ascendingS[m] = mesh.bladeS();
        meshes[m].addVBO(grassProgram->program, "position", mesh.position, GL_STATIC_DRAW);
        meshes[m].addVBO(grassProgram->program, "midPosition", mesh.midPosition, GL_STATIC_DRAW);
        meshes[m].addVBO(grassProgram->program, "uv", mesh.uv, GL_STATIC_DRAW);
    }
}

uint32_t GrassPatch::draw(int level, const BladeBox& standing, const vec3& eye, float maxDist, bool thinning,
                          float water) const
{
    const bool empty[3] = {introMeshEmpty, highMeshEmpty, lowMeshEmpty};
    // The range tests must precede empty[level], which would otherwise be read out of bounds.
    if (!visible || level < 0 || level > 2 || empty[level])
        return 0;
    const uint32_t blades = bladesToDraw(ascendingS[size_t(level)], standing, eye, maxDist, thinning, water);
    // Four vertices make one blade. With thinning, a nearest distance of 30 and a limit of 150,
    // the share is (0.1 * 150 / 30) squared = 0.25, so only blades with s below about 0.25 are
    // sent.
    if (blades > 0)
        meshes[size_t(level)].drawFirst(GL_PATCHES, static_cast<int32_t>(4 * blades));
    return blades;
}

void GrassPatch::drawTile() const
{
    // Does not look at visible; Grass::drawGround tests it before calling.
    tile.vertexArray.draw(GL_PATCHES);
}
