#pragma once
// The far field's thinning of the grass: the rule the blade program applies to every blade (it
// receives these constants as uniforms) and the CPU's use of it, drawing of each tile only the
// blades that can pass.
//
// A blade whose root stands at distance d from the eye is kept when its random value s is below
// keptShare(d). That share only falls as d grows, and no blade of a tile stands nearer to the
// eye than the box of the tile's rectangle and the heights the terrain can give a root.
// So once a tile's blades are ordered by s, none at or past the first s >= keptShare(nearest)
// can be drawn from this eye: drawing the leading ones leaves out no blade that would show.
#include "base/math/Math.h"
#include "scene/GrassBlades.h"

#include <cstdint>
#include <vector>

// Up to this share of the far limit every blade is kept; beyond it the share kept falls with the
// square of the distance, down to kMinKept.
constexpr float kFullDensity = 0.1f;
constexpr float kMinKept = 0.08f;
// No blade is drawn beyond this distance from the eye.
constexpr float kBladeMaxDistance = 150.0f;
// No blade is drawn narrower than this many units per unit of distance (a pixel and a half on a
// 720-row screen at 60 degrees).
constexpr float kMinAngularWidth = 0.0022f;

// How far from its root any part of a blade of this height and width can reach: the program
// tests a sphere this large about the root against the view, so a box that holds the spheres of
// all a tile's blades and lies outside the view holds no blade that can be drawn.
float bladeReach(float maxHeight, float maxWidth);

// The share of blades kept at distance d from the eye, for a far limit of maxDist.
float keptShare(float distance, float maxDist);

// Where a tile's blades can stand: its rectangle, their roots between these heights.
struct BladeBox {
    GroundRect rect;
    float lowestRoot = 0.0f;
    float highestRoot = 0.0f;
};

// The box of a tile of the field whose roots stand on this height map (rows along z, bottom row
// first, red read as 0..1 times `scale`): its lowest and highest texels among those the linear
// filter can read anywhere in the tile. A blend of texels never leaves their range, so every
// root lies inside. An empty map gives the whole range 0..scale.
BladeBox tileBladeBox(const GroundRect& tile, const GroundRect& field, const ColourGrid& heightmap, float scale);

// The distance from the eye to the nearest point of the box (0 inside).
float nearestDistance(const BladeBox& box, const vec3& eye);

// How many leading blades of a mesh whose s values ascend can pass the thinning anywhere in the
// box: all of them where there is no thinning (title cards, the shadow view); none when the
// whole box lies beyond the far limit, or below `water` (the program drops every root under it).
uint32_t bladesToDraw(const std::vector<float>& ascendingS, const BladeBox& box, const vec3& eye, float maxDist,
                      bool thinning, float water);
