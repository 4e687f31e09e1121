// The Grass object with a context: its tiles and their terrain quads, the blade meshes it
// uploads, what its draw leaves behind, which tiles it skips, what it casts into the shadow
// map, and the ground's matrix frames.
// Fixture maps stand in for the shipped ones, so every number here is known.
#include "base/Globals.h"
#include "base/Rand.h"
#include "base/SceneClock.h"
#include "gl/ShaderProgram.h"
#include "gl/VAO.h"
#include "render/ShadowMap.h"
#include "scene/GrassPatch.h"
#include "scene/Ground.h"
#include "scene/Light.h"
#include "tests/scene/GrassFixtures.h"
#include "tests/scene/GrassView.h"
#include "tests/support/DemoState.h"
#include "tests/support/FakeKeys.h"
#include "tests/support/TimingLines.h"

#include <GLFW/glfw3.h>
#include <epoxy/gl.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <sstream>
#include <set>

using namespace grassfixture;

namespace {

constexpr int kWidth = 320;
constexpr int kHeight = 180;

// The contents of a vertex array's buffer for one attribute, as vec4s.
std::vector<vec4> readAttribute(const VAO& vao, const std::string& attribute, int components)
{
    // Names and buffers are parallel arrays, so the index of the name is also the index of its
    // buffer.
    for (size_t i = 0; i < vao.attributeNames.size(); ++i)
        if (vao.attributeNames[i] == attribute) {
            // The component count must be the one the buffer was filled with, and at least 2,
            // since the loop below reads two floats per vertex unconditionally. Components that
            // the buffer lacks come back as 0.
            std::vector<float> floats(size_t(vao.vertexCount) * size_t(components));
            glBindBuffer(GL_ARRAY_BUFFER, vao.vbos[i]);
            glGetBufferSubData(GL_ARRAY_BUFFER, 0, GLsizeiptr(floats.size() * sizeof(float)), floats.data());
            glBindBuffer(GL_ARRAY_BUFFER, 0);
            std::vector<vec4> values;
            for (size_t v = 0; v < floats.size(); v += size_t(components))
                values.emplace_back(floats[v], floats[v + 1], components > 2 ? floats[v + 2] : 0.0f,
                                    components > 3 ? floats[v + 3] : 0.0f);
            return values;
        }
    // The failure is recorded without stopping the test, and the empty result then differs from
    // any filled list it is compared with.
    ADD_FAILURE() << "no attribute " << attribute;
    return {};
}

int coveredPixels(const PositionImage& image)
{
    int count = 0;
    // The w component serves as the coverage mark here, so a pixel counts whatever position is
    // stored in its other three components.
    for (const vec4& texel : image.texels)
        count += texel.w > 0.5f ? 1 : 0;
    return count;
}

// The scene's sun camera: fixed, 100 units back along the light, looking at the origin.
Camera sunCamera()
{
    // The near and far distances, 20 and 160, are repeated in sunDistance and must change together
    // with it.
    Camera sun(60.0f, 1.0f, 20.0f, 160.0f, Camera::Fixed, nullptr);
    // The light points downward, so multiplying by -100 puts the eye above the field, at about
    // (-42, 74, 53). The origin is then 100 units away, well between the near and far planes.
    sun.setView(lookAt(normalize(vec3(0.4f, -0.7f, -0.5f)) * -100.0f, vec3(0.0f), vec3(0.0f, 1.0f, 0.0f)));
    return sun;
}

// Where a world point falls in the shadow map (texel) and its window depth there.
vec3 inShadowMap(const Camera& sun, const vec3& p)
{
    // The steps are the usual ones: divide by w, then move x, y and depth from [-1, 1] to [0, 1],
    // and scale x and y to texels. The origin, which the sun looks at, falls in the middle of the
    // map at a depth of about 0.914.
    const vec4 clip = sun.viewProjection * vec4(p, 1.0f);
    const vec3 ndc = vec3(clip) / clip.w;
    return vec3((vec2(ndc) * 0.5f + 0.5f) * float(ShadowMap::kSize), ndc.z * 0.5f + 0.5f);
}

// Distance along the sun camera's axis of a window depth (near 20, far 160).
float sunDistance(float depth)
{
    // Window depth is not linear in distance, so depths are turned back into units before they are
    // compared. Depth 0 gives 6400 / 320 = 20, depth 1 gives 6400 / 40 = 160, and the origin's
    // 0.914 gives about 100.
    const float n = 20.0f, f = 160.0f;
    return 2.0f * n * f / (f + n - (2.0f * depth - 1.0f) * (f - n));
}

// Depths of a rectangle of the shadow map, bottom row first.
std::vector<float> shadowDepths(const ShadowMap& map, int x, int y, int width, int height)
{
    std::vector<float> depths(size_t(width) * size_t(height));
    glBindFramebuffer(GL_READ_FRAMEBUFFER, map.fbo.framebuffer);
    // Each depth is a 4-byte float, so rows are packed without padding at this alignment and fill
    // the vector exactly.
    glPixelStorei(GL_PACK_ALIGNMENT, 4);
    glReadPixels(x, y, width, height, GL_DEPTH_COMPONENT, GL_FLOAT, depths.data());
    glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
    return depths;
}

// The two sets of map pictures are written once for the whole suite, while texture registrations
// and demo switches are renewed around each test, because tests change both.
class GrassTest : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        islandMaps = new Maps();
        // The options are full density and empty title cards. The height map is the same island as
        // in the other set.
        fullMaps = new Maps({true, true});
    }
    static void TearDownTestSuite()
    {
        delete islandMaps;
        delete fullMaps;
    }

    void SetUp() override
    {
        registerGrassResources(islandMaps->textureRoot());
        resetDemoSwitches();
    }
    void TearDown() override
    {
        // This also runs after a failed assertion has left a test early. Some tests end with title
        // card mode still on, so the switches are put back here too, along with the framebuffer
        // and program bindings.
        unregisterGrassTextures();
        resetDemoSwitches();
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        glUseProgram(0);
    }

    // A Grass as the scene assembly builds one, over the given field and maps; its first update
    // (which draws random numbers for the matrix look) only when asked.
    static std::unique_ptr<Grass> makeGrass(const GroundRect& field, const Maps& maps, bool updated = true)
    {
        // The registration must come first, because the textures fetched by name below have to be
        // the ones read from these maps. It replaces the entries of any Grass built earlier.
        registerGrassResources(maps.textureRoot());
        auto grass = std::make_unique<Grass>(field.x0, field.x1, field.z0, field.z1, shaderRegistry.get("GrassShader"),
                                             0.7f, 0.2f, 0.7f, 5.0f, maps.textureRoot());
        for (const char* name : {"GrassDiffuseTexture", "GrassAlphaTexture", "GrassDensityTexture", "HeightMapTexture"})
            grass->addTexture(textureRegistry.get(name));
        // A test that counts random numbers passes false, so that the draws of the first update do
        // not mix with those of the blades.
        if (updated)
            grass->update(0.0f);
        return grass;
    }

    // These are static because the suite-wide set-up runs without a test object.
    static Maps* islandMaps;
    static Maps* fullMaps;
};

