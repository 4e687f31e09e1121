// The picture room: how it is built, what `present` draws with and without room mode, how its
// camera backs away, and what the finished room looks like.
#include "app/Manifest.h"
#include "base/Globals.h"
#include "gl/Model.h"
#include "gl/ModelRegistry.h"
#include "gl/ShaderProgram.h"
#include "gl/ShaderRegistry.h"
#include "gl/Texture.h"
#include "gl/TextureRegistry.h"
#include "render/LightPasses.h"
#include "scene/PictureRoom.h"
#include "scene/Quad.h"
#include "scene/SceneObject.h"
#include "tests/support/Capture.h"
#include "tests/support/DemoState.h"
#include "tests/support/MatrixTextureSet.h"
#include "tests/support/Readback.h"
#include "tests/support/ShippedAssets.h"

#include <GLFW/glfw3.h>
#include <epoxy/gl.h>
#include <glm/gtc/matrix_transform.hpp>
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <set>
#include <string>

namespace {

// The hidden test window at another size for as long as this lives: `present` draws into the
// window's own framebuffer, as the frame composition hands it over.
class WindowSize {
public:
    // Needs a current GLFW context, whose window is the one resized. The old size is stored before
    // the change so that the destructor can bring it back, even when a test returns early from a
    // failed assertion.
    WindowSize(int width, int height) : window(glfwGetCurrentContext())
    {
        glfwGetWindowSize(window, &oldWidth, &oldHeight);
        resize(width, height);
    }
    ~WindowSize() { resize(oldWidth, oldHeight); }
    // A copy would resize the window a second time when it is destroyed.
    WindowSize(const WindowSize&) = delete;
    WindowSize& operator=(const WindowSize&) = delete;

private:
    void resize(int width, int height)
    {
        glfwSetWindowSize(window, width, height);
        // Starting from 0 by 0 makes the loop run at least once for a real size. A window system
        // may apply the new size later, so events are pumped until the framebuffer reports it, for
        // at most 100 waits of 10 ms, about a second.
        int w = 0, h = 0;
        for (int tries = 0; tries < 100 && (w != width || h != height); ++tries) {
            glfwWaitEventsTimeout(0.01);
            glfwGetFramebufferSize(window, &w, &h);
        }
        // The driver takes the drawable's new size with the next buffer swap.
        glfwSwapBuffers(window);
    }

    GLFWwindow* window;
    int oldWidth = 0;
    int oldHeight = 0;
};

// The state the frame composition leaves for `present`: blending on since the light passes,
// and what they restore after them (the window bound, depth test on, the usual function).
void bindWindowAsTheFrameLeavesIt()
{
    glEnable(GL_BLEND);
    endLightPasses();
    glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
}

// Primitives drawn by one call of `present`.
GLuint primitivesOfPresent(PictureRoom& room, Texture* texture, float dt)
{
    // This query counts primitives before clipping and face culling, so the number tells what was
    // submitted whether or not it can be seen. Asking for the result waits until the GPU has
    // finished.
    GLuint query = 0;
    glGenQueries(1, &query);
    glBeginQuery(GL_PRIMITIVES_GENERATED, query);
    room.present(texture, dt);
    glEndQuery(GL_PRIMITIVES_GENERATED);
    GLuint primitives = 0;
    glGetQueryObjectuiv(query, GL_QUERY_RESULT, &primitives);
    glDeleteQueries(1, &query);
    return primitives;
}

class PictureRoomTest : public ::testing::Test {
protected:
    // The assertion comes before the rest because a fatal failure in SetUp skips the test body,
    // which would otherwise use registry entries that failed to load. The switches are reset next,
    // so each test begins outside room mode and turns it on itself, and the window is bound last,
    // ready for `present`.
    void SetUp() override
    {
        registerMatrixTextures();
        Capture capture;
        registerFromManifest({"FrameTexture", "WallTexture", "WallNormalTexture", "TestTexture"},
                             {"RoomShader", "WallShader", "PictureShader"}, {"PictureFrame"});
        ASSERT_EQ(capture.stderr_(), "") << "every file of the room is there";
        resetDemoSwitches();
        bindWindowAsTheFrameLeavesIt();
    }
    void TearDown() override
    {
        resetDemoSwitches();
        // Undoes the blending that SetUp switched on, so that it does not leak into other tests.
        glDisable(GL_BLEND);
    }

