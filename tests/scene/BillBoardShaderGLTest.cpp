// "BillBoardShader" as the transparent pass runs it: one billboard drawn over a cleared image with
// the depth test on and depth writes off, back faces culled, then read back and measured.
#include "base/FileUtil.h"
#include "base/Globals.h"
#include "scene/BillBoard.h"
#include "tests/scene/BillBoardSupport.h"
#include "tests/support/OffscreenTarget.h"
#include "tests/support/Readback.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <iostream>
#include <memory>
#include <string>
#include <vector>

namespace {

// Draws one billboard into an offscreen target and compares the pixels with positions and colours
// worked out on the CPU. A test builds its billboard with makeBillBoard, then render() aims the
// camera, clears the target, draws and reads the image back; tests that must change the depth
// buffer or use another target call aimAndClear and drawAndRead themselves, in that order.
// project() turns world points into pixels, and extentsThrough() and drawn() measure what
// appeared. The fixture saves the GL switches and waterHeight in SetUp and restores them in
// TearDown, because the tests alter both.
constexpr int kSize = 128;
const vec3 kPoint(3.0f, 5.0f, -2.0f);
constexpr float kWidth = 2.0f;
constexpr float kHeight = 4.0f;
constexpr float kDistance = 10.0f;

// Where a world point lands in a read-back image (x right, y down, in pixels).
vec2 project(const Camera& camera, const OffscreenTarget& target, const vec3& p)
{
    // Follows the GPU's path: clip space, division by w, then pixels. Image rows run downwards, so
    // y is flipped: an ndc.y of 0.5 in a 128-pixel image gives (0.5 - 0.25) * 128 = 32, in the
    // upper half. The point must lie in front of the camera, where w is positive.
    const vec4 clip = camera.viewProjection * vec4(p, 1.0f);
    const vec2 ndc = vec2(clip) / clip.w;
    return vec2((ndc.x * 0.5f + 0.5f) * float(target.width), (0.5f - ndc.y * 0.5f) * float(target.height));
}

bool drawn(const Image& image, int x, int y, const vec4& background)
{
    // The background is rounded to 8 bits as the target stores it, so 0.2 becomes 51, and a
    // difference of 1 is put down to rounding. A drawn pixel whose colour happens to equal the
    // background counts as not drawn, so tests need contrasting colours.
    const uint8_t* p = image.at(x, y);
    for (int c = 0; c < 4; ++c)
        if (std::abs(int(p[c]) - int(std::lround(background[c] * 255.0f))) > 1)
            return true;
    return false;
}

// The drawn run along the row and the column through a pixel: its first and one-past-last
// pixel on each axis, so that they compare with continuous edge positions.
struct Extents {
    float left = 0, right = 0, top = 0, bottom = 0;
};

Extents extentsThrough(const Image& image, const vec2& at, const vec4& background)
{
    // The starting pixel itself is not tested: the result is at least one pixel wide even if
    // nothing was drawn there. Callers have to pass a point inside the image and on the visible
    // part of the quad.
    const int cx = int(at.x), cy = int(at.y);
    Extents e;
    int x0 = cx, x1 = cx, y0 = cy, y1 = cy;
    while (x0 > 0 && drawn(image, x0 - 1, cy, background)) --x0;
    while (x1 < image.width - 1 && drawn(image, x1 + 1, cy, background)) ++x1;
    while (y0 > 0 && drawn(image, cx, y0 - 1, background)) --y0;
    while (y1 < image.height - 1 && drawn(image, cx, y1 + 1, background)) ++y1;
    e.left = float(x0);
    // One past the last drawn pixel is the position of its far edge. With pixels 53 to 74 drawn,
    // left is 53 and right is 75, so the width is 22 and both ends compare directly with projected
    // edges.
    e.right = float(x1 + 1);
    e.top = float(y0);
    e.bottom = float(y1 + 1);
    return e;
}

int drawnCount(const Image& image, const vec4& background)
{
    int count = 0;
    for (int y = 0; y < image.height; ++y)
        for (int x = 0; x < image.width; ++x)
            count += drawn(image, x, y, background) ? 1 : 0;
    return count;
}

void expectRgb(const uint8_t* p, int r, int g, int b)
{
    // One step of slack covers rounding to 8 bits: 0.5 * 255 = 127.5 may be stored as 127 or 128.
    // Alpha is not compared.
    EXPECT_NEAR(p[0], r, 1);
    EXPECT_NEAR(p[1], g, 1);
    EXPECT_NEAR(p[2], b, 1);
}

class BillBoardPicture : public ::testing::Test {
protected:
    void SetUp() override
    {
        program = registerBillBoardResources();
        ASSERT_TRUE(program->valid);
        // Read before the switches below change them, so that TearDown can put back what was
        // there.
        blend = glIsEnabled(GL_BLEND);
        depthTest = glIsEnabled(GL_DEPTH_TEST);
        culling = glIsEnabled(GL_CULL_FACE);
        savedWater = waterHeight;
        waterHeight = -1000.0f;  // nothing cut unless a test says so
        glEnable(GL_DEPTH_TEST);
        glDepthFunc(GL_LESS);
        glEnable(GL_CULL_FACE);
        glCullFace(GL_BACK);
        while (glGetError() != GL_NO_ERROR) {
        }
    }