Maps* GrassTest::islandMaps = nullptr;
Maps* GrassTest::fullMaps = nullptr;

} // namespace

TEST_F(GrassTest, ProgramsBuildWithoutComplaintAndKnowTheirAttributes)
{
    // The capture must exist before the programs are built, since anything printed while they
    // compile and link counts as a complaint.
    Capture capture;
    ShaderProgram ground("shaders/GroundShader", "GroundShader", false, true, true, false);
    ShaderProgram grass("shaders/GrassShader", "GrassShader", false, true, true, false);
    EXPECT_TRUE(ground.valid);
    EXPECT_TRUE(grass.valid);
    EXPECT_EQ(capture.stdout_(), "");
    EXPECT_EQ(capture.stderr_(), "");
    // The location is -1 for an attribute that the linked program does not use, so a shader edit
    // that stops reading one is noticed here.
    for (const char* attribute : {"position", "uv"})
        EXPECT_GE(glGetAttribLocation(ground.program, attribute), 0) << attribute;
    for (const char* attribute : {"position", "midPosition", "uv"})
        EXPECT_GE(glGetAttribLocation(grass.program, attribute), 0) << attribute;
}

TEST_F(GrassTest, FieldOf160IsSixtyFourTilesWithTheirQuadsAndBoxes)
{
    Capture capture;
    const std::unique_ptr<Grass> grass = makeGrass({-80.0f, 80.0f, -80.0f, 80.0f}, *islandMaps);
    EXPECT_EQ(capture.stdout_(), "") << "every map, program and attribute is found";
    EXPECT_EQ(grass->type, "Grass");
    EXPECT_EQ(grass->name, "");
    EXPECT_EQ(grass->bounds, vec4(-80.0f, 80.0f, -80.0f, 80.0f));
    EXPECT_EQ(grass->groundShader->name, "GroundShader");
    EXPECT_EQ(grass->heightMapNormals.name, "HeightMapTextureNormal");
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(grass->introTextures[size_t(i)]->name, "IntroTexture" + std::to_string(i));
    // The box is held through a base pointer, and the cast relies on the field's box being a
    // BoundingBox.
    const auto* fieldBox = static_cast<const BoundingBox*>(grass->boundingBox.get());
    EXPECT_EQ(fieldBox->maxY, 90.0f);

    ASSERT_EQ(grass->patches.size(), 64u);
    for (size_t k = 0; k < 64; ++k) {
        SCOPED_TRACE(k);
        const GrassPatch& patch = *grass->patches[k];
        // The same column-by-column order as fieldTiles: patch 35 is column 4 and row 3, so it
        // starts at x 0, z -20.
        const float x0 = -80.0f + 20.0f * float(k / 8), z0 = -80.0f + 20.0f * float(k % 8);
        EXPECT_EQ(patch.tile.x0, x0);
        EXPECT_EQ(patch.tile.x1, x0 + 20.0f);
        EXPECT_EQ(patch.tile.z0, z0);
        EXPECT_EQ(patch.tile.z1, z0 + 20.0f);
        // The quad itself lies flat at height 0, while the box around the tile reaches up to 90.
        EXPECT_EQ(patch.tile.y0, 0.0f);
        EXPECT_EQ(patch.tile.y1, 0.0f);
        EXPECT_EQ(patch.box.minX, x0);
        EXPECT_EQ(patch.box.maxZ, z0 + 20.0f);
        EXPECT_EQ(patch.box.minY, 0.0f);
        EXPECT_EQ(patch.box.maxY, 90.0f);
        EXPECT_TRUE(patch.visible);
        EXPECT_EQ(patch.tile.vertexArray.indexCount, 6);
    }
    // The island's corners lie in the lake: no blade of any mesh there.
    EXPECT_TRUE(grass->patches[0]->highMeshEmpty);
    // Even the inner corner of this tile, at map position (0.125, 0.125), is about 1.33 island
    // radii from the centre. The height there is 0, so the density map is black.
    EXPECT_TRUE(grass->patches[0]->lowMeshEmpty);
    EXPECT_TRUE(grass->patches[0]->introMeshEmpty);
    // Near the middle: dry land with dense grass, sparse grass and title-card blades.
    const GrassPatch& middle = *grass->patches[4 * 8 + 3];  // x 0..20, z -20..0, under the cards
    EXPECT_FALSE(middle.highMeshEmpty || middle.lowMeshEmpty || middle.introMeshEmpty);
    // The island's density has red on all dry land but green in clumps, so the high mesh must hold
    // more vertices than the low one.
    EXPECT_GT(middle.meshes[HighMesh].vertexCount, middle.meshes[LowMesh].vertexCount);
}

