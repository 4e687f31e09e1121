#pragma once
// The bird's nest on the island: a twisted, gnarled pillar carrying a great bowl of woven, bent
// twigs, crowned by a ring of rising twigs round a twisted sheaf in the middle, and the bark
// texture that runs along every twig. Model space has y up and the ground at y = 0; the scene
// scales the model by 4.5.
#include "base/ImageWriter.h"
#include "content/models/Mesh.h"

#include <glm/vec3.hpp>

#include <array>

// Where the four blue fires burn, in model space, in the scene's order: on top of the sheaf,
// on the bed inside the bowl, and in two baskets on branches of the pillar, one beside the
// outer wall and one under the lower edge of the bowl. Each is the centre of its billboard.
std::array<glm::vec3, 4> birdsNestFirePoints();

// Pillar, bowl and crown as one mesh (under 60 000 triangles). Along each twig u runs
// once around and v along its length, so the texture's vertical fibres follow the wood.
Mesh makeBirdsNestModel();

// 512 x 512 RGB bark, tileable both ways: grey-brown fibres and dark furrows running up the
// picture (along v), with a few knots.
Image makeBirdsNestTexture();
