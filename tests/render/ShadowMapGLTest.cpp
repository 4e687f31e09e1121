// The shadow map's targets and units, the shadow view's place in the frame (made on the first
// frame that needs it, kept afterwards), its preview, and a shadowed picture.
#include "base/Globals.h"
#include "gl/ShaderRegistry.h"
#include "render/ShadowMap.h"
#include "scene/Light.h"
#include "tests/render/LitTestScene.h"
#include "tests/support/DemoState.h"
#include "tests/support/OffscreenTarget.h"
#include "tests/support/Readback.h"

#include <epoxy/gl.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

namespace {

// Reads a property of mip level 0. It leaves the active unit with no 2D texture bound rather than
// the previous one, so it must not be called between binding a texture and checking that binding.
GLint levelParameter(const Texture& t, GLenum name)
{
    GLint value = 0;
    glBindTexture(GL_TEXTURE_2D, t.id);
    glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, name, &value);
    glBindTexture(GL_TEXTURE_2D, 0);
    return value;
}

// Reads sampling state, which belongs to the texture as a whole and not to one level. It clears
// the 2D binding of the active unit as well.
GLint textureParameter(const Texture& t, GLenum name)
{
    GLint value = 0;
    glBindTexture(GL_TEXTURE_2D, t.id);
    glGetTexParameteriv(GL_TEXTURE_2D, name, &value);
    glBindTexture(GL_TEXTURE_2D, 0);
    return value;
}

// Returns the GL name of the attached object, which can be compared with a texture's id.
// Afterwards the default framebuffer is bound for both drawing and reading.
GLint attachedName(GLuint framebuffer, GLenum attachment)
{
    GLint name = 0;
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
    glGetFramebufferAttachmentParameteriv(GL_FRAMEBUFFER, attachment, GL_FRAMEBUFFER_ATTACHMENT_OBJECT_NAME, &name);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    return name;
}

// Only for state with a single value. The viewport has four, and GL would write them past the end
// of this variable, so the tests query it into an array.
GLint integer(GLenum name)
{
    GLint value = 0;
    glGetIntegerv(name, &value);
    return value;
}

// Gives the window a known size, which the shadow view must return the viewport to, and resets the
// switches so that shadows turned on in one test do not reach the next.
class ShadowViewTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        screenWidth = 320;
        screenHeight = 180;
    }
    void TearDown() override { resetDemoSwitches(); }
};

// Runs from 0 to 765 and ignores alpha; the thresholds below are on this scale.
int brightness(const uint8_t* p) { return p[0] + p[1] + p[2]; }

// Writes one opaque pixel. The image needs four channels, the position must lie inside it, and the
// values must be 0 to 255 because the casts would wrap others.
void mark(Image& image, int x, int y, int r, int g, int b)
{
    uint8_t* p = image.at(x, y);
    p[0] = uint8_t(r);
    p[1] = uint8_t(g);
    p[2] = uint8_t(b);
    p[3] = 255;
}

// The ray from p toward the sun passes within `radius` of the centre.
bool rayPassesNear(const vec3& p, const vec3& toSun, const vec3& centre, float radius)
{
    // With toSun at unit length this is the distance along the ray to the point nearest the
    // centre. For p at the origin, toSun (0, 1, 0) and centre (0.5, 3, 0) it is 3, and the ray
    // misses the centre by 0.5. A negative value means that the sphere lies behind.
    const float along = dot(centre - p, toSun);
    return along > 0.0f && length(centre - (p + toSun * along)) < radius;
}