// The first uv pair runs over the field, so a 20 unit tile covers 20 / 160 = 0.125 of it. The
// second pair runs from 0 to 1 over the tile itself.
TEST_F(GrassTest, CornerTilesUvRunsOverTheWholeField)
{
    const std::unique_ptr<Grass> grass = makeGrass({-80.0f, 80.0f, -80.0f, 80.0f}, *fullMaps);
    const Quad& tile = grass->patches[0]->tile;
    const std::vector<vec4> positions = readAttribute(tile.vertexArray, "position", 3);
    const std::vector<vec4> uvs = readAttribute(tile.vertexArray, "uv", 4);
    // The buffer holds three components per position; the fourth 0 is the filler from
    // readAttribute.
    const vec4 expectedPositions[4] = {{-80, 0, -80, 0}, {-60, 0, -80, 0}, {-60, 0, -60, 0}, {-80, 0, -60, 0}};
    const vec4 expectedUvs[4] = {{0, 0, 0, 0}, {0.125f, 0, 1, 0}, {0.125f, 0.125f, 1, 1}, {0, 0.125f, 0, 1}};
    ASSERT_EQ(uvs.size(), 4u);
    for (size_t i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(positions[i], expectedPositions[i]);
        EXPECT_EQ(uvs[i], expectedUvs[i]);
    }
}

