#pragma once
// Where things stand in the film's world, as the scene assembly places them, and the few
// places the choreography adds to them. The bird paths and the camera flights are both drawn
// from these, so the camera looks where the birds fly.
#include <glm/vec3.hpp>

namespace film {

constexpr float WaterHeight = 1.0f;

// The nest on its pillar: the pillar's foot, the bowl the birds leave from, the blue fires.
inline const glm::vec3 NestPillar(14.4937f, 2.1922f, -38.6797f);
inline const glm::vec3 NestBowl(14.2f, 25.0f, -38.9f);
inline const glm::vec3 NestFires[4] = {
    {13.89f, 25.93f, -39.25f}, {13.16f, 21.83f, -37.84f}, {18.47f, 19.38f, -39.72f}, {11.13f, 17.68f, -38.75f}};

// The statue: its foot (the fire group turns about the vertical through it) and the fires in
// the three raised hands; the burning flocks close their hulls round HullCentre.
inline const glm::vec3 Statue(-45.0f, 5.6f, 26.0f);
inline const glm::vec3 StatueFires[3] = {{-48.6985f, 17.5f, 26.133f}, {-43.078f, 17.5f, 22.7379f}, {-43.054f, 17.5f, 29.2158f}};
inline const glm::vec3 HullCentre(-45.0f, 20.0f, 26.0f);
constexpr float StatueTop = 18.4f;

inline const glm::vec3 Tree(32.9469f, 2.6341f, 43.0515f);
constexpr float TreeTop = 17.0f;

// The title cards' view, where the intro flight starts: its camera target, yaw and pitch.
inline const glm::vec3 TitleTarget(0.0f, 114.0f, -85.15f);
constexpr float TitleYaw = 0.0f;
constexpr float TitlePitch = -1.033f;

// Off the north-eastern shore: the burning birds go under here at night, and the dawn flock
// breaks the surface at the same place and climbs round RisingAxis.
inline const glm::vec3 LakeLanding(64.0f, 0.0f, -74.0f);
inline const glm::vec3 RisingAxis(74.0f, 0.0f, -84.0f);

// The "matrix" flock hangs as a globe of birds over the middle of the field.
inline const glm::vec3 GlobeCentre(-5.0f, 46.0f, 5.0f);
constexpr float GlobeRadius = 30.0f;

} // namespace film
