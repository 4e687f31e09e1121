#pragma once
// The engine's plain models: the unit cube, the point-light volume and the spline editor's
// camera marker. Each function is pure and gives the same mesh on every call.
#include "content/models/Mesh.h"

// From -1 to 1 on every axis; each face shows the whole texture.
Mesh makeCubeModel();

// Radius 1, 16 bands by 24 slices. The engine draws it with front faces culled to shade a
// point light's volume, so it must be closed and wound outward like every other model.
Mesh makeSphereModel();

// A film camera about one unit across, looking along -z: a body showing the marker texture
// ("textures/misc/cameracube.png") on every face, a lens with a hood in front and two reels on
// top whose faces show the reels of the pictured camera.
Mesh makeCameraCubeModel();