TEST_F(GrassTest, FieldOf50WideHasANarrowLastColumnAndUploadsTheBladesInTileOrder)
{
    const unsigned seed = 4711;
    seedDemoRand(seed);
    const std::unique_ptr<Grass> grass = makeGrass({0.0f, 50.0f, 0.0f, 40.0f}, *fullMaps, false);
    // The first update is left out, so the next number drawn shows exactly how far building the
    // blades has advanced the sequence.
    const int afterConstruction = demoRand();

    ASSERT_EQ(grass->patches.size(), 6u);
    // Three columns of two tiles each: index 4 is column 4 / 2 = 2 and row 0.
    const GrassPatch& narrow = *grass->patches[4];  // third column, first row
    EXPECT_EQ(narrow.tile.x0, 40.0f);
    EXPECT_EQ(narrow.tile.x1, 50.0f);
    EXPECT_EQ(narrow.tile.z1, 20.0f);
    // A tile of 10 by 20 units has 4000 candidates. Full density takes all of them into both
    // detail meshes, with four vertices per blade.
    EXPECT_EQ(narrow.meshes[HighMesh].vertexCount, 4 * 4000);
    EXPECT_EQ(narrow.meshes[LowMesh].vertexCount, 4 * 4000);
    EXPECT_TRUE(narrow.introMeshEmpty);

    // 4 full tiles and 2 narrow ones, eight numbers per candidate, and nothing else drawn.
    seedDemoRand(seed);
    // That is 40000 candidates and 320000 numbers. One more or one fewer drawn anywhere in the
    // constructor would shift the number compared below.
    for (int i = 0; i < 8 * (4 * 8000 + 2 * 4000); ++i)
        demoRand();
    EXPECT_EQ(afterConstruction, demoRand());

    // The first tile's blades are the first ones generated, uploaded as generated.
    seedDemoRand(seed);
    // A uniform grid samples the same everywhere, so 2 by 2 texels of white can stand for the full
    // density picture. The patterns are left out, and the intro mesh is not compared.
    const std::vector<ColourGrid> full{ColourGrid(2, std::vector<vec3>(2, vec3(1.0f)))};
    const BladeMeshes first = generateBlades({0, 20, 0, 20}, {0, 50, 0, 40}, 8000, BladeParameters{}, full);
    const VAO& uploaded = grass->patches[0]->meshes[HighMesh];
    // The comparison is exact, so the order of the blades, the corner order and every float must
    // survive the upload unchanged.
    EXPECT_EQ(readAttribute(uploaded, "position", 4), first[HighMesh].position);
    EXPECT_EQ(readAttribute(uploaded, "midPosition", 4), first[HighMesh].midPosition);
    EXPECT_EQ(readAttribute(uploaded, "uv", 4), first[HighMesh].uv);
}

