#include "app/FrameComposition.h"

#include "app/StatisticsOverlay.h"
#include "base/math/Camera.h"
#include "audio/SilentBackend.h"
#include "audio/Soundtrack.h"
#include "base/Globals.h"
#include "base/KeyInput.h"
#include "gl/GBuffer.h"
#include "render/Bloom.h"
#include "render/LightPasses.h"
#include "render/MirroredRows.h"
#include "render/SSAO.h"
#include "render/Scene.h"
#include "render/ShadowMap.h"
#include "scene/PictureRoom.h"
#include "scene/Tree.h"
#include "text/TextRenderer.h"

#include <GLFW/glfw3.h>
#include <epoxy/gl.h>

int displayMode = display::Picture;

namespace {
// Units per second that comma and full stop move the picture room's camera.
constexpr float kRoomCameraSpeed = 1.0f;
}

namespace {
const char* const kFontRoot = "resources/fonts/";
}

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
    textRenderer = std::make_unique<TextRenderer>(std::string(kFontRoot) + "consola.ttf", width, height);
    // The post-processing passes come last: both read the main G-buffer.
    ssao = std::make_unique<SSAO>(static_cast<uint32_t>(width), static_cast<uint32_t>(height), *mainGBuffer);
    bloom = std::make_unique<Bloom>(static_cast<uint32_t>(width), static_cast<uint32_t>(height),
                                    mainGBuffer->depthTexture.get());
    // Empty G-buffer targets mean "nothing here" to the lights: they are cleared to zero.
    glClearColor(0.0f, 0.0f, 0.0f, 0.0f);
}

Camera* FrameComposition::mainCamera() const
{
    return scene ? scene->cameras[0].get() : nullptr;
}

void FrameComposition::renderView(GBuffer& gBuffer, bool reflectionMode)
{
    const FramePass view = reflectionMode ? FramePass::MirroredView : FramePass::MainView;
    // Unless G shows it whole, the mirrored view is drawn only in the rows that the lake reads.
    const bool mirroredRowsOnly = reflectionMode && !keyHeld(GLFW_KEY_G);
    if (mirroredRowsOnly) {
        const RowSpan rows = mirroredRowsRead(*scene->cameras[0], waterHeight, gBuffer.height);
        glEnable(GL_SCISSOR_TEST);
        glScissor(0, rows.first, gBuffer.width, rows.count);
    }
    gBuffer.bindForGeometryPass();
    scene->drawScene(false, reflectionMode);
    // Ambient occlusion of the main view, between its geometry and its lights; it sets and
    // restores its own state.
    if (!reflectionMode && gBuffer.ssaoEnabled) {
        lap(view);
        ssao->apply(*scene->cameras[0]);
        lap(FramePass::SSAO);
    }
    beginLightPasses(gBuffer);
    scene->drawLight(reflectionMode, &gBuffer, shadowMap.get());
    scene->drawTrans(reflectionMode);
    endLightPasses();
    if (mirroredRowsOnly)
        glDisable(GL_SCISSOR_TEST);
    lap(view);
}

void FrameComposition::frame(float dt)
{
    if (passTimer)
        passTimer->start();
    update(dt);
    render(dt);
}

void FrameComposition::update(float dt)
{
    scene->updateScene(dt);
    lap(FramePass::Update);
}

bool FrameComposition::mirroredViewShown() const
{
    return keyHeld(GLFW_KEY_G) || scene->lakeInMainView();
}

void FrameComposition::render(float dt)
{
    drawCounts = {};
    // Holding G shows the mirrored view instead, in every mode that reads a G-buffer.
    const bool showMirroredView = keyHeld(GLFW_KEY_G);
    // The sun's depth view for the shadows, then the mirrored view, only when the lake or the
    // G key shows it: in the title cards and wherever else the lake is out of sight it
    // would cost a third of the frame for nothing (the matrix look has neither view).
    if (!matrixMode) {
        renderShadowView(shadowMap, [this] { scene->drawScene(true, false); });
        lap(FramePass::ShadowView);
        if (mirroredViewForced.value_or(mirroredViewShown()))
            renderView(*reflectionGBuffer, true);
    }
    // The main view.
    renderView(*mainGBuffer, false);
    present(showMirroredView ? *reflectionGBuffer : *mainGBuffer, dt);
    lap(FramePass::Presentation);
}

void FrameComposition::advance(float dt)
{
    scene->updateScene(dt);
    treesFrameNotDrawn();
    // In the picture room the camera backs away in its presentation.
    if (displayMode == display::Picture)
        pictureRoom->advance(dt);
}

void FrameComposition::present(GBuffer& shown, float dt)
{
    switch (displayMode) {
    case display::Picture: {
        Texture* image = shown.textures[GBuffer::Total].get();
        // Fires, burning birds and bright light glow.
        if (bloomEnabled) {
            bloom->apply(*image, *scene->cameras[0]);
            image = bloom->resultTexture.get();
            lap(FramePass::Bloom);
        }
        // Comma and full stop move the room's camera towards the wall and back.
        const float roomStep = (keyHeld(GLFW_KEY_PERIOD) ? dt : 0.0f) - (keyHeld(GLFW_KEY_COMMA) ? dt : 0.0f);
        if (roomStep != 0.0f) {
            pictureRoom->camera.target.z += roomStep * kRoomCameraSpeed;
            pictureRoom->camera.dirty = true;
        }
        pictureRoom->present(image, dt);
        break;
    }
    case display::Positions:
    case display::Diffuse:
    case display::Specular:
    case display::Normals:
        shown.blitToScreen(GL_COLOR_ATTACHMENT0 + (displayMode - display::Positions));
        break;
    case display::AmbientOcclusion:
        ssaoBlur->fbo.blitToScreen(GL_COLOR_ATTACHMENT1);
        break;
    case display::ShadowMap:
        // Nothing until the shadow view has run once.
        if (shadowMap)
            shadowMap->fbo.blitPreview();
        break;
    default:
        break;
    }
}

void FrameComposition::overlay(int fps)
{
    if (hudEnabled && textRenderer)
        drawStatisticsOverlay(*textRenderer, fps, static_cast<int>(screenWidth), static_cast<int>(screenHeight));
}