    void TearDown() override
    {
        waterHeight = savedWater;
        blend ? glEnable(GL_BLEND) : glDisable(GL_BLEND);
        depthTest ? glEnable(GL_DEPTH_TEST) : glDisable(GL_DEPTH_TEST);
        culling ? glEnable(GL_CULL_FACE) : glDisable(GL_CULL_FACE);
        // drawAndRead leaves depth writes off, and glClear obeys that mask, so a later depth clear
        // would have no effect if this were not restored.
        glDepthMask(GL_TRUE);
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        glActiveTexture(GL_TEXTURE0);
        glBindTexture(GL_TEXTURE_2D, 0);
    }

    std::unique_ptr<BillBoard> makeBillBoard(Texture* texture, bool useLightIntensity, const vec4& color = vec4(1.0f),
                                             float alphaDiscardFactor = 0.0f, const vec3& at = kPoint,
                                             float width = kWidth, float height = kHeight)
    {
        // A frame count of 1 keeps the picture still, so no random start is involved and texture 0
        // is shown. The texture is passed as a raw pointer and must outlive the billboard.
        auto billBoard = std::make_unique<BillBoard>("BillBoardTest", "BillBoard", at, width, height, program, 1,
                                                     alphaDiscardFactor, useLightIntensity, 0.1f, 0.8f, 0.8f, 3.0f,
                                                     color);
        billBoard->addTexture(texture);
        // Builds the model matrix from the position; the draw places the point with that matrix.
        billBoard->update(0.0f);
        return billBoard;
    }

    // Aims the camera at the billboard from eye and clears colour and depth (to 1).
    void aimAndClear(OffscreenTarget& into, Camera& view, const BillBoard& billBoard, const vec3& eye,
                     const vec4& background)
    {
        aimCamera(view, eye, billBoard.position);
        // A previous drawAndRead has switched depth writes off. Without this the clear would leave
        // the old depth values in place.
        glDepthMask(GL_TRUE);
        into.bindAndClear(background.r, background.g, background.b, background.a);
    }

    // The transparent pass's part: program current, the point's vertex array bound, no depth writes.
    Image drawAndRead(OffscreenTarget& into, const Camera& view, BillBoard& billBoard)
    {
        // Nothing here binds the target: the draw lands in whichever framebuffer is bound, so
        // aimAndClear must have run on the same target first. Depth writes go off only now, after
        // the clear that needed them.
        glDepthMask(GL_FALSE);
        program->use();
        glBindVertexArray(billBoard.model->vao.vao);
        billBoard.draw(&view, false, false, false);
        glBindVertexArray(0);
        glUseProgram(0);
        EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
        return into.read();
    }