TEST_F(GrassTest, EmptyMeshesAndCulledPatchesIssueNoDrawCall)
{
    registerGrassResources(fullMaps->textureRoot());
    const std::vector<ColourGrid> denseOnly{ColourGrid(2, std::vector<vec3>(2, vec3(1.0f)))};
    // The field given here is just the one tile, and 200 blades are few enough to check the
    // returned count directly.
    GrassPatch patch({0, 20, 0, 20}, {0, 20, 0, 20}, 200, BladeParameters{}, denseOnly, ColourGrid{},
                     shaderRegistry.get("GrassShader"), shaderRegistry.get("GroundShader"));
    ASSERT_TRUE(patch.introMeshEmpty);
    ASSERT_FALSE(patch.highMeshEmpty);

    // A program without tessellation stages is current: any draw of patches is then an error,
    // so the error state tells whether a draw call was made.
    GrassView view(8, 8);  // registers "ObjectShader"
    shaderRegistry.get("ObjectShader")->use();
    // OpenGL may hold several error flags and hands out one per call, so all are cleared first;
    // otherwise an old error could pass for a draw.
    while (glGetError() != GL_NO_ERROR) {
    }
    const vec3 inside(10.0f, 5.0f, 10.0f);
    const auto draw = [&](BladeMeshIndex level, const vec3& eye, float water = 0.0f) {
        return patch.draw(level, patch.roots, eye, 150.0f, true, water);
    };
    // This control comes first. Without proof that a real draw raises the error, the checks for no
    // error below would show nothing.
    EXPECT_EQ(draw(HighMesh, inside), 200u);
    EXPECT_EQ(glGetError(), GLenum(GL_INVALID_OPERATION)) << "control: a visible, filled mesh is drawn";
    // The tile ends at x 20, so from x 400 its nearest point is 380 units away, far beyond the
    // limit of 150 that the lambda passes.
    EXPECT_EQ(draw(HighMesh, vec3(400.0f, 5.0f, 10.0f)), 0u);
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR)) << "a tile wholly beyond the far limit";
    // The water stands 0.1 above the highest root in the tile, so every root is below it.
    EXPECT_EQ(draw(HighMesh, inside, patch.roots.highestRoot + 0.1f), 0u);
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR)) << "a tile wholly under the water";
    draw(IntroMesh, inside);
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR)) << "an empty mesh";
    // With the flag cleared, even the eye position that drew 200 blades in the control must issue
    // nothing.
    patch.visible = false;
    draw(HighMesh, inside);
    draw(LowMesh, inside);
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR)) << "a patch outside the view";
    glUseProgram(0);
}

TEST_F(GrassTest, TitleCardsMakeTheGroundProgramCurrentButDrawNoTerrain)
{
    const std::unique_ptr<Grass> grass = makeGrass({-20.0f, 20.0f, -20.0f, 20.0f}, *fullMaps);
    GrassView view(kWidth, kHeight);
    Camera camera = aimedCamera(kWidth, kHeight, vec3(0.0f, 40.0f, -45.0f), vec3(0.0f));

    grassPatternMode = true;  // the fixture's cards are empty: nothing at all should show
    // The counter runs on through the whole program, so the tests compare its change and not its
    // value.
    int switches = shaderSwitchCount;
    view.geometry(*grass, camera, false, false, false);
    // The ground program is made current although no terrain is drawn under the title cards, and
    // the count of switches depends on that.
    EXPECT_EQ(shaderSwitchCount - switches, 2) << "both programs made current";
    EXPECT_EQ(coveredPixels(view.positions()), 0);

    grassPatternMode = false;
    switches = shaderSwitchCount;
    view.geometry(*grass, camera, false, false, false);
    EXPECT_EQ(shaderSwitchCount - switches, 2);
    // A tenth of the picture is 5760 pixels, far more than a few stray blades would cover.
    EXPECT_GT(coveredPixels(view.positions()), kWidth * kHeight / 10) << "terrain and blades";
}

TEST_F(GrassTest, DrawLeavesFourVerticesPerPatchNoProgramAndCullingOn)
{
    const std::unique_ptr<Grass> grass = makeGrass({-20.0f, 20.0f, -20.0f, 20.0f}, *fullMaps);
    GrassView view(kWidth, kHeight);
    Camera camera = aimedCamera(kWidth, kHeight, vec3(0.0f, 40.0f, -45.0f), vec3(0.0f));
    for (bool pattern : {false, true}) {
        grassPatternMode = pattern;
        // The value is set to 3 before each draw, so that a 4 read afterwards was set by this draw
        // and is not left from the previous round.
        glPatchParameteri(GL_PATCH_VERTICES, 3);
        view.geometry(*grass, camera, false, false, false);
        // The program starts at -1, which no query returns, so the 0 expected below must come from
        // OpenGL.
        GLint vertices = 0, program = -1;
        glGetIntegerv(GL_PATCH_VERTICES, &vertices);
        glGetIntegerv(GL_CURRENT_PROGRAM, &program);
        EXPECT_EQ(vertices, 4);
        EXPECT_EQ(program, 0);
        EXPECT_TRUE(glIsEnabled(GL_CULL_FACE));
        EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
    }
}

