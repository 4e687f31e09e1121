#include "app/FrameComposition.h"

#include "app/Globals.h"
#include "app/KeyInput.h"
#include "app/math/Camera.h"
#include "audio/SilentBackend.h"
#include "audio/Soundtrack.h"
#include "gl/GBuffer.h"
#include "render/Scene.h"
#include "scene/PictureRoom.h"

#include <GLFW/glfw3.h>
#include <epoxy/gl.h>

int displayMode = 0;

FrameComposition::FrameComposition() = default;
FrameComposition::~FrameComposition() = default;

void FrameComposition::create(int width, int height)
{
    mainGBuffer = std::make_unique<GBuffer>(width, height);
    reflectionGBuffer = std::make_unique<GBuffer>(width, height);
    if (liveAudio)
        soundtrack.load();
    else
        soundtrack.load(std::make_unique<SilentBackend>());
    scene = std::make_unique<Scene>(width, height);
    scene->reflectionGBuffer = reflectionGBuffer.get();
    pictureRoom = std::make_unique<PictureRoom>(static_cast<unsigned>(width), static_cast<unsigned>(height));
    // Empty G-buffer targets mean "nothing here" to the lights: they are cleared to zero.
    glClearColor(0.0f, 0.0f, 0.0f, 0.0f);
}

Camera* FrameComposition::mainCamera() const
{
    return scene ? scene->cameras[0].get() : nullptr;
}

void FrameComposition::renderView(GBuffer& gBuffer, bool reflectionMode)
{
    gBuffer.bindForGeometryPass();
    scene->drawScene(false, reflectionMode);
    glEnable(GL_BLEND);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
    gBuffer.bindForLightPass();
    scene->drawLight(reflectionMode, &gBuffer, nullptr);
    scene->drawTrans(reflectionMode);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glDepthMask(GL_TRUE);
    glEnable(GL_DEPTH_TEST);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
}

void FrameComposition::frame(float dt)
{
    // Advance the film: the timeline, the cameras and everything that moves.
    scene->updateScene(dt);
    // The mirrored view for the lake (the matrix look has no lake to show it).
    if (!matrixMode)
        renderView(*reflectionGBuffer, true);
    // The main view.
    renderView(*mainGBuffer, false);
    // Holding G shows the mirrored view instead, in every mode that reads a G-buffer.
    present(keyHeld(GLFW_KEY_G) ? *reflectionGBuffer : *mainGBuffer, dt);
}

void FrameComposition::present(GBuffer& shown, float dt)
{
    switch (displayMode) {
    case 0:
        pictureRoom->present(shown.textures[GBuffer::Total].get(), dt);
        break;
    case 1:
    case 2:
    case 3:
    case 4:
        shown.blitToScreen(GL_COLOR_ATTACHMENT0 + (displayMode - 1));
        break;
    default:
        break;
    }
}

void FrameComposition::overlay(int)
{
}