    Image render(BillBoard& billBoard, const vec3& eye, const vec4& background)
    {
        aimAndClear(target, camera, billBoard, eye, background);
        return drawAndRead(target, camera, billBoard);
    }

    ShaderProgram* program = nullptr;
    // Square, so one pixels-per-unit factor serves for both width and height.
    OffscreenTarget target{kSize, kSize};
    Camera camera{60.0f, 1.0f, 0.5f, 100.0f, Camera::Fixed, nullptr};
    GLboolean blend = GL_FALSE, depthTest = GL_FALSE, culling = GL_FALSE;
    float savedWater = 0.0f;
};

const vec4 kBlack(0.0f, 0.0f, 0.0f, 1.0f);

} // namespace

TEST_F(BillBoardPicture, QuadIsCentredOnItsPointFacesTheCameraAndShowsItsTextureUpright)
{
    // Four texels, bottom row first: red | green below, blue | white above.
    auto quadrants = texelTexture({vec4(1, 0, 0, 1), vec4(0, 1, 0, 1), vec4(0, 0, 1, 1), vec4(1, 1, 1, 1)}, 2, 2);
    struct Case {
        const char* label;
        vec3 from;  // direction from the point to the camera
        bool upright;  // useLightIntensity: the horizon stands upright
    };
    // The two views from above use the same direction, so the only difference between them is
    // which up axis the quad keeps.
    const Case cases[] = {
        {"a light seen level from +z", vec3(0, 0, 1), false},
        {"a light seen from above and the side", normalize(vec3(-0.6f, 1.0f, 0.8f)), false},
        {"the horizon seen level from -x", vec3(-1, 0, 0), true},
        {"the horizon seen from above and the side", normalize(vec3(-0.6f, 1.0f, 0.8f)), true},
    };
    const vec3 worldUp(0, 1, 0);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        auto billBoard = makeBillBoard(quadrants.get(), c.upright);
        const Image image = render(*billBoard, kPoint + c.from * kDistance, kBlack);
        saveTestImage(std::string("billboard_quad_") + (c.upright ? "upright_" : "facing_") +
                          (c.from.y > 0 ? "above" : "level"),
                      image);

        // A quad facing the camera spans the camera's own right and up axes; an upright one
        // keeps the world's vertical as its up axis.
        const vec3 forward = -c.from;
        // For a view from +z, forward is (0, 0, -1) and this gives (1, 0, 0), the viewer's right.
        // A view straight up or down would make the cross product zero, so no case uses one.
        const vec3 right = normalize(cross(forward, worldUp));
        const vec3 up = c.upright ? worldUp : cross(right, forward);
        const vec2 centre = project(camera, target, kPoint);
        const vec2 leftEdge = project(camera, target, kPoint - right * (kWidth / 2));
        const vec2 rightEdge = project(camera, target, kPoint + right * (kWidth / 2));
        const vec2 topEdge = project(camera, target, kPoint + up * (kHeight / 2));
        const vec2 bottomEdge = project(camera, target, kPoint - up * (kHeight / 2));

        // Measures along the row and column through the centre, which is why the expected edges
        // are projected from the middle of each side and not from the corners.
        const Extents e = extentsThrough(image, centre, kBlack);
        EXPECT_NEAR(e.left, leftEdge.x, 1.0f);
        EXPECT_NEAR(e.right, rightEdge.x, 1.0f);
        EXPECT_NEAR(e.top, topEdge.y, 1.0f);
        EXPECT_NEAR(e.bottom, bottomEdge.y, 1.0f);
        // Level views: w and h at distance 10 with a 60 degree view, in pixels.
        if (c.from.y == 0.0f) {
            // Half the image covers 10 * tan(30°) = 5.77 units at this distance, so a unit is 64 /
            // 5.77 = 11.1 pixels. The quad should measure about 22 by 44 pixels.
            const float pixelsPerUnit = kSize / 2 / (kDistance * std::tan(30.0f * kDegToRad));
            EXPECT_NEAR(e.right - e.left, kWidth * pixelsPerUnit, 1.0f);
            EXPECT_NEAR(e.bottom - e.top, kHeight * pixelsPerUnit, 1.0f);
        }

        // Filled, and nothing drawn outside the quad's box.
        const int boxPixels = int((e.right - e.left) * (e.bottom - e.top));
        // A quad facing the camera projects to a rectangle, so its pixel count has to match the
        // box within 5 percent. An upright one seen from above projects to a trapezoid that does
        // not fill the measured box exactly, so only excess beyond 10 percent counts against it.
        if (!c.upright)
            EXPECT_NEAR(drawnCount(image, kBlack), boxPixels, 0.05 * boxPixels);
        else
            EXPECT_LE(drawnCount(image, kBlack), boxPixels * 1.1);

        // u runs to the viewer's right, v upwards.
        const float qx = (e.right - e.left) / 4, qy = (e.bottom - e.top) / 4;
        // Samples the middle of each texel, a quarter of the quad away from its centre. Adding qy
        // moves down the image, to the bottom texel row that was given first.
        expectRgb(image.at(int(centre.x - qx), int(centre.y + qy)), 255, 0, 0);
        expectRgb(image.at(int(centre.x + qx), int(centre.y + qy)), 0, 255, 0);
        expectRgb(image.at(int(centre.x - qx), int(centre.y - qy)), 0, 0, 255);
        expectRgb(image.at(int(centre.x + qx), int(centre.y - qy)), 255, 255, 255);
    }
}

