#pragma once
// The way every finished frame reaches the window: the image is shown as a picture on a canvas
// seen by the room's own camera. In room mode (the last episode) a brick wall and a gold frame
// are drawn around the canvas while the camera slowly backs away, so that the film ends as a
// framed painting. The frame composition creates one after the scene and calls `present` every
// frame in display mode 0.
#include "base/math/Camera.h"

#include <memory>

class Quad;
class SceneObject;
class Texture;

class PictureRoom {
public:
    // Takes the programs, textures and the frame model from the registries (fatal when absent).
    PictureRoom(unsigned int width, unsigned int height);
    ~PictureRoom();
    PictureRoom(const PictureRoom&) = delete;
    PictureRoom& operator=(const PictureRoom&) = delete;

    // Draws `texture` (the finished frame) into the bound window framebuffer; dt in seconds moves
    // the camera while room mode is on.
    void present(Texture* texture, float dt);
    // Moves the camera as `present` would, without drawing: frames that are skipped (the
    // recorder on its way to a start time) still let the camera back away.
    void advance(float dt);

    unsigned int width;
    unsigned int height;
    Camera camera;
    std::unique_ptr<SceneObject> frame;
    std::unique_ptr<Quad> wall;
    std::unique_ptr<Quad> picture;
};
