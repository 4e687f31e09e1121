#pragma once
// What the frame loop leaves open: the creation phase that builds the frame's objects, and
// the body of every frame between taking the time and swapping the buffers.
class Camera;

class FrameComposition {
public:
    // Builds the render targets and the scene for a window of this size.
    void create(int width, int height);
    // Updates and renders one frame of dt seconds into the window.
    void frame(float dt);
    // Draws the statistics overlay; the frame rate is the frame loop's.
    void overlay(int fps);

    // The camera the free-camera controller flies; null until the scene exists.
    Camera* mainCamera() const { return camera; }

private:
    int windowWidth = 0;
    int windowHeight = 0;
    Camera* camera = nullptr;
};