// The ray from p toward the sun meets the box.
bool rayHitsBox(const vec3& p, const vec3& toSun, const vec3& low, const vec3& high)
{
    // The stretch of the ray still inside the box, narrowed axis by axis. Starting at 0 leaves out
    // a box that lies behind p.
    float t0 = 0.0f, t1 = 1e9f;
    for (int i = 0; i < 3; ++i) {
        const float a = (low[i] - p[i]) / toSun[i];
        const float b = (high[i] - p[i]) / toSun[i];
        // The ray enters through the nearer of the two planes and leaves through the farther.
        // Which is which depends on the sign of toSun, hence the min and max.
        t0 = std::max(t0, std::min(a, b));
        t1 = std::min(t1, std::max(a, b));
    }
    // Stretches of 2 to 4 and 3 to 6 overlap from 3 to 4, a hit. With 2 to 4 and 5 to 6 the start,
    // 5, lies past the end, 4, so the ray misses.
    return t0 <= t1;
}

} // namespace

TEST(ShadowMap, Holds4096SquareColourAndDepthTargetsOnUnits8And9)
{
    ShadowMap map;
    EXPECT_EQ(map.fbo.width, 4096);
    EXPECT_EQ(map.fbo.height, 4096);
    EXPECT_EQ(map.fbo.drawBuffers, (std::vector<unsigned int>{GL_COLOR_ATTACHMENT0}));

    const Texture& colour = *map.colorTexture;
    EXPECT_EQ(colour.unit, 8);
    EXPECT_EQ(colour.type, "color");
    EXPECT_EQ(colour.name, "color");
    EXPECT_EQ(levelParameter(colour, GL_TEXTURE_INTERNAL_FORMAT), GL_RGBA16F);
    EXPECT_EQ(levelParameter(colour, GL_TEXTURE_WIDTH), 4096);
    EXPECT_EQ(textureParameter(colour, GL_TEXTURE_WRAP_S), GL_CLAMP_TO_EDGE);
    EXPECT_EQ(textureParameter(colour, GL_TEXTURE_MAG_FILTER), GL_NEAREST);
    EXPECT_EQ(textureParameter(colour, GL_TEXTURE_MIN_FILTER), GL_NEAREST);

    const Texture& depth = *map.depthTexture;
    EXPECT_EQ(depth.unit, 9);
    EXPECT_EQ(depth.type, "shadow");
    EXPECT_EQ(levelParameter(depth, GL_TEXTURE_INTERNAL_FORMAT), GL_DEPTH_COMPONENT24);
    EXPECT_EQ(levelParameter(depth, GL_TEXTURE_HEIGHT), 4096);
    EXPECT_EQ(textureParameter(depth, GL_TEXTURE_WRAP_T), GL_CLAMP_TO_EDGE);
    // GL's default minifying filter expects mipmaps, and a texture without them cannot be sampled
    // until the filter is changed.
    EXPECT_EQ(textureParameter(depth, GL_TEXTURE_MIN_FILTER), GL_NEAREST);

    EXPECT_EQ(GLuint(attachedName(map.fbo.framebuffer, GL_COLOR_ATTACHMENT0)), colour.id);
    EXPECT_EQ(GLuint(attachedName(map.fbo.framebuffer, GL_DEPTH_ATTACHMENT)), depth.id);
    glBindFramebuffer(GL_FRAMEBUFFER, map.fbo.framebuffer);
    EXPECT_EQ(glCheckFramebufferStatus(GL_FRAMEBUFFER), GLenum(GL_FRAMEBUFFER_COMPLETE));
    glBindFramebuffer(GL_FRAMEBUFFER, 0);

    // Bound for the sun: the depth on unit 9, named by "shadowTexture".
    {
        Capture quiet;
        registerFromManifest({}, {"DirectionalLightShader"}, {});
    }
    ShaderProgram& sun = *shaderRegistry.get("DirectionalLightShader");
    // The program has to be current before the map is bound, since setting a sampler with
    // glUniform acts on the program in use.
    sun.use();
    map.bind(sun);
    EXPECT_EQ(integer(GL_ACTIVE_TEXTURE), GL_TEXTURE9);
    // This query reports the binding of the active unit, which the check above has just shown to
    // be unit 9.
    EXPECT_EQ(GLuint(integer(GL_TEXTURE_BINDING_2D)), depth.id);
    GLint sampler = -1;
    glGetUniformiv(sun.program, glGetUniformLocation(sun.program, "shadowTexture"), &sampler);
    // A sampler holds the unit number, not the texture's id. If the program had no such uniform,
    // the query would fail and leave the -1.
    EXPECT_EQ(sampler, 9);
    // Unbound while unit 9 is still active; after the switch to unit 0 the same call would leave
    // the depth texture on unit 9.
    glBindTexture(GL_TEXTURE_2D, 0);
    glActiveTexture(GL_TEXTURE0);
    glUseProgram(0);
}