    Texture* picture() const { return textureRegistry.get("TestTexture"); }
};

// Plain sum of the three channels, 0 to 765; alpha is left out.
int brightness(const uint8_t* p) { return p[0] + p[1] + p[2]; }

// How far the frame reaches out from the canvas's edges.
constexpr float kMoulding = 1.45f;

} // namespace

TEST_F(PictureRoomTest, ProgramsAndFrameModelBuildWithoutComplaint)
{
    for (const char* name : {"RoomShader", "WallShader", "PictureShader"})
        EXPECT_TRUE(shaderRegistry.get(name)->valid) << name;
    // Capturing starts before the room is constructed, so messages from its setup count as well as
    // those from the two draws, one outside and one inside room mode.
    Capture capture;
    PictureRoom room(320, 180);
    room.present(picture(), 0.0f);
    roomMode = true;
    room.present(picture(), 0.0f);
    EXPECT_EQ(capture.stdout_(), "") << "every attribute, uniform and sampler the room sets is used";
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));

    const Model* frame = modelRegistry.get("PictureFrame");
    EXPECT_GT(frame->vao.vertexCount, 3000);
    EXPECT_EQ(frame->vao.vertexCount % 3, 0) << "drawn as consecutive triangles";
}

TEST_F(PictureRoomTest, CameraLooksStraightAtTheCanvasFromInFrontOfIt)
{
    const PictureRoom room(640, 360);
    EXPECT_EQ(room.width, 640u);
    EXPECT_EQ(room.height, 360u);
    EXPECT_EQ(room.camera.mode, Camera::PictureRoom);
    EXPECT_FLOAT_EQ(room.camera.near, 0.1f);
    EXPECT_FLOAT_EQ(room.camera.far, 100.0f);
    EXPECT_NEAR(room.camera.target.x, 0.0f, 1e-5f);
    EXPECT_NEAR(room.camera.target.y, 0.0f, 1e-5f);
    // The target lies one unit ahead of the eye along the view direction: 5.1916 - 1 is 4.1916.
    // With the canvas at z 0.6 the eye stands 4.5916 in front of it.
    EXPECT_NEAR(room.camera.target.z, 4.1916f, 1e-5f);
    EXPECT_NEAR(room.camera.eye.z, 5.1916f, 1e-5f);
    EXPECT_NEAR(room.camera.direction.z, -1.0f, 1e-6f);
    EXPECT_NEAR(room.camera.direction.x, 0.0f, 1e-6f);
}

TEST_F(PictureRoomTest, WallCanvasAndFrameAreSetUpForTheirOwnPrograms)
{
    const PictureRoom room(640, 360);
    struct Expected {
        const SceneObject* object;
        const char* program;
        std::vector<std::string> textures;
    };
    // The names are compared as whole vectors, so the order in which textures were added counts
    // too. The picture has none of its own, because the image to show is passed to `present` with
    // each call.
    const Expected rows[] = {
        {room.frame.get(), "RoomShader", {"FrameTexture"}},
        {room.wall.get(), "WallShader", {"WallTexture", "WallNormalTexture"}},
        {room.picture.get(), "PictureShader", {}},
    };
    for (const Expected& e : rows) {
        EXPECT_EQ(e.object->shader->name, e.program);
        std::vector<std::string> names;
        for (const Texture* t : e.object->textures)
            names.push_back(t->name);
        EXPECT_EQ(names, e.textures) << e.program;
        EXPECT_FALSE(e.object->matrixUniforms) << e.program;
        EXPECT_FALSE(e.object->materialUniforms) << e.program;
    }
    EXPECT_EQ(room.frame->name, "frame");
    EXPECT_EQ(room.frame->type, "roomobjects");
    EXPECT_FALSE(room.frame->vertexArrayBound);
    EXPECT_EQ(room.frame->model, modelRegistry.get("PictureFrame"));
    EXPECT_EQ(room.frame->boundingBox, nullptr);
    EXPECT_EQ(room.wall->vertexArray.attributeNames,
              (std::vector<std::string>{"tangent", "bitangent", "position", "uv", "normal"}));
    EXPECT_EQ(room.picture->vertexArray.attributeNames, (std::vector<std::string>{"position", "uv"}));
}

