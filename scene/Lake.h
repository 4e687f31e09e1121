#pragma once
// The lake: one horizontal quad at the water level, 1600 units square, drawn with "WaterShader"
// in the main view's geometry pass. It shows the mirrored view's lit image, rippled by its bump
// map that repeats every 100 units. The scene assembly calls makeLake and registers the result.
#include <memory>

class Quad;

std::unique_ptr<Quad> makeLake();
