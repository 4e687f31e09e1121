#pragma once
// The eight paths the bird flocks fly, built from the scene's places (content/splines/FilmPlaces.h) so
// they can be regenerated after the scene moves. The flocks read each point's position and
// scale x (the width of the flock's corridor there).
#include "content/splines/SplinePaths.h"

#include <string>
#include <vector>

// The eight flock paths, in the order the scene creates their splines.
std::vector<SplinePath> birdSplines();

// Writes splines/<name>.spl for each of the eight under resourceDir; false when a file could
// not be written.
bool writeBirdSplines(const std::string& resourceDir);