TEST_F(BillBoardPicture, TexelsBelowTheDiscardFactorLeaveTheImageAsItWas)
{
    // White, nearly transparent on the left, partly opaque on the right.
    auto halves = texelTexture({vec4(1, 1, 1, 0.05f), vec4(1, 1, 1, 0.6f)}, 2, 1);
    const vec4 blue(0.0f, 0.0f, 1.0f, 1.0f);
    struct Case {
        float factor;
        int leftRed, rightRed;  // blended: alpha x 255 over the blue's 0
    };
    // Left alpha is 0.05 and right alpha 0.6, giving 0.05 * 255 = 13 and 0.6 * 255 = 153 where
    // they are blended. A factor of 0.1 drops the left texel alone and 0.7 drops both. Blue reads
    // 255 either way, since white and the background both have it in full.
    const Case cases[] = {{0.0f, 13, 153}, {0.1f, 0, 153}, {0.7f, 0, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.factor);
        auto billBoard = makeBillBoard(halves.get(), false, vec4(1.0f), c.factor);
        const Image image = render(*billBoard, kPoint + vec3(0, 0, kDistance), blue);
        const vec2 centre = project(camera, target, kPoint);
        // A quarter of the quad's width in pixels: 11.1 * 2 / 4 = 5.5, which is the middle of each
        // half.
        const float quarter = kSize / 2 / (kDistance * std::tan(30.0f * kDegToRad)) * kWidth / 4;
        expectRgb(image.at(int(centre.x - quarter), int(centre.y)), c.leftRed, c.leftRed, 255);
        expectRgb(image.at(int(centre.x + quarter), int(centre.y)), c.rightRed, c.rightRed, 255);
    }
}

