#pragma once
// What billboard tests share: the "BillBoardShader" program and the "billboard" point model
// registered from the manifest rows (so the shipped GLSL from the build's "shaders/" is what
// runs), small float textures made from texel colours, and a camera aimed like the scene's.
#include "app/Manifest.h"
#include "base/math/Camera.h"
#include "gl/ModelRegistry.h"
#include "gl/ShaderRegistry.h"
#include "gl/Texture.h"
#include "tests/support/Capture.h"
#include "tests/support/MatrixTextureSet.h"

#include <epoxy/gl.h>

#include <memory>
#include <string>
#include <vector>

// Registers what a BillBoard needs to be built and drawn; names already there are kept.
inline ShaderProgram* registerBillBoardResources()
{
    registerMatrixTextures();
    const Capture quiet;
    if (shaderRegistry.programs.count("BillBoardShader") == 0)
        for (const ShaderRow& r : shaderManifest())
            if (r.name == "BillBoardShader")
                shaderRegistry.add(r.basePath, r.name, r.hasGeometry, r.hasTessControl, r.hasTessEvaluation,
                                   r.transformFeedback);
    if (modelRegistry.models.count("billboard") == 0)
        for (const ModelRow& r : modelManifest())
            if (r.name == "billboard")
                modelRegistry.add(r.path, r.name, shaderRegistry.get(r.program), r.pointModel);
    return shaderRegistry.get("BillBoardShader");
}

// A width x height RGBA texture, texels given bottom row first, sampled without filtering.
inline std::unique_ptr<Texture> texelTexture(const std::vector<vec4>& texels, uint32_t width, uint32_t height,
                                             int unit = 0, const std::string& name = "BillBoardTestTexture")
{
    auto texture = std::make_unique<Texture>(&texels[0].x, width, height, unit, GL_TEXTURE_2D, "diffuse", name,
                                             GL_RGBA32F, GL_RGBA, GL_CLAMP_TO_EDGE, GL_NEAREST, GL_NEAREST, false);
    glActiveTexture(GL_TEXTURE0);
    return texture;
}

// A fixed camera at eye looking at a point, level (no roll), as the scene's cameras look.
inline void aimCamera(Camera& camera, const vec3& eye, const vec3& at)
{
    camera.setView(lookAt(eye, at, vec3(0.0f, 1.0f, 0.0f)));
    camera.eye = eye;
}