TEST_F(ShadowViewTest, IsMadeOnTheFirstFrameWithShadowsOnOutsideTheMatrixLookAndKept)
{
    std::unique_ptr<ShadowMap> map;
    int draws = 0;
    GLint drawnInto = -1;
    GLint viewportDuring[4] = {};
    // Records the state at the moment of drawing, because the framebuffer and viewport are put
    // back before renderShadowView returns.
    auto draw = [&] {
        ++draws;
        drawnInto = integer(GL_DRAW_FRAMEBUFFER_BINDING);
        glGetIntegerv(GL_VIEWPORT, viewportDuring);
    };

    renderShadowView(map, draw);
    EXPECT_FALSE(map) << "shadows are off at start";
    shadowMappingEnabled = true;
    // Both switches are on now, and the matrix look wins: neither a map nor a draw call may come
    // of it.
    matrixMode = true;
    renderShadowView(map, draw);
    EXPECT_FALSE(map) << "the matrix look renders no shadow view";
    EXPECT_EQ(draws, 0);

    matrixMode = false;
    // A viewport that matches neither the map nor the window, so the 320 x 180 found afterwards
    // must have been set from the window's size and not merely restored.
    glViewport(0, 0, 10, 10);
    renderShadowView(map, draw);
    ASSERT_TRUE(map);
    EXPECT_EQ(draws, 1);
    EXPECT_EQ(GLuint(drawnInto), map->fbo.framebuffer);
    EXPECT_EQ(viewportDuring[2], 4096);
    EXPECT_EQ(viewportDuring[3], 4096);
    EXPECT_EQ(integer(GL_DRAW_FRAMEBUFFER_BINDING), 0);
    EXPECT_EQ(integer(GL_READ_FRAMEBUFFER_BINDING), 0);
    GLint viewport[4] = {};
    glGetIntegerv(GL_VIEWPORT, viewport);
    EXPECT_EQ(viewport[2], 320) << "the window's viewport again";
    EXPECT_EQ(viewport[3], 180);

    // The same address after a second frame shows that the map was reused, while the draw count
    // shows that its image was rendered again.
    const ShadowMap* first = map.get();
    renderShadowView(map, draw);
    EXPECT_EQ(map.get(), first) << "made once";
    EXPECT_EQ(draws, 2);

    shadowMappingEnabled = false;
    renderShadowView(map, draw);
    EXPECT_EQ(map.get(), first) << "kept, with its last image, while shadows are off";
    EXPECT_EQ(draws, 2);
}

