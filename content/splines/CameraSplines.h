#pragma once
// The seven camera flights of episodes 11 to 17, one spline each. The timeline samples a flight
// with the episode's factor (0 to 1) and puts the camera's target on the position (the eye is one
// unit behind it), its yaw on rotation y + 180 degrees and its pitch on rotation z. The flights
// are drawn from the scene's places and the birds' paths, so each shot follows its flock.
#include "content/splines/SplinePaths.h"

#include <string>
#include <vector>

// Intro, BirdsNestOut, BirdsGotFire, BirdsIntoLake, BirdsOutOfLake, WhatIsTheMatrix and
// MatrixReloaded, each named "Spline_Camera_" + that, in the order of episodes 11 to 17.
std::vector<SplinePath> cameraSplines();

// Writes splines/<name>.spl for each of the seven under resourceDir; false when a file could
// not be written.
bool writeCameraSplines(const std::string& resourceDir);
