#pragma once
// The pictures of the final room: the brick wall with its matching normal map, and the gold of
// the picture frame. writeRoomTextures writes them under textures/room/.
#include "base/ImageWriter.h"

#include <string>

// The brick picture holds this many bricks across and courses up, in running bond; the wall
// program repeats it 8 times over the 100-unit wall, so a brick is about 1.56 x 0.52 units.
constexpr int BrickColumns = 8;
constexpr int BrickCourses = 24;

// size x size RGB, tileable: warm red and brown bricks of varied firing in pale lime mortar.
Image makeBrickTexture(int size = 1024);

// size x size RGB, tileable, the same layout as makeBrickTexture: a tangent-space normal map
// (x right, y up the picture, z out of the wall, each stored as 0.5 + 0.5 * n) of bricks with
// worn, chipped edges standing out of recessed, sandy mortar joints.
Image makeBrickNormalMap(int size = 1024);

// size x size RGB, for the frame's moulding: u (across the picture) runs along the moulding and
// tiles; v (up the picture, the loader turns the rows) is how sheltered the spot is, from
// burnished gold rubbed through to the red bole on the ridges (v = 0) to the dark patina of
// the deepest hollows (v = 1).
Image makeGoldTexture(int size = 512);

// Writes textures/room/Brick.png, BrickNormal.png and goldTexture.png under resourceDir; false
// when a file could not be written.
bool writeRoomTextures(const std::string& resourceDir);
