#pragma once
// Tests that draw with the shipped programs, models and textures register them from the asset
// manifest's rows (the build folder is the test binaries' working folder), and aim cameras.
#include "app/Manifest.h"
#include "base/math/Camera.h"
#include "gl/ModelRegistry.h"
#include "gl/ShaderRegistry.h"
#include "gl/TextureRegistry.h"
#include "tests/support/Capture.h"

#include <cmath>
#include <set>
#include <string>
#include <utility>

// Registers the manifest rows with these names; textures already registered are kept.
inline void registerFromManifest(const std::set<std::string>& textures, const std::set<std::string>& programs,
                                 const std::set<std::string>& models)
{
    for (const TextureRow& r : textureManifest())
        if (textures.count(r.name) && !textureRegistry.textures.count(r.name))
            textureRegistry.add(r.path, r.name, r.type, r.target, r.unit, r.wrap, r.magFilter, r.minFilter, r.mipmaps,
                                r.srgb);
    for (const ShaderRow& r : shaderManifest())
        if (programs.count(r.name))
            shaderRegistry.add(r.basePath, r.name, r.hasGeometry, r.hasTessControl, r.hasTessEvaluation,
                               r.transformFeedback);
    for (const ModelRow& r : modelManifest())
        if (models.count(r.name))
            modelRegistry.add(r.path, r.name, shaderRegistry.get(r.program), r.pointModel);
}

// Every texture, program and model of the manifest, without their loading lines: what the
// film's whole scene needs.
inline void loadShippedAssets()
{
    Capture quiet;
    loadTextures();
    loadShaders();
    loadModels();
}

// Puts the camera's eye at eye looking at `at`, and rebuilds it.
inline void aim(Camera& camera, const vec3& eye, const vec3& at)
{
    const vec3 d = normalize(at - eye);
    camera.pitch = std::asin(d.y);
    camera.yaw = std::atan2(d.x, d.z);
    camera.target = eye + d;
    camera.dirty = true;
    camera.update();
}

// The pixel of a world point in a read-back image of width x height (top row first).
inline std::pair<int, int> projectToPixel(const Camera& camera, const vec3& p, int width, int height)
{
    const vec4 clip = camera.viewProjection * vec4(p, 1.0f);
    const float x = (clip.x / clip.w * 0.5f + 0.5f) * width;
    const float y = (clip.y / clip.w * 0.5f + 0.5f) * height;
    return {int(x), height - 1 - int(y)};
}
