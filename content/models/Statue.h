#pragma once
// The marble statue on the island: three robed figures standing back to back on a round,
// moulded plinth, each raising one hand outward with a fire dish in it, and its four marble
// textures, from clean to charred, which the timeline switches as the fire takes hold.
// Model space has y up and the ground at y = 0; the scene scales the model by 7.5.
#include "base/ImageWriter.h"
#include "content/models/Mesh.h"

#include <glm/vec3.hpp>

#include <array>

// The three raised hands (the fires' places), in model space, in the scene's order.
std::array<glm::vec3, 3> statueFirePoints();

// Plinth and figures as one mesh (under 40 000 triangles). Every part shares one texture
// layout: v is the height (v = y / 1.7), u runs around each part, so the textures can scorch
// the statue from the top, where the fires burn, downward.
Mesh makeStatueModel();

// The four stages of the statue's texture, each 512 x 512 RGB and tileable across (along u):
// 0 is clean cream marble with grey veins; 1 smoked from the top down, the plinth still clean;
// 2 sooted all over, darkest at the top; 3 blackened and crazed, with embers glowing in the
// cracks. Marble and char are the same in all, and each stage darkens the one before by about
// half, so the switches between them read as the fire spreading, not as a jump to black.
std::array<Image, 4> makeStatueTextures();