TEST_F(ShadowViewTest, PreviewScalesTheDepthImageOntoA1000PixelSquare)
{
    std::unique_ptr<ShadowMap> map;
    shadowMappingEnabled = true;
    // The lower-left quarter of the map near (depth 0.25), the rest cleared to nothing.
    renderShadowView(map, [] {
        // The scissor limits glClear as well, so only 2048 x 2048 of the 4096 x 4096 pixels take
        // the grey. As a byte it reads 0.25 * 255, about 64.
        glEnable(GL_SCISSOR_TEST);
        glScissor(0, 0, 2048, 2048);
        glClearColor(0.25f, 0.25f, 0.25f, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT);
        glDisable(GL_SCISSOR_TEST);
        glClearColor(0.0f, 0.0f, 0.0f, 0.0f);
    });
    OffscreenTarget window(1000, 1000);
    // Red, so that any pixel the preview fails to cover would show 255 in the channel checked
    // below.
    window.bindAndClear(1.0f, 0.0f, 0.0f, 1.0f);
    map->fbo.blitPreview();
    EXPECT_EQ(integer(GL_DRAW_FRAMEBUFFER_BINDING), 0);
    const Image shown = window.read();
    // Top row first: the grey square fills the lower-left 500 x 500 pixels.
    EXPECT_NEAR(shown.at(250, 750)[0], 64, 2);
    EXPECT_EQ(shown.at(750, 250)[0], 0) << "the rest of the map, not the window's red";
    EXPECT_EQ(shown.at(750, 750)[0], 0);
}

TEST_F(ShadowViewTest, SunCastsSoftEdgedShadowsOnTheGroundWithoutAcne)
{
    constexpr int kWidth = 480, kHeight = 270;
    LitTestScene scene(kWidth, kHeight);
    scene.geometryPass();
    // The reference picture is taken without a map and before shadows are switched on.
    scene.lightPass(nullptr);
    const Image plain = scene.total();

    std::unique_ptr<ShadowMap> map;
    shadowMappingEnabled = true;
    // Creates and fills the map, so it has to come before the light pass; until then map.get() is
    // null.
    scene.shadowView(map);
    scene.geometryPass();
    scene.lightPass(map.get());
    const Image shadowed = scene.total();
    saveTestImage("shadow_scene_off", plain);
    saveTestImage("shadow_scene_on", shadowed);
    saveTestImage("shadow_map_preview", readTexture(map->colorTexture->id));

    // Positions and normals let the test work out by geometry which pixels should be in shadow,
    // independently of the map it is checking.
    const std::vector<vec4> positions = scene.positions();
    const std::vector<vec4> normals = scene.normals();
    // The sun camera is a perspective view: shadows are cast from its eye.
    const vec3 sunEye = scene.sunTravel * -100.0f;
    // The statue's bounds, a little wider than the model.
    const vec3 statueLow = scene.statuePosition + vec3(-4.6f, 0.0f, -4.6f);
    const vec3 statueHigh = scene.statuePosition + vec3(4.6f, 12.3f, 4.6f);

    // What the checks below look at: open ground grey, ground behind the sphere blue, the sunny
    // side of the sphere white; red where either of those changed against expectation.
    Image checked(kWidth, kHeight, 4);
    int groundInShadow = 0, groundDarkened = 0, openGround = 0, openGroundChanged = 0;
    int litSphere = 0, litSphereChanged = 0;
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x) {
            const vec4 p = positions[size_t(y) * kWidth + x];
            const vec3 n = vec3(normals[size_t(y) * kWidth + x]);
            // Nothing was drawn at this pixel, so it has no surface to judge.
            if (p.w < 0.5f)
                continue;
            const int off = brightness(plain.at(x, y));
            const int on = brightness(shadowed.at(x, y));
            const vec3 w(p);
            // Worked out for each pixel, since the rays meet at the sun's eye and are not
            // parallel.
            const vec3 toSun = normalize(sunEye - w);
            if (std::abs(w.y) < 0.01f && n.y > 0.99f) {
                const float radius = LitTestScene::kSphereRadius;
                // Only the core of the shadow, 0.8 of the radius, must be dark, and only ground
                // beyond 1.1 must be unchanged. The band between them holds the soft edge and is
                // not judged.
                if (rayPassesNear(w, toSun, scene.sphereCentre, 0.8f * radius)) {
                    ++groundInShadow;
                    // Shadow must take away more than 40 percent: a pixel with brightness 300 has
                    // to fall below 180.
                    const bool dark = on < off * 0.6;
                    groundDarkened += dark;
                    mark(checked, x, y, dark ? 0 : 255, 0, dark ? 255 : 0);
                } else if (!rayPassesNear(w, toSun, scene.sphereCentre, 1.1f * radius) &&
                           !rayHitsBox(w, toSun, statueLow, statueHigh)) {
                    ++openGround;
                    // Allows a difference of 6 out of 765, or 2 per colour channel when spread
                    // evenly.
                    const bool changed = std::abs(on - off) > 6;
                    openGroundChanged += changed;
                    mark(checked, x, y, changed ? 255 : 96, changed ? 0 : 96, changed ? 0 : 96);
                }
            } else if (length(w - scene.sphereCentre) < LitTestScene::kSphereRadius * 1.01f &&
                       dot(normalize(w - scene.sphereCentre), toSun) > 0.2f &&
                       !rayHitsBox(w, toSun, statueLow, statueHigh)) {
                // The sunny side of a sphere: nothing but the statue could shadow it.
                ++litSphere;
                const bool changed = std::abs(on - off) > 6;
                litSphereChanged += changed;
                mark(checked, x, y, 255, changed ? 0 : 255, changed ? 0 : 255);
            }
        }
    saveTestImage("shadow_scene_checked", checked);
    // The minimum counts keep the equalities from passing on nothing: if the sphere's shadow fell
    // outside the picture, 0 darkened out of 0 would match.
    EXPECT_GT(groundInShadow, 200) << "the sphere's shadow lies in the picture";
    EXPECT_EQ(groundDarkened, groundInShadow) << "the ground behind the sphere is in shadow";
    EXPECT_GT(openGround, 20000);
    EXPECT_EQ(openGroundChanged, 0) << "open ground shows no acne";
    EXPECT_GT(litSphere, 300);
    EXPECT_EQ(litSphereChanged, 0) << "no acne on the sunny side of a curved surface";

    // The statue's shadow: the ground below its middle, seen along the light.
    const vec3 middle = scene.statuePosition + vec3(0.0f, 6.0f, 0.0f);
    // Points downward, so its y is negative and the minus sign in the next line makes the distance
    // positive.
    const vec3 fromSun = normalize(middle - sunEye);
    // Follows the light from 6 units up down to the ground at height 0. With fromSun.y at -0.5
    // that takes 6 / 0.5 = 12 units along the ray.
    const vec3 onGround = middle + fromSun * (6.0f / -fromSun.y);
    const auto [sx, sy] = projectToPixel(scene.camera, onGround, kWidth, kHeight);
    // The pixel is used as an index into both images below, so a point projected outside the
    // picture has to end the test here.
    ASSERT_TRUE(sx > 0 && sx < kWidth && sy > 0 && sy < kHeight);
    EXPECT_LT(brightness(shadowed.at(sx, sy)), brightness(plain.at(sx, sy)) * 0.6) << "the statue casts a shadow";
}