TEST_F(BillBoardPicture, LightColourTintsLightsAndTheSunTintsTheHorizon)
{
    // Grey rather than black, so that see-through and dark can be told apart: a transparent
    // horizon at night would show 51 here, not 0.
    const vec4 grey(0.2f, 0.2f, 0.2f, 1.0f);
    struct Case {
        const char* label;
        vec4 color;
        bool useLightIntensity;
        vec4 texel;
        int r, g, b;
    };
    // Alpha plays two parts. For a light it is the blend weight: red is 1.0 * 0.3 * 255 + 51 * 0.7
    // = 112. For the horizon it multiplies the colour and the quad stays opaque: red is 0.8 * 0.5
    // * 255 = 102, with no grey mixed in.
    const Case cases[] = {
        {"a glow: tint, its alpha the strength", vec4(1.0f, 0.7f, 0.0f, 0.3f), false, vec4(1.0f), 112, 89, 36},
        {"a fire: the frame as it is", vec4(1.0f), false, vec4(1.0f, 0.5f, 0.0f, 1.0f), 255, 128, 0},
        {"the horizon by day: sun colour times intensity", vec4(0.8f, 0.85f, 0.9f, 0.5f), true, vec4(1.0f), 102, 108,
         115},
        {"the horizon at night: dark, not see-through", vec4(0.8f, 0.85f, 0.9f, 0.0f), true, vec4(1.0f), 0, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        auto texel = texelTexture({c.texel}, 1, 1);
        auto billBoard = makeBillBoard(texel.get(), c.useLightIntensity, c.color);
        const Image image = render(*billBoard, kPoint + vec3(0, 0, kDistance), grey);
        const vec2 centre = project(camera, target, kPoint);
        expectRgb(image.at(int(centre.x), int(centre.y)), c.r, c.g, c.b);
    }
}

TEST_F(BillBoardPicture, NothingIsDrawnBelowTheWaterLine)
{
    auto white = texelTexture({vec4(1.0f)}, 1, 1);
    struct Case {
        float water;
        float bottomY;  // world height of the lowest drawn row
    };
    // The quad spans y = 3 to 7.
    const Case cases[] = {{-1000.0f, 3.0f}, {4.0f, 4.0f}, {5.0f, 5.0f}, {6.5f, 6.5f}};
    for (bool upright : {false, true})
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(upright ? "upright" : "facing") + ", water at " + std::to_string(c.water));
            waterHeight = c.water;
            auto billBoard = makeBillBoard(white.get(), upright);
            const Image image = render(*billBoard, kPoint + vec3(0, 0, kDistance), kBlack);
            // Starts the measurement at y = 6.9, just under the quad's top at 7 and above the
            // highest water level in the table. Starting from the centre at y = 5 would begin in
            // the part that is cut away when the water is at 6.5.
            const Extents e = extentsThrough(image, project(camera, target, vec3(kPoint.x, 6.9f, kPoint.z)), kBlack);
            EXPECT_NEAR(e.bottom, project(camera, target, vec3(kPoint.x, c.bottomY, kPoint.z)).y, 1.0f);
            EXPECT_NEAR(e.top, project(camera, target, kPoint + vec3(0, kHeight / 2, 0)).y, 1.0f);
        }

    // 5 + 4 = 9, which is above the quad's top at 7.
    waterHeight = kPoint.y + kHeight;
    auto billBoard = makeBillBoard(white.get(), false);
    EXPECT_EQ(drawnCount(render(*billBoard, kPoint + vec3(0, 0, kDistance), kBlack), kBlack), 0)
        << "wholly under water";
}

