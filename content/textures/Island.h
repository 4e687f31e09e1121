#pragma once
// The island under the grass field, as pure functions of world x and z: the height map, the
// terrain colours and the grass density map are all read off this one description, so the
// sand, the bare earth and the grass always agree with the hills they lie on. The landmarks
// come from the scene's placements; the ground is level at their feet.
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include <vector>

namespace island {

// The grass field the maps cover, in world x and z, and the levels the engine reads them with.
constexpr float FieldMin = -80.0f;
constexpr float FieldMax = 80.0f;
constexpr float HeightScale = 20.0f;  // a height-map byte of 255 stands this high
constexpr float WaterHeight = 1.0f;

struct Landmark {
    glm::vec3 base;     // where the scene stands the object; y is its foot
    float flatRadius;   // level ground out to here
    float blendRadius;  // from here on the hills take over again
    float footRadius;   // the object's own footprint: no grass grows inside it
};

// The nest's pillar, the statue and the tree, in that order.
const std::vector<Landmark>& landmarks();

// Ground height in world units; below WaterHeight toward the field's edges.
float height(glm::vec2 xz);
// How worn the ground is, 0 (lush) to 1 (bare earth): the paths between the landmarks, the
// trodden ground at their feet and a few earth patches. Shore and lake bed are not included.
float bareness(glm::vec2 xz);

// World x, z of texel (column, row) of a size x size map whose row 0 is the picture's bottom
// row: the grass reads its maps so, column 0 at x = FieldMin and row 0 at z = FieldMin, the last
// ones at FieldMax.
glm::vec2 texelToWorld(int column, int row, int size);

// A function of x and z tabulated at the texels of a size x size map (row 0 at z = FieldMin),
// read back bilinearly in between: the maps share one table instead of re-evaluating the noise.
class FieldGrid {
public:
    FieldGrid(int size, float (*function)(glm::vec2));

    int size() const { return n; }
    float texel(int column, int row) const;  // clamped to the map
    float operator()(glm::vec2 xz) const;    // bilinear; clamped at the field's edges

private:
    int n;
    std::vector<float> values;
};

// height() and bareness() tabulated at MapSize, built on first use.
constexpr int MapSize = 512;
const FieldGrid& heightGrid();
const FieldGrid& barenessGrid();

}  // namespace island
