#pragma once
// The light pass of one view, in its steps: the G-buffer's accumulation target made ready,
// the sun, the point lights, and the state the rest of the frame expects put back.
#include <vector>

class Camera;
class GBuffer;
class Light;
class ShadowMap;

// Blending back on (the geometry pass turned it off) and the window unbound, then "total" of
// the G-buffer cleared for additive light with depth test and depth writes off.
void beginLightPasses(GBuffer& gBuffer);

// The sun (the first light): its program made current, with the shadow map bound while
// shadows are on and a map exists; drawn if it is enabled. The shadow camera is the one the
// map was drawn from, or none.
void drawSunLight(Light& sun, const Camera* camera, GBuffer* gBuffer, ShadowMap* shadowMap, const Camera* shadowCamera);

// The point lights: every enabled light after the first, as spheres with their front faces
// culled, so that a light reaches the pixels inside its volume even with the camera in it.
// The program, culling and vertex array go back after the last light; the timeline switches
// the point lights together, so set-up and restore come in pairs.
void drawPointLights(const std::vector<Light*>& lights, const Camera* camera, GBuffer* gBuffer,
                     const Camera* shadowCamera);

// What the frame expects after a view's light and transparent passes: the usual blend
// function, depth writes and depth test on, the window bound for drawing and reading.
void endLightPasses();