TEST_F(BillBoardPicture, HiddenBehindNearerSceneDepthShownInFrontOfFartherDepth)
{
    auto white = texelTexture({vec4(1.0f)}, 1, 1);
    auto billBoard = makeBillBoard(white.get(), false);
    aimAndClear(target, camera, *billBoard, kPoint + vec3(0, 0, kDistance), kBlack);
    const vec4 clip = camera.viewProjection * vec4(kPoint, 1.0f);
    // Converts the -1 to 1 range of normalized depth to the 0 to 1 range that the depth buffer
    // stores and glClearDepth takes.
    const double depth = clip.z / clip.w * 0.5 + 0.5;
    // The left half of the scene lies just in front of the billboard, the right half just behind.
    glEnable(GL_SCISSOR_TEST);
    // The scissor box limits glClear, so each half of the depth buffer gets its own value without
    // any geometry being drawn. Depth writes are still on from aimAndClear, as these clears
    // require.
    glScissor(0, 0, kSize / 2, kSize);
    // A smaller depth is nearer, and under GL_LESS the billboard fails against this value. It
    // passes against the slightly larger one on the right.
    glClearDepth(depth - 0.002);
    glClear(GL_DEPTH_BUFFER_BIT);
    glScissor(kSize / 2, 0, kSize / 2, kSize);
    glClearDepth(depth + 0.002);
    glClear(GL_DEPTH_BUFFER_BIT);
    // Left enabled, the scissor would confine the billboard to the right half and the left check
    // would pass for the wrong reason.
    glDisable(GL_SCISSOR_TEST);
    glClearDepth(1.0);

    const Image image = drawAndRead(target, camera, *billBoard);
    const vec2 centre = project(camera, target, kPoint);
    // The halves meet at the centre column, x = 64. Four pixels to either side is clear of that
    // seam and still well inside a quad about 22 pixels wide.
    EXPECT_FALSE(drawn(image, int(centre.x) - 4, int(centre.y), kBlack));
    EXPECT_TRUE(drawn(image, int(centre.x) + 4, int(centre.y), kBlack));
}

namespace {

// A stand-in flame while no fire frames have been generated: broad and white-hot at the base,
// red and thin at the tip, transparent around it.
std::unique_ptr<Texture> generatedFlame()
{
    constexpr int w = 32, h = 64;
    std::vector<vec4> texels;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            // Texel centres: u runs from -0.5 to 0.5 across the flame, v from 0 at the base to 1
            // at the tip, as the first row given is the bottom one.
            const float u = (x + 0.5f) / w - 0.5f, v = (y + 0.5f) / h;
            // The last factor pinches the root and reaches 1 at v = 0.12, where the flame is about
            // 0.41 wide to each side; from there the power term narrows it to the tip.
            const float halfWidth = 0.45f * std::pow(1.0f - v, 0.8f) * std::min(1.0f, 0.4f + v * 5.0f);
            // 1 on the axis, falling to 0 at the edge and clamped to 0 outside. The lower limit on
            // the divisor keeps it away from zero where the flame thins out.
            const float body = std::clamp(1.0f - std::abs(u) / std::max(halfWidth, 1e-3f), 0.0f, 1.0f);
            const float heat = body * (1.0f - v);
            // Heat of 1 gives (1, 1, 0.6) and heat of 0 gives (1, 0.25, 0). The square root makes
            // the edge fill in quickly: a body of 0.25 already has an alpha of 0.5.
            texels.push_back(vec4(1.0f, 0.25f + 0.75f * heat, 0.6f * heat * heat, std::sqrt(body)));
        }
    return std::make_unique<Texture>(&texels[0].x, w, h, 0, GL_TEXTURE_2D, "diffuse", "GeneratedFlame", GL_RGBA32F,
                                     GL_RGBA, GL_REPEAT, GL_LINEAR, GL_LINEAR, false);
}

} // namespace