TEST_F(GrassTest, FieldOutOfViewDrawsNothingAndKeepsItsTilesFlags)
{
    const std::unique_ptr<Grass> grass = makeGrass({-20.0f, 20.0f, -20.0f, 20.0f}, *fullMaps);
    GrassView view(kWidth, kHeight);

    // Half the field in view: the tiles on the other side are skipped.
    Camera sideways = aimedCamera(kWidth, kHeight, vec3(30.0f, 8.0f, 0.0f), vec3(60.0f, 0.0f, 0.0f));
    grass->cull(sideways);
    EXPECT_FALSE(grass->inFrustum);
    Camera half = aimedCamera(kWidth, kHeight, vec3(5.0f, 10.0f, 0.0f), vec3(40.0f, 5.0f, 0.0f));
    grass->cull(half);
    ASSERT_TRUE(grass->inFrustum);
    std::vector<bool> flags;
    for (const auto& patch : grass->patches)
        flags.push_back(patch->visible);
    // Patches 0 and 1 are the column from x -20 to 0, behind an eye at x 5 that looks along +x.
    // Patches 2 and 3 are the column from x 0 to 20.
    EXPECT_EQ(flags, (std::vector<bool>{false, false, true, true}));

    // Looking away: nothing is drawn, no program made current, the tiles keep their flags.
    Camera away = aimedCamera(kWidth, kHeight, vec3(0.0f, 10.0f, -50.0f), vec3(0.0f, 10.0f, -100.0f));
    // The eye looks along -z from beyond the field, so the whole field is behind it. The unchanged
    // counter shows that the draw stops before any program is used.
    const int switches = shaderSwitchCount;
    view.geometry(*grass, away, false, false, false);
    EXPECT_FALSE(grass->inFrustum);
    EXPECT_EQ(shaderSwitchCount, switches);
    EXPECT_EQ(coveredPixels(view.positions()), 0);
    // The field's box is tested before its tiles, so a field out of view leaves the flags of the
    // last visible view in place. Code that reads a tile's flag has to look at the field's
    // inFrustum first.
    for (size_t i = 0; i < flags.size(); ++i)
        EXPECT_EQ(grass->patches[i]->visible, flags[i]) << i;
}

TEST_F(GrassTest, TilesWhoseBladesCannotReachTheViewSendNoneAndThePictureStaysTheSame)
{
    const std::unique_ptr<Grass> grass = makeGrass({-40.0f, 40.0f, -40.0f, 40.0f}, *fullMaps);
    GrassView view(kWidth, kHeight);
    // Wind moves the blades with scene time, and the pictures are compared texel by texel, so time
    // must stand still until both rounds are drawn.
    holdSceneTime(3.0);  // the same wind in both pictures
    struct Case {
        const char* what;
        vec3 eye, target;
    };
    const Case cases[] = {
        {"low across the field", vec3(-35.0f, 4.0f, -35.0f), vec3(0.0f, 2.0f, -30.0f)},
        {"down on one tile", vec3(10.0f, 25.0f, 10.0f), vec3(10.0f, 0.0f, 9.0f)},
        {"along an edge", vec3(0.5f, 6.0f, 45.0f), vec3(0.5f, 3.0f, 0.0f)},
        {"up past the far tiles", vec3(0.0f, 3.0f, 40.0f), vec3(0.0f, 40.0f, 0.0f)},
    };
    // The culled pictures have to be taken first, because the reference round below overwrites the
    // blade boxes of this Grass for good.
    std::vector<PositionImage> culled;
    uint64_t sentCulled = 0, sentReference = 0;
    for (const Case& c : cases) {
        Camera camera = aimedCamera(kWidth, kHeight, c.eye, c.target);
        view.geometry(*grass, camera, false, false, false);
        culled.push_back(view.positions());
        sentCulled += grass->bladePatchesSent;
    }
    // The reference: every tile whose tall box is in view sends its blades, as before.
    for (const auto& patch : grass->patches)
        patch->bladeBox = patch->box;
    for (size_t i = 0; i < std::size(cases); ++i) {
        Camera camera = aimedCamera(kWidth, kHeight, cases[i].eye, cases[i].target);
        view.geometry(*grass, camera, false, false, false);
        sentReference += grass->bladePatchesSent;
        const PositionImage expected = view.positions();
        // Two blank pictures would be equal as well, so each view must show some grass.
        ASSERT_GT(coveredPixels(expected), 50) << cases[i].what << ": some grass in the picture";
        EXPECT_EQ(culled[i].texels, expected.texels) << cases[i].what;
    }
    releaseSceneTime();
    // The counts are summed over all four views, so a single view in which nothing can be skipped
    // does not fail the test.
    EXPECT_LT(sentCulled, sentReference) << "some tiles' blades lay wholly outside the view";
}