TEST_F(PictureRoomTest, FrameIsTurnedAboutZAndScaledToTheCanvas)
{
    const PictureRoom room(640, 360);
    // GLM applies the last factor first, so the model is scaled and then turned a quarter. Its x
    // axis becomes the world's y and its y axis the world's -x: (1, 0, 0) goes to (0, 0.005, 0)
    // and (0, 1, 0) to (-0.00675, 0, 0). The larger factor therefore sets the frame's width on the
    // wall.
    const mat4 expected = glm::scale(glm::rotate(mat4(1.0f), glm::radians(90.0f), vec3(0, 0, 1)),
                                     vec3(0.005f, 0.00675f, 0.005f));
    for (int c = 0; c < 4; ++c)
        for (int r = 0; r < 4; ++r)
            EXPECT_NEAR(room.frame->modelMatrix[c][r], expected[c][r], 1e-6f);

    // The model's extent lands on the frame's place round the canvas (x -5..5, y -2.74..2.68).
    const Model* model = modelRegistry.get("PictureFrame");
    // Two opposite corners are enough, as a quarter turn keeps the box aligned with the axes. The
    // turn reverses one direction, so the model's lowest y gives the world's highest x; hence the
    // min and max below. The expected extent is -6.45 to 6.45 in x and -4.19 to 4.13 in y.
    const vec4 low = room.frame->modelMatrix * vec4(model->minX, model->minY, model->minZ, 1.0f);
    const vec4 high = room.frame->modelMatrix * vec4(model->maxX, model->maxY, model->maxZ, 1.0f);
    EXPECT_NEAR(std::min(low.x, high.x), -5.0f - kMoulding, 1e-3f);
    EXPECT_NEAR(std::max(low.x, high.x), 5.0f + kMoulding, 1e-3f);
    EXPECT_NEAR(std::min(low.y, high.y), -2.74f - kMoulding, 1e-3f);
    EXPECT_NEAR(std::max(low.y, high.y), 2.68f + kMoulding, 1e-3f);
    EXPECT_NEAR(std::min(low.z, high.z), 0.0f, 1e-4f) << "it hangs on the wall";
    EXPECT_GT(std::max(low.z, high.z), 0.9f) << "and stands out in front of the canvas at z 0.6";
    EXPECT_LT(std::max(low.z, high.z), 1.2f);
}

TEST_F(PictureRoomTest, WithoutRoomModeOnlyTheCanvasIsDrawnAndTheCameraStays)
{
    PictureRoom room(256, 144);
    const vec3 target = room.camera.target;
    // Five seconds would carry the camera a full unit back in room mode, so an unwanted move could
    // not hide in rounding. The second call catches one that only starts after the first frame.
    EXPECT_EQ(primitivesOfPresent(room, picture(), 5.0f), 2u) << "the canvas's two triangles";
    EXPECT_EQ(room.camera.target, target);
    EXPECT_EQ(primitivesOfPresent(room, picture(), 5.0f), 2u);
    EXPECT_EQ(room.camera.target, target);
    EXPECT_TRUE(glIsEnabled(GL_CULL_FACE));
}

TEST_F(PictureRoomTest, RoomModeDrawsWallAndFrameAndBacksAwayTwoUnitsInTenSeconds)
{
    PictureRoom room(256, 144);
    const vec3 target = room.camera.target;
    const vec3 eye = room.camera.eye;
    roomMode = true;
    // The frame is drawn as separate triangles, three vertices each.
    const GLuint frameTriangles = GLuint(room.frame->model->vao.vertexCount / 3);
    GLuint primitives = 0;
    // A hundred steps of 0.1 s make the ten seconds. Only the last call's count is kept, and the
    // tolerance below allows for the rounding that adds up over the steps.
    for (int frame = 0; frame < 100; ++frame)
        primitives = primitivesOfPresent(room, picture(), 0.1f);
    EXPECT_EQ(primitives, 2u + 2u + frameTriangles) << "wall, frame and canvas";
    GLboolean depthWrites = GL_FALSE;
    glGetBooleanv(GL_DEPTH_WRITEMASK, &depthWrites);
    EXPECT_TRUE(glIsEnabled(GL_DEPTH_TEST) && depthWrites) << "they hide one another by depth";
    EXPECT_NEAR(room.camera.target.z, target.z + 2.0f, 1e-4f);
    EXPECT_NEAR(room.camera.eye.z, eye.z + 2.0f, 1e-4f) << "the camera was rebuilt where it now stands";
    EXPECT_EQ(room.camera.target.x, target.x);
    EXPECT_EQ(room.camera.target.y, target.y);
}

