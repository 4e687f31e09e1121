#include "scene/PictureRoom.h"

#include "base/Globals.h"
#include "gl/ModelRegistry.h"
#include "gl/ShaderProgram.h"
#include "gl/ShaderRegistry.h"
#include "gl/Texture.h"
#include "gl/TextureRegistry.h"
#include "scene/Quad.h"
#include "scene/SceneObject.h"

#include <epoxy/gl.h>

namespace {

// The room's one warm light, above and in front of the picture.
const vec3 kLightPosition(0.0f, 10.0f, 5.0f);
// Units per second at which the camera backs away from the wall in room mode.
constexpr float kBackingSpeed = 0.2f;

} // namespace

PictureRoom::PictureRoom(unsigned int w, unsigned int h)
    : width(w), height(h), camera(60.0f, float(w) / float(h), 0.1f, 100.0f, Camera::PictureRoom, nullptr)
{
    frame = std::make_unique<SceneObject>("frame", "roomobjects", shaderRegistry.get("RoomShader"), nullptr, 0.0f,
                                          0.0f, 0.0f, 0.0f, modelRegistry.get("PictureFrame"), true, false);
    // Nobody else binds the frame model's vertex array: its draw binds its own.
    frame->vertexArrayBound = false;
    frame->addTexture(textureRegistry.get("FrameTexture"));
    frame->matrixUniforms = false;
    frame->position = vec3(0.0f);
    // The first angle turns about z: the moulding's long axis becomes the picture's width.
    frame->rotation = vec3(90.0f, 0.0f, 0.0f);
    frame->scale = vec3(0.005f, 0.00675f, 0.005f);
    frame->dirty = true;
    frame->update(0.0f);

    wall = std::make_unique<Quad>(-50.0f, 50.0f, -50.0f, 50.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f,
                                  shaderRegistry.get("WallShader"), 0.0f, 0.0f, 0.0f, 0.0f, true, true);
    wall->materialUniforms = false;
    wall->matrixUniforms = false;
    wall->addTexture(textureRegistry.get("WallTexture"));
    wall->addTexture(textureRegistry.get("WallNormalTexture"));
    wall->update(0.0f);

    picture = std::make_unique<Quad>(-5.0f, 5.0f, -2.74f, 2.68f, 0.6f, 0.6f, 0.0f, 0.0f, 0.0f, 0.0f,
                                     shaderRegistry.get("PictureShader"), 0.0f, 0.0f, 0.0f, 0.0f, false, false);
    picture->materialUniforms = false;
    picture->matrixUniforms = false;
    picture->update(0.0f);

    // From the camera's start target (15, 20, 15) to (0, 0, 4.1916), turned to look along -z:
    // the eye stands one unit behind, at z 5.1916, and the canvas fills the view.
    camera.target -= vec3(15.0f, 20.0f, 10.8084f);
    camera.dirty = true;
    camera.yaw = 3.1415927f;
    camera.update();
}

PictureRoom::~PictureRoom() = default;

void PictureRoom::advance(float dt)
{
    if (roomMode) {
        camera.target.z += kBackingSpeed * dt;
        camera.dirty = true;
    }
    if (camera.mode != Camera::Fixed)
        camera.update();
}

void PictureRoom::present(Texture* texture, float dt)
{
    advance(dt);

    glViewport(0, 0, static_cast<GLsizei>(width), static_cast<GLsizei>(height));
    // Depth-tested, as the frame leaves it: the canvas, the frame and the wall hide one another
    // by depth whatever their order, so they are drawn nearest first and the wall is shaded only
    // where it shows.
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LESS);
    glDepthMask(GL_TRUE);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glDrawBuffer(GL_BACK);
    // The wall's and the canvas's triangles face away from the camera.
    glDisable(GL_CULL_FACE);

    picture->shader->use();
    // Unit 0 whatever the texture's own unit: the canvas program reads its picture there.
    texture->bind(*picture->shader, "diffuseTexture", 0);
    picture->shader->setUniform("brightness", filmBrightness);
    picture->draw(&camera, false, false, false);

    if (roomMode) {
        frame->shader->use();
        frame->shader->setUniform("modelMatrix", frame->modelMatrix);
        frame->shader->setUniform("lightPos", kLightPosition);
        frame->draw(&camera, false, false, false);

        wall->shader->use();
        wall->shader->setUniform("lightPos", kLightPosition);
        wall->shader->setUniform("camPos", camera.eye);
        wall->draw(&camera, false, false, false);
    }

    glEnable(GL_CULL_FACE);
}
