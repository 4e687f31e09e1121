#pragma once
// What the frame loop leaves open: the creation phase that builds the render targets, the
// scene and the picture room, and the body of every frame: update, the mirrored view, the
// main view, and the presentation of one image in the window.
#include "app/PassTimer.h"

#include <memory>
#include <optional>

class Bloom;
class Camera;
class GBuffer;
class PictureRoom;
class Scene;
class ShadowMap;
class SSAO;

// Which image reaches the window: one of `display`, below.
extern int displayMode;

// The display modes by what they show; the values are the ones the keys set. The G-buffer's
// four targets follow each other, in the order of its colour attachments.
namespace display {
enum : int {
    Picture = 0,
    Positions = 1,
    Diffuse = 2,
    Specular = 3,
    Normals = 4,
    AmbientOcclusion = 5,
    ShadowMap = 6,
};
}

class FrameComposition {
public:
    FrameComposition();
    ~FrameComposition();

    // Builds the render targets and the scene for a window of this size.
    void create(int width, int height);
    // Updates and renders one frame of dt seconds into the window: `update` then `render`.
    void frame(float dt);
    // The film advanced by dt: the timeline, the cameras and everything that moves.
    void update(float dt);
    // The frame's views and its presentation, from the state `update` left.
    void render(float dt);
    // Advances the film by dt seconds as `frame` would, drawing nothing.
    void advance(float dt);
    // Draws the statistics overlay; the frame rate is the frame loop's.
    void overlay(int fps);

    // The camera the free-camera controller flies; null until the scene exists.
    Camera* mainCamera() const;

    // Plays the music on the sound device; the recorder renders slower than real time and
    // muxes the music in afterwards, so it keeps the device silent.
    bool liveAudio = true;
    // When set (the benchmark), each pass of `frame` is timed into it.
    PassTimer* passTimer = nullptr;
    // When set (the benchmark's floor, which hides the lake), whether the mirrored view is
    // drawn, whatever shows it.
    std::optional<bool> mirroredViewForced;
    // Whether the lake or the G key shows the mirrored view in the next frame.
    bool mirroredViewShown() const;

    std::unique_ptr<GBuffer> mainGBuffer;
    std::unique_ptr<GBuffer> reflectionGBuffer;
    std::unique_ptr<Scene> scene;
    std::unique_ptr<PictureRoom> pictureRoom;
    // None until the first frame that renders the shadow view.
    std::unique_ptr<ShadowMap> shadowMap;
    std::unique_ptr<SSAO> ssao;
    std::unique_ptr<Bloom> bloom;

private:
    // One view: geometry into the G-buffer, then its lights and the transparent objects.
    void renderView(GBuffer& gBuffer, bool reflectionMode);
    void present(GBuffer& shown, float dt);
    void lap(FramePass pass)
    {
        if (passTimer)
            passTimer->lap(pass);
    }
};