// Calls advance without drawing: 50 steps of 0.1 s at 0.2 units a second move the target by 1. The
// eye stays one unit behind it, so it ends 2 beyond where the target started, which also shows
// that advance rebuilds the camera and does not merely shift the target.
TEST_F(PictureRoomTest, SkippedFramesBackTheCameraAwayAsPresentedOnesDo)
{
    PictureRoom skipped(256, 144);
    const vec3 target = skipped.camera.target;
    roomMode = true;
    for (int frame = 0; frame < 50; ++frame)
        skipped.advance(0.1f);
    EXPECT_NEAR(skipped.camera.target.z, target.z + 1.0f, 1e-4f);
    EXPECT_NEAR(skipped.camera.eye.z, target.z + 2.0f, 1e-4f) << "one unit behind its target";
    roomMode = false;
    // A second in room mode would add another 0.2, far more than the tolerance.
    skipped.advance(1.0f);
    EXPECT_NEAR(skipped.camera.target.z, target.z + 1.0f, 1e-4f) << "outside the room the camera stays";
}

TEST_F(PictureRoomTest, CanvasShowsTheFinishedImageAcrossTheWholeWindowOutsideTheRoom)
{
    const int w = 256, h = 144;
    PictureRoom room(w, h);
    // A one-texel image of a known colour, on a unit other than 0: the canvas reads it on unit 0.
    const float texel[4] = {0.2f, 0.6f, 0.9f, 0.0f};
    Texture image(texel, 1, 1, 3, GL_TEXTURE_2D, "diffuse", "FinishedFrame", GL_RGBA8, GL_RGBA, GL_REPEAT,
                  GL_NEAREST, GL_NEAREST, false);
    room.present(&image, 0.016f);
    glReadBuffer(GL_BACK);
    const Image shown = readFramebuffer(0, 0, w, h);
    // Points near three corners and one in the middle, so a canvas that is too small or off centre
    // shows up. The bytes are the texel times 255: 0.2 gives 51, 0.6 gives 153, and 0.9 gives
    // 229.5, hence the tolerance of 1.
    for (const auto& [x, y] : {std::pair{1, 1}, {w / 2, h / 2}, {w - 2, h - 2}, {3, h - 3}}) {
        const uint8_t* p = shown.at(x, y);
        EXPECT_NEAR(p[0], 51, 1);
        EXPECT_NEAR(p[1], 153, 1);
        EXPECT_NEAR(p[2], 230, 1) << "opaque, whatever the image's alpha, with blending on";
    }
}

