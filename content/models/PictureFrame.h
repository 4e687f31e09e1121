#pragma once
// The picture room's gold frame (models/Frame.dae): a carved moulding of mitred sides around the
// canvas, with a row of beads along the sight edge, twisted gadroons on the main round and
// a rosette on each corner. The room draws the model turned 90 degrees about z and scaled by
// (0.005, 0.00675, 0.005); the model is built in world units and carried back through the
// inverse of that placement, so that on the wall it frames the canvas exactly.
#include "content/models/Mesh.h"

#include <glm/mat4x4.hpp>

#include <string>

// The canvas the frame surrounds, in world units on the wall (z = 0 is the wall).
constexpr float CanvasLeft = -5.0f;
constexpr float CanvasRight = 5.0f;
constexpr float CanvasBottom = -2.74f;
constexpr float CanvasTop = 2.68f;
constexpr float CanvasDepth = 0.6f;
// How far the moulding reaches out from the canvas's edge.
constexpr float MouldingWidth = 1.45f;

// The room's model matrix for the frame: rotation (90, 0, 0) turns about z, then the scale.
glm::mat4 pictureFramePlacement();

// The frame where it hangs, in world units: its opening is exactly the canvas, it stands on the
// wall at z = 0 and its carving rises to about z = 1.1.
Mesh makePictureFrameWorld();

// makePictureFrameWorld carried into model space by the inverse placement.
Mesh makePictureFrameModel();

// Writes models/Frame.dae under resourceDir; false when it could not be written.
bool writePictureFrame(const std::string& resourceDir);