TEST_F(BillBoardPicture, FireFrameSavedForTheEye)
{
    const std::string framePath = "resources/textures/fire/orange/000.png";
    std::unique_ptr<Texture> frame;
    // The test runs with or without the picture on disk, so the checks below have to hold for
    // either flame.
    if (fileExists(framePath)) {
        const Capture quiet;
        frame = std::make_unique<Texture>(framePath, "diffuse", "OrangeFireTexture000", 0, GL_TEXTURE_2D, GL_REPEAT,
                                          GL_LINEAR, GL_LINEAR, false, false);
    } else {
        std::cout << "[ note     ] no " << framePath << " yet; a generated flame stands in" << std::endl;
        frame = generatedFlame();
    }
    ASSERT_NE(frame->id, 0u);

    // A statue fire, seen from a little below and to the side at dusk.
    const vec3 fire(-48.6985f, 17.5f, 26.133f);
    auto billBoard = makeBillBoard(frame.get(), false, vec4(1.0f), 0.1f, fire, 1.5f, 3.0f);
    OffscreenTarget large(256, 256);
    const vec4 dusk(0.12f, 0.14f, 0.26f, 1.0f);
    aimAndClear(large, camera, *billBoard, fire + vec3(2.0f, -0.8f, 3.5f), dusk);
    const Image image = drawAndRead(large, camera, *billBoard);
    std::cout << "[ saved    ] " << saveTestImage("billboard_fire", image) << std::endl;

    // The flame shows, and only inside the quad.
    const vec3 forward = normalize(-vec3(2.0f, -0.8f, 3.5f));
    // Rebuilds the quad's axes from the same eye offset that was passed to aimAndClear; the two
    // have to stay equal or the box will not match the picture.
    const vec3 right = normalize(cross(forward, vec3(0, 1, 0)));
    const vec3 up = cross(right, forward);
    float x0 = 1e9f, x1 = -1e9f, y0 = 1e9f, y1 = -1e9f;
    // Half of the 1.5 by 3 size in each direction. The box around the four projected corners is
    // the area the flame may touch.
    for (float sx : {-0.75f, 0.75f})
        for (float sy : {-1.5f, 1.5f}) {
            const vec2 corner = project(camera, large, fire + right * sx + up * sy);
            x0 = std::min(x0, corner.x), x1 = std::max(x1, corner.x);
            y0 = std::min(y0, corner.y), y1 = std::max(y1, corner.y);
        }
    int inside = 0, outside = 0;
    for (int y = 0; y < image.height; ++y)
        for (int x = 0; x < image.width; ++x)
            if (drawn(image, x, y, dusk))
                (x + 1 >= x0 && x <= x1 && y + 1 >= y0 && y <= y1 ? inside : outside)++;
    // The quad covers roughly 13,000 pixels from this distance, so 500 asks for a visible flame
    // without depending on its exact shape.
    EXPECT_GT(inside, 500);
    EXPECT_EQ(outside, 0);
}

TEST_F(BillBoardPicture, TheHorizonFadesAsTheEyeRisesAboveItsTopAndLightsDoNot)
{
    // From high above, the horizon strip would float in the lake below the sky's own horizon.
    auto white = texelTexture({vec4(1.0f)}, 1, 1);
    waterHeight = kPoint.y - kHeight / 2;  // standing on the water, as the horizon does
    const float top = kPoint.y + kHeight / 2;
    struct Case {
        float eyeOverTop;  // over a run of kDistance
        int horizonRed;
    };
    // Over a run of 10 the eye's rise gives slopes of 0.005, 0.025 and 0.06, at which the horizon
    // is full, half faded and gone. The first case has the eye level with the quad's centre, below
    // its top.
    const Case cases[] = {{-kHeight / 2, 255}, {0.05f, 255}, {0.25f, 128}, {0.6f, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE("eye " + std::to_string(c.eyeOverTop) + " over the top");
        const vec3 eye(kPoint.x, top + c.eyeOverTop, kPoint.z + kDistance);
        for (bool horizon : {true, false}) {
            auto billBoard = makeBillBoard(white.get(), horizon);
            const Image image = render(*billBoard, eye, kBlack);
            const vec2 centre = project(camera, target, kPoint);
            const int red = horizon ? c.horizonRed : 255;
            expectRgb(image.at(int(centre.x), int(centre.y)), red, red, red);
        }
    }
    // Puts the water at y = 1, two units under the quad's base at 3. The eye is 0.6 above the top,
    // the height at which the strip standing on the water had vanished, yet this one must stay
    // white.
    waterHeight = kPoint.y - kHeight;
    auto aloft = makeBillBoard(white.get(), true);
    const Image image = render(*aloft, vec3(kPoint.x, top + 0.6f, kPoint.z + kDistance), kBlack);
    const vec2 centre = project(camera, target, kPoint);
    SCOPED_TRACE("only scenery standing on the water fades");
    expectRgb(image.at(int(centre.x), int(centre.y)), 255, 255, 255);
}
