#pragma once
// The render target of the sun's view: a 4096 x 4096 framebuffer with a colour texture (a grey
// preview of the depths, shown by display mode 6) and the depth texture that the sun's light
// pass compares against. The frame composition creates it on the first frame that renders the
// shadow view and keeps it; the light pass binds its depth texture to the sun's program.
#include "gl/FBO.h"
#include "gl/Texture.h"

#include <functional>
#include <memory>

class ShaderProgram;

class ShadowMap {
public:
    static constexpr int32_t kSize = 4096;

    ShadowMap();
    ShadowMap(const ShadowMap&) = delete;
    ShadowMap& operator=(const ShadowMap&) = delete;

    // Binds the depth texture on unit 9 to the program's "shadowTexture"; the program is current.
    void bind(ShaderProgram& program);

    FBO fbo;
    std::unique_ptr<Texture> colorTexture;
    std::unique_ptr<Texture> depthTexture;
};

// The shadow view of one frame, before the mirrored view: only while shadows are on and the
// matrix look is off. The first such frame creates the map, which is then kept for the run.
// drawShadowScene draws the objects in shadow mode; afterwards framebuffer 0 is bound and the
// viewport is the window's again.
void renderShadowView(std::unique_ptr<ShadowMap>& shadowMap, const std::function<void()>& drawShadowScene);