namespace {

// The sun's share of a ground point's light under the shadow map: its brightness with the map
// over its brightness without, as seen by a camera held close above the point.
class GroundCloseUp {
public:
    // The test scene's objects and one more, in the shadow view and in every look.
    GroundCloseUp(LitTestScene& litScene, SceneObject& extra) : scene(litScene), added(extra)
    {
        shadowMappingEnabled = true;
        renderShadowView(map, [this] { draw(scene.sunCamera, true); });
    }

    // Looks at `at` from `eye`, and keeps the picture without and with the shadows.
    void look(const vec3& eye, const vec3& at)
    {
        aim(scene.camera, eye, at);
        scene.beginGeometry();
        glEnable(GL_DEPTH_TEST);
        draw(scene.camera, false);
        scene.lightPass(nullptr);
        plain = scene.total();
        scene.lightPass(map.get());
        shadowed = scene.total();
    }

    float sunShare(const vec3& p) const
    {
        const auto [x, y] = projectToPixel(scene.camera, p, plain.width, plain.height);
        EXPECT_TRUE(x >= 0 && x < plain.width && y >= 0 && y < plain.height);
        return float(brightness(shadowed.at(x, y))) / float(std::max(brightness(plain.at(x, y)), 1));
    }

    Image shadowed;

private:
    void draw(const Camera& view, bool shadowMode)
    {
        SunlitView::drawObjects({scene.ground.get(), scene.statue.get(), scene.sphere.get(), &added}, view, false,
                                shadowMode);
    }

