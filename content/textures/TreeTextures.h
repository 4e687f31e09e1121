#pragma once
// The swaying tree's pictures, under textures/tree/: a tileable bark with the normal map made
// from the same relief, and the leaf clusters that the crown's cards show. The engine uploads
// all three as sRGB and its tree program turns the samples back into these stored values.
#include "base/ImageWriter.h"

constexpr int TreeBarkSize = 512;
constexpr int TreeLeafSize = 512;
// The leaf picture is an atlas of LeafAtlasCells x LeafAtlasCells clusters.
constexpr int LeafAtlasCells = 2;

// Bark relief in [0, 1] (0 in the deepest furrows), tileable both ways; u across the picture,
// v up it. Furrows run along v, so on a branch they follow the wood.
float treeBarkHeight(float u, float v);

// TreeBarkSize square RGB: grey-brown plates between dark furrows, with patches of lichen.
Image makeTreeBarkTexture();

// TreeBarkSize square RGB tangent-space normals of the same relief: x toward +u, y toward +v
// (up the picture), z out of the surface; each component stored as (n + 1) / 2.
Image makeTreeBarkNormalTexture();

// TreeLeafSize square RGBA atlas: in each cell a twig enters at the bottom centre and carries
// several leaves; transparent around them, with the leaves' colour kept under the clear
// texels so that smaller mip levels do not darken toward the edges. Cell (column, row) with
// row 0 at the bottom of the picture (v from 0): 0 and 1 mid greens, 2 sunny yellow-green,
// 3 deep shade green.
Image makeTreeLeafTexture();
