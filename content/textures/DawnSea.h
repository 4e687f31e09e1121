#pragma once
// The sea below the horizon as the title cards show it: a calm sea at first light seen steeply
// from above, deep blue straight down and warming toward the horizon, with banks of mist
// lying on it and a soft glow of light under the cards' words. It is painted into the sky's
// lower faces (SkyboxTextures.h), so it takes the sun's light and colour as the sky does.
#include <glm/vec3.hpp>

// The sea seen along `direction` (any length, pointing below the horizon), as display colour
// in [0, 1]. `texelAngle` is the angle one texel spans, in radians: detail finer than that
// is left out.
glm::vec3 dawnSeaColour(glm::vec3 direction, float texelAngle);

// The light under the title cards along `direction`: 1 at the centre of the title view, where
// the words stand, falling off softly beyond them; 0 outside the view's half space.
float titleGlow(glm::vec3 direction);