TEST_F(GrassTest, ShadowMapHoldsTheTerrainButNotTheFieldsBladesAndTheTitleCardsBlades)
{
    // Blades everywhere on the island: drawn, they would stand between the sun and the ground.
    std::unique_ptr<Grass> grass = makeGrass({-20.0f, 20.0f, -20.0f, 20.0f}, *fullMaps);
    const Camera camera = aimedCamera(kWidth, kHeight, vec3(0.0f, 60.0f, -40.0f), vec3(0.0f));
    // The test calls draw itself, so it also has to cull first, and it does so with the picture's
    // camera, not the sun's.
    grass->cull(camera);
    const Camera sun = sunCamera();
    shadowMappingEnabled = true;
    // The pointer starts empty and is passed on to be filled; the same map then serves both halves
    // of the test.
    std::unique_ptr<ShadowMap> map;
    renderShadowView(map, [&] { grass->draw(&sun, false, false, true); });

    // The island's terrain, hills and all, at its height: what the sun sees first.
    int points = 0, atTerrain = 0;
    float highest = 0.0f;
    std::ostringstream misses;
    // A grid with a step of 2, cut to a circle of radius 12, gives 113 points, well inside the
    // island and the 40 unit field.
    for (float x = -12.0f; x <= 12.0f; x += 2.0f)
        for (float z = -12.0f; z <= 12.0f; z += 2.0f) {
            if (std::hypot(x, z) > 12.0f)
                continue;
            // The expected height comes from the formula that wrote the height map, with the world
            // position mapped to [0, 1]: x -12 becomes 8 / 40 = 0.2.
            const vec3 ground(x, islandHeight((x + 20.0f) / 40.0f, (z + 20.0f) / 40.0f) * heightScale, z);
            highest = std::max(highest, ground.y);
            const vec3 at = inShadowMap(sun, ground);
            const float stored = shadowDepths(*map, int(at.x), int(at.y), 1, 1)[0];
            ++points;
            // Within what the map's 8-bit heights and the shadow view's coarser mesh allow.
            const float nearer = sunDistance(at.z) - sunDistance(stored);
            if (std::abs(nearer) < 0.75f)
                ++atTerrain;
            else if (points - atTerrain <= 5)
                misses << " (" << x << ", " << z << "): " << nearer << " units nearer;";
        }
    EXPECT_GT(points, 100);
    EXPECT_EQ(atTerrain, points) << "the map holds the terrain's depth, not a blade's nor nothing:" << misses.str();
    // On flat ground near height 0 the match would say little about the height map, so some points
    // must lie well above it.
    EXPECT_GT(highest, 5.0f) << "the points reach up the hill";

    // The title cards' blades on their flat ground (which is not drawn) do cast shadows.
    grass.reset();  // its textures make way for the cards' maps
    // The island maps are used here because the other set has empty title cards and would give no
    // intro blades.
    const std::unique_ptr<Grass> cards = makeGrass({-20.0f, 20.0f, -20.0f, 20.0f}, *islandMaps);
    cards->cull(camera);
    grassPatternMode = true;
    renderShadowView(map, [&] { cards->draw(&sun, false, false, true); });
    // Two opposite corners of the field mark out the rectangle to read. Which of them is lower or
    // further left depends on the sun's projection, hence the minimum and the absolute
    // differences.
    const vec3 low = inShadowMap(sun, vec3(-20.0f, 0.0f, 20.0f));
    const vec3 high = inShadowMap(sun, vec3(20.0f, 0.0f, -20.0f));
    const int x0 = int(std::min(low.x, high.x)), y0 = int(std::min(low.y, high.y));
    const int w = int(std::abs(high.x - low.x)), h = int(std::abs(high.y - low.y));
    // Depth 1 is a texel where nothing was drawn. No terrain is drawn under the title cards, so
    // any smaller depth belongs to a blade.
    int blades = 0;
    for (float d : shadowDepths(*map, x0, y0, w, h))
        blades += d < 1.0f;
    EXPECT_GT(blades, 2000) << "the cards' blades in the shadow map";
    shadowMappingEnabled = false;
}