TEST_F(PictureRoomTest, LooksLikeAFramedPaintingOnABrickWall)
{
    const int w = 960, h = 540;
    // Must stay alive until the last read below, because the old window size returns when it goes
    // out of scope.
    WindowSize window(w, h);
    PictureRoom room(w, h);
    glReadBuffer(GL_BACK);
    roomMode = true;

    // The first frame of the room: the canvas fills the window as it did before.
    room.present(picture(), 0.0f);
    // Each image has to be read before the next `present` draws over the same back buffer.
    const Image start = readFramebuffer(0, 0, w, h);
    saveTestImage("picture_room_0s", start);
    // 40 seconds on, the frame and a band of wall round it; two minutes on, a small painting in
    // a pool of lamp light.
    room.present(picture(), 40.0f);
    const Image framed = readFramebuffer(0, 0, w, h);
    saveTestImage("picture_room_40s", framed);
    room.present(picture(), 80.0f);
    const Image far = readFramebuffer(0, 0, w, h);
    saveTestImage("picture_room_120s", far);

    // Window position of a point, top row first.
    auto project = [&](const vec3& p) {
        // The perspective divide gives -1..1, which is scaled to pixels, and the row is flipped
        // because the images start at the top. The centre of the view lands at column 480 and row
        // 540 - 1 - 270, which is 269. The camera is captured by reference, so a result fits only
        // the picture of the latest `present`, here the one at two minutes.
        const vec4 clip = room.camera.viewProjection * vec4(p, 1.0f);
        return std::pair<int, int>{int((clip.x / clip.w * 0.5f + 0.5f) * w),
                                   h - 1 - int((clip.y / clip.w * 0.5f + 0.5f) * h)};
    };
    // The 0.685 is a little under half of the 1.45 the frame reaches out from the canvas.
    const auto [gx, gy] = project(vec3(0.0f, 2.68f + 0.685f, 1.0f));  // the crown of the frame's top
    const auto [bx, by] = project(vec3(-11.0f, 3.0f, 0.0f));          // wall beside the frame
    const uint8_t* gold = far.at(gx, gy);
    const uint8_t* brick = far.at(bx, by);
    EXPECT_GT(gold[0], gold[2] + 40) << "gold is warm";
    EXPECT_GT(gold[1], gold[2] + 20) << "gold is yellow, not red";
    EXPECT_GT(brick[0], brick[1]) << "brick is red";
    EXPECT_GT(brick[0], brick[2]);
    EXPECT_GT(brightness(gold), brightness(brick)) << "the frame shines against the wall";
    EXPECT_LT(brightness(far.at(2, h - 3)), brightness(brick)) << "the lamp light falls off toward the floor";
    // This wall point lies 0.6 under the frame's lower edge, at y -4.79. It must be darker than
    // the wall a fifth of the picture further down, so fading lamp light alone cannot explain it.
    const auto [sx, sy] = project(vec3(0.0f, -2.74f - kMoulding - 0.6f, 0.0f));
    EXPECT_LT(brightness(far.at(sx, sy)), brightness(far.at(sx, sy + h / 5))) << "the frame's shadow below it";
    // The canvas still shows the image it showed full-size at the start: its red cell A7 (second
    // from the top on the left; the grid is 8 by 8) is red in both.
    auto meanColour = [&](const Image& image, vec2 from, vec2 to) {
        // The lower world corner has the larger row number, so `from` supplies the bottom row y1
        // and `to` the top row y0. Both ends are included, hence the + 1 in the divisor. Averaging
        // over the cell keeps a single odd pixel from deciding the result.
        const auto [x0, y1] = project(vec3(from, 0.6f));
        const auto [x1, y0] = project(vec3(to, 0.6f));
        vec3 sum(0.0f);
        for (int y = y0; y <= y1; ++y)
            for (int x = x0; x <= x1; ++x)
                sum += vec3(image.at(x, y)[0], image.at(x, y)[1], image.at(x, y)[2]);
        return sum / float((x1 - x0 + 1) * (y1 - y0 + 1));
    };
    // One cell is 10 / 8 = 1.25 wide and 5.42 / 8 = 0.6775 high. The second row spans y 1.325 to
    // 2.0025, and pulling each side in by 0.1 keeps the neighbouring cells out of the average,
    // leaving x -4.9 to -3.85 and y 1.425 to 1.9025.
    const vec2 cellFrom(-5.0f + 0.1f, 2.68f - 2.0f * 0.6775f + 0.1f), cellTo(-5.0f + 1.25f - 0.1f, 2.68f - 0.6775f - 0.1f);
    const vec3 cellNow = meanColour(far, cellFrom, cellTo);
    EXPECT_GT(cellNow.r, cellNow.g + 30.0f);
    EXPECT_GT(cellNow.r, cellNow.b + 30.0f);
    // With the canvas filling the window, the middle of the first of eight columns is at 1/16 of
    // the width and the middle of the second row at 3/16 of the height: pixel (60, 101).
    const uint8_t* atStart = start.at(w / 16, h * 3 / 16);
    EXPECT_GT(atStart[0], atStart[1] + 30);

    // A close look at a corner, for the eye.
    const vec3 eye(2.6f, 1.2f, 5.2f), corner(5.9f, 3.5f, 0.8f);
    const vec3 d = normalize(corner - eye);
    // Yaw is measured from +z towards +x, and pitch is the angle above the horizontal; here they
    // come to about 143 and 23 degrees. The target goes one unit ahead of the eye, the distance
    // this camera keeps. Setting dirty makes the next `present` rebuild the matrices, and its time
    // step of 0 leaves the camera where it was put.
    room.camera.pitch = std::asin(d.y);
    room.camera.yaw = std::atan2(d.x, d.z);
    room.camera.target = eye + d;
    room.camera.dirty = true;
    room.present(picture(), 0.0f);
    saveTestImage("picture_room_corner", readFramebuffer(0, 0, w, h));
}
