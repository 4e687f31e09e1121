#pragma once
// The afternoon sky the skybox shows, under textures/skyboxgood/: one continuous function of
// direction (y up) painted into the six cube-map faces, so the faces meet without seams.
// Below the horizon the lake runs on a little way; steeper down lies the title cards' sea at
// first light (DawnSea.h).
#include "base/ImageWriter.h"
#include "content/textures/CubeFace.h"

#include <glm/vec3.hpp>

#include <array>
#include <string>

// Toward the sun: the light travels along normalize(0.4, -0.7, -0.5).
glm::vec3 sunDirection();

// The sky seen along `direction` (any length), as display colour in [0, 1]. `texelAngle` is the
// angle one texel spans, in radians: edges are smoothed and noise detail is limited to it.
glm::vec3 skyColour(glm::vec3 direction, float texelAngle);

// One size x size RGB face, row 0 at t = 0 (the first row of the face's file).
Image makeSkyboxFace(CubeFace face, int size);

// The six faces unfolded into a 4 x 3 cross of panels, each panelSize square, for looking at:
// -X, -Z, +X, +Z across the middle as seen from inside (turning right), +Y above and -Y below
// -Z; the corners stay black. Each pixel shows the face texel OpenGL would sample there.
Image makeSkyboxCross(const std::array<Image, CubeFaceCount>& faces, int panelSize);

// Writes xpos.tga ... zneg.tga under resourceDir/textures/skyboxgood/; false when a file
// could not be written.
bool writeSkyboxTextures(const std::string& resourceDir);
