#pragma once
// The light pass of one view over a G-buffer whose geometry is drawn, with the frame's own
// steps: the sun, then the point light when there is one.
#include "base/math/Camera.h"
#include "gl/GBuffer.h"
#include "render/LightPasses.h"
#include "scene/DirectionalLight.h"
#include "scene/PointLight.h"

#include <vector>

// The shadow map is bound when shadows are on and a map is given, with the sun camera it was
// drawn from.
inline void lightWithSun(GBuffer& gBuffer, DirectionalLight& sun, const Camera& camera,
                         const Camera* sunCamera = nullptr, ShadowMap* shadowMap = nullptr,
                         PointLight* pointLight = nullptr)
{
    std::vector<Light*> lights{&sun};
    if (pointLight)
        lights.push_back(pointLight);
    const Camera* shadowCamera = shadowMap ? sunCamera : nullptr;
    beginLightPasses(gBuffer);
    drawSunLight(sun, &camera, &gBuffer, shadowMap, shadowCamera);
    drawPointLights(lights, &camera, &gBuffer, shadowCamera);
    endLightPasses();
}