    LitTestScene& scene;
    SceneObject& added;
    std::unique_ptr<ShadowMap> map;
    Image plain;
};

} // namespace

TEST_F(ShadowViewTest, ShadowEdgesAreGradedAndFarCastersCastFainterShadows)
{
    LitTestScene scene(320, 180);
    // A ball high over open ground, like a bird over the grass.
    const vec3 floaterCentre(-4.0f, 14.0f, -2.0f);
    auto floater = SunlitView::object("Floater", modelRegistry.get("sphere"), scene.sphereColour.get(), floaterCentre,
                                      vec3(1.0f), {0.7f, 0.8f, 0.2f, 3.0f});
    GroundCloseUp view(scene, *floater);
    const vec3 travel = scene.sunTravel;
    // Where the ray from the sun camera's eye through p meets the ground.
    const vec3 sunEye = travel * -100.0f;
    auto onGround = [&](const vec3& p) {
        const vec3 ray = normalize(p - sunEye);
        return p + ray * (p.y / -ray.y);
    };

    // The edge of the resting sphere's shadow, where the ray grazing its side meets the ground,
    // crossed square to the light: from deep shadow to full sun over a few map texels, not at
    // one step between two pixels (a pixel spans about a third of a map texel here).
    const vec3 toSphere = normalize(scene.sphereCentre - sunEye);
    const vec3 side = normalize(cross(toSphere, vec3(0.0f, 1.0f, 0.0f)));
    const vec3 edge = onGround(scene.sphereCentre + side * LitTestScene::kSphereRadius);
    view.look(edge + vec3(0.0f, 1.2f, 0.6f), edge);
    std::vector<float> shares;
    for (int i = -40; i <= 40; ++i)
        shares.push_back(view.sunShare(edge + side * (0.005f * float(i))));
    saveTestImage("shadow_edge_close_up", view.shadowed);
    const float deep = *std::min_element(shares.begin(), shares.end());
    ASSERT_LT(deep, 0.6f) << "the samples start in the sphere's shadow";
    EXPECT_GT(shares.back(), 0.98f) << "and end in the sun";
    int graded = 0;
    for (float s : shares)
        graded += s > deep + 0.1f * (1.0f - deep) && s < deep + 0.9f * (1.0f - deep);
    // 0.005 units a sample: the map's texels are some 0.028 units wide at this distance.
    EXPECT_GE(graded, 10) << "the edge runs from shadow to sun over at least 0.05 units";
    for (size_t i = 1; i < shares.size(); ++i)
        EXPECT_GE(shares[i], shares[i - 1] - 0.03f) << "the edge brightens steadily, sample " << i;

    // Under the floating ball, whose shadow falls 14 units below it, the ground keeps more of
    // the sun than under the resting sphere, though it is still shadowed.
    const vec3 underFloater = onGround(floaterCentre);
    view.look(underFloater + vec3(0.0f, 6.0f, 3.0f), underFloater);
    const float floaterShare = view.sunShare(underFloater);
    const vec3 underSphere = onGround(scene.sphereCentre);
    view.look(underSphere + vec3(0.0f, 4.0f, 0.0f) + travel * 4.0f, underSphere);
    const float sphereShare = view.sunShare(underSphere);
    EXPECT_LT(sphereShare, 0.5f);
    EXPECT_GT(floaterShare, sphereShare + 0.2f) << "a far caster's shadow is fainter";
    EXPECT_LT(floaterShare, 0.85f) << "but still a shadow";
}