TEST_F(GrassTest, GroundMatrixFramesAreChosenAtTheFirstUpdateAndWhenTheirTimersPass)
{
    const std::unique_ptr<Grass> grass = makeGrass({0.0f, 20.0f, 0.0f, 20.0f}, *fullMaps);
    // The first update inside makeGrass has already set the timers, so they are put back to 0 to
    // be overdue at the time set below.
    grass->groundMatrixTimer = 0.0f;
    grass->groundGlowTimer = 0.0f;
    // The GLFW clock is shared by the whole process, so its time is kept and set again at the end.
    const double saved = glfwGetTime();

    glfwSetTime(100.0);
    grass->update(0.016f);
    // The new timers lie between the current time and 0.3 seconds later; the small allowance below
    // 100 is for rounding when the time is stored as a float.
    EXPECT_GT(grass->groundMatrixTimer, 100.0f - 1e-3f);
    EXPECT_LE(grass->groundMatrixTimer, 100.3f);
    EXPECT_GT(grass->groundGlowTimer, 100.0f - 1e-3f);
    EXPECT_LE(grass->groundGlowTimer, 100.3f);
    EXPECT_TRUE(grass->groundMatrixIndex >= 0 && grass->groundMatrixIndex < 4);
    EXPECT_TRUE(grass->groundGlowIndex >= 0 && grass->groundGlowIndex < 2);

    // Before the timers run out nothing is drawn anew.
    const float matrixTimer = grass->groundMatrixTimer, glowTimer = grass->groundGlowTimer;
    // The clock is set just short of the earlier of the two timers, so neither is due, and exact
    // equality shows that neither was chosen again.
    glfwSetTime(double(std::min(matrixTimer, glowTimer)) - 0.001);
    grass->update(0.016f);
    EXPECT_EQ(grass->groundMatrixTimer, matrixTimer);
    EXPECT_EQ(grass->groundGlowTimer, glowTimer);

    // Both timers are at most 100.3, so at 200 both are overdue and must move past the new time.
    glfwSetTime(200.0);
    grass->update(0.016f);
    EXPECT_GT(grass->groundMatrixTimer, 200.0f - 1e-3f);
    EXPECT_GT(grass->groundGlowTimer, 200.0f - 1e-3f);
    glfwSetTime(saved);
}

TEST_F(GrassTest, KeysThreeAndFourPrintTheGroundsAndTheGrasssTimingLinesForEachView)
{
    const std::unique_ptr<Grass> grass = makeGrass({-20.0f, 20.0f, -20.0f, 20.0f}, *fullMaps);
    GrassView view(kWidth, kHeight);
    Camera camera = aimedCamera(kWidth, kHeight, vec3(0.0f, 40.0f, -45.0f), vec3(0.0f));
    // The expected strings end at the last bar, so no measured time is compared.
    const std::string ground = "Ground::draw | reflectionMode: ", blades = "Grass::draw | reflectionMode: ";
    // The expected lines also fix the order: within each view the ground reports before the
    // blades. Keys other than 3 and 4 add no line of either kind.
    struct Case {
        std::set<int> held;
        bool titleCards;
        std::vector<std::string> lines;  // for the main view, then the mirrored view
    } cases[] = {
        {{GLFW_KEY_3, GLFW_KEY_4}, false, {ground + "0 | ", blades + "0 | ", ground + "1 | ", blades + "1 | "}},
        {{GLFW_KEY_3}, false, {ground + "0 | ", ground + "1 | "}},
        {{GLFW_KEY_4, GLFW_KEY_1}, false, {blades + "0 | ", blades + "1 | "}},
        {{GLFW_KEY_3, GLFW_KEY_4}, true, {blades + "0 | ", blades + "1 | "}},  // no terrain under the cards
        {{GLFW_KEY_2, GLFW_KEY_5}, false, {}},
    };
    FakeKeys keys;
    for (const Case& c : cases) {
        keys.keys = c.held;
        grassPatternMode = c.titleCards;
        // A new capture for each case keeps the lines of earlier cases out of the comparison.
        Capture capture;
        view.geometry(*grass, camera, false, false, false);
        // The second call differs in the reflection flag, which must appear as 1 in the lines it
        // prints.
        view.geometry(*grass, camera, false, true, false);
        EXPECT_EQ(timingLines(capture.stdout_()), c.lines) << capture.stdout_();
    }
}
