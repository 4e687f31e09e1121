/*
 * Compares the texture, shader and model tables with expectations written out by hand: row order,
 * names, paths, units, sampling values and stage flags. GL serves here for its constants alone; no
 * GL call is made and no listed file is opened. Each test fetches the rows it needs from the
 * manifest functions, so the tests share no state and can run in any order. A deliberate change to
 * a table row that is spelled out here has to be made in both places.
 */
#include "app/Manifest.h"

#include <epoxy/gl.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>

namespace {

// Keeps table order and repeated names, since the order check has to see both SSAORandomTexture
// rows.
std::vector<std::string> textureNames(const std::vector<TextureRow>& rows)
{
    std::vector<std::string> names;
    for (const TextureRow& r : rows)
        names.push_back(r.name);
    return names;
}

// The first row registered under the name (the one the registry keeps).
const TextureRow* firstRow(const std::vector<TextureRow>& rows, const std::string& name)
{
    // The result points into the caller's vector, so that vector must outlive it and stay
    // unchanged; passing textureManifest() directly would leave the pointer dangling. Null means
    // that no row has the name.
    const auto found = std::find_if(rows.begin(), rows.end(), [&](const TextureRow& r) { return r.name == name; });
    return found == rows.end() ? nullptr : &*found;
}

} // namespace

// Order is part of the contract: when two rows share a name, the one that comes first decides
// which texture is registered.
TEST(Manifest, TexturesAreRegisteredInTableOrderWithTheRangesExpanded)
{
    // The expected sum is 357. It is asserted rather than expected because the iterator arithmetic
    // below would leave the range on a shorter table.
    const std::vector<TextureRow> rows = textureManifest();
    // 20 single rows, 4 three-bitches, 2 x 161 fire frames, 5 intro, 4 matrix and 2 glow textures.
    ASSERT_EQ(rows.size(), 20u + 4 + 322 + 5 + 4 + 2);
    const std::vector<std::string> names = textureNames(rows);
    // The 20 single rows and the 4 numbered ones fill indexes 0 to 23, so the last two entries, at
    // 24 and 25, show where the orange frames begin. SSAORandomTexture stands at index 10 and
    // again at 14.
    const std::vector<std::string> head = {
        "GroundTexture", "GrassDiffuseTexture", "GrassAlphaTexture", "GrassDensityTexture", "HeightMapTexture",
        "BirdsNestTexture", "ThreeBitchesTexture0", "ThreeBitchesTexture1", "ThreeBitchesTexture2",
        "ThreeBitchesTexture3", "SSAORandomTexture", "TreeBarkTexture", "TreeBarkNormalTexture", "TreeLeafTexture",
        "SSAORandomTexture", "cameracube", "cameracube_selected", "TestTexture", "WaterBumpmapTexture",
        "HorizonTexture", "FrameTexture", "WallTexture", "WallNormalTexture", "PointLightTexture",
        "OrangeFireTexture000", "OrangeFireTexture001"};
    EXPECT_EQ(std::vector<std::string>(names.begin(), names.begin() + long(head.size())), head);
    // The last 11 rows, taken from the end, at indexes 346 to 356. The 322 fire rows before them
    // are covered by the next test.
    const std::vector<std::string> tail = {"IntroTexture0",   "IntroTexture1",   "IntroTexture2",
                                           "IntroTexture3",   "IntroTexture4",   "MatrixTexture00",
                                           "MatrixTexture01", "MatrixTexture02", "MatrixTexture03",
                                           "MatrixGlowTexture00", "MatrixGlowTexture01"};
    EXPECT_EQ(std::vector<std::string>(names.end() - long(tail.size()), names.end()), tail);

    for (const TextureRow& r : rows) {
        EXPECT_EQ(r.target, unsigned(GL_TEXTURE_2D)) << r.name;
        // With a start position of 0, rfind can match only at the very beginning, so this is a
        // "starts with" test that does not scan the whole path.
        EXPECT_EQ(r.path.rfind("resources/textures/", 0), 0u) << r.path;
    }
}

TEST(Manifest, FireSequencesRunFromFrame000To160WithThreeDigitNamesAndFiles)
{
    const std::vector<TextureRow> rows = textureManifest();
    // The loop variable is a std::string, not a const char*, so that the names below can be joined
    // with +.
    for (const std::string colour : {"Orange", "Blue"}) {
        // Pointers into rows, gathered in table order. They stay valid because rows is const, and
        // they allow the distance check at the end of the loop.
        std::vector<const TextureRow*> frames;
        for (const TextureRow& r : rows)
            if (r.name.rfind(colour + "FireTexture", 0) == 0)
                frames.push_back(&r);
        // Must stop the test on failure: front(), back() and index 42 below need the frames to
        // exist. Numbering starts at 000, so the index equals the frame number.
        ASSERT_EQ(frames.size(), 161u) << colour;
        EXPECT_EQ(frames.front()->name, colour + "FireTexture000");
        EXPECT_EQ(frames[42]->name, colour + "FireTexture042");
        EXPECT_EQ(frames.back()->name, colour + "FireTexture160");
        // The folder is the colour with a small first letter: "Orange" gives
        // resources/textures/fire/orange/160.png.
        std::string folder = colour;
        folder[0] = char(std::tolower(folder[0]));
        EXPECT_EQ(frames.back()->path, "resources/textures/fire/" + folder + "/160.png");
        // Consecutive rows, in increasing order.
        EXPECT_EQ(frames.back() - frames.front(), 160);
    }
    // 161 is the first number past the range, which catches a loop that runs one frame too far.
    EXPECT_EQ(firstRow(rows, "OrangeFireTexture161"), nullptr);
}

TEST(Manifest, NotableTextureRowsCarryTheirFilesUnitsAndSampling)
{
    struct Case {
        const char* name;
        // Relative to resources/textures/, which the comparison below puts in front.
        const char* path;
        const char* type;
        int unit;
        // The cases are filled in by position and these three share a type, so swapped values
        // would still compile; keep the order wrap, magnification, minification.
        GLenum wrap, mag, min;
        bool mipmaps, srgb;
    };
    const GLenum mip = GL_LINEAR_MIPMAP_LINEAR;
    const Case cases[] = {
        // The shared map suffix "4".
        {"GroundTexture", "ground/Terrainmap4.png", "diffuse", 0, GL_REPEAT, GL_LINEAR, mip, true, false},
        {"GrassDensityTexture", "grass/GrassDensity4.png", "density", 2, GL_REPEAT, GL_LINEAR, mip, true, false},
        {"HeightMapTexture", "ground/Heightmap4.png", "heightmap", 3, GL_REPEAT, GL_LINEAR, GL_LINEAR, false, false},
        {"GrassDiffuseTexture", "grass/GrassDiffuse.png", "diffuse", 0, GL_REPEAT, GL_LINEAR, mip, true, true},
        {"ThreeBitchesTexture2", "threebitches/threebitches2.png", "diffuse", 0, GL_REPEAT, GL_LINEAR, mip, true,
         false},
        // The first of the two registrations.
        {"SSAORandomTexture", "misc/SSAORandomTexture.png", "random", 6, GL_REPEAT, GL_NEAREST, GL_NEAREST, false,
         false},
        {"TreeBarkNormalTexture", "tree/bark1Normal.png", "normal", 1, GL_REPEAT, GL_LINEAR, mip, true, true},
        {"cameracube_selected", "misc/cameracube_selected.png", "objectSelected", 1, GL_REPEAT, GL_LINEAR, mip, true,
         false},
        {"WaterBumpmapTexture", "water/Bumpmap.png", "bumpmap", 1, GL_MIRRORED_REPEAT, GL_LINEAR, mip, true, false},
        {"HorizonTexture", "water/horizon.png", "diffuse", 0, GL_CLAMP_TO_EDGE, GL_LINEAR, mip, true, false},
        {"WallNormalTexture", "room/BrickNormal.png", "normal", 1, GL_REPEAT, GL_LINEAR, mip, true, true},
        {"BlueFireTexture007", "fire/blue/007.png", "diffuse", 0, GL_REPEAT, GL_LINEAR, GL_LINEAR, false, false},
        // Intro files are numbered one higher than their names.
        {"IntroTexture0", "grass/IntroTexture1.png", "density", 2, GL_REPEAT, GL_LINEAR, mip, true, false},
        {"IntroTexture4", "grass/IntroTexture5.png", "density", 2, GL_REPEAT, GL_LINEAR, mip, true, false},
        // Mipmapped minification without generated mipmaps: the loader builds the chain.
        {"MatrixTexture03", "matrix/matrixTexture03.png", "matrix", 5, GL_REPEAT, GL_LINEAR, mip, false, true},
        {"MatrixGlowTexture01", "matrix/matrixGlowTexture01.png", "matrixGlow", 6, GL_REPEAT, GL_NEAREST,
         GL_NEAREST_MIPMAP_NEAREST, false, false},
    };
    const std::vector<TextureRow> rows = textureManifest();
    for (const Case& c : cases) {
        // For a repeated name this yields the earlier row, so the SSAORandomTexture case describes
        // the first file; the later row has a test of its own.
        const TextureRow* r = firstRow(rows, c.name);
        // Guards the dereferences below. A missing name ends the whole test, so the cases after it
        // are not checked in that run.
        ASSERT_NE(r, nullptr) << c.name;
        EXPECT_EQ(r->path, std::string("resources/textures/") + c.path) << c.name;
        EXPECT_EQ(r->type, c.type) << c.name;
        EXPECT_EQ(r->unit, c.unit) << c.name;
        EXPECT_EQ(r->wrap, c.wrap) << c.name;
        EXPECT_EQ(r->magFilter, c.mag) << c.name;
        EXPECT_EQ(r->minFilter, c.min) << c.name;
        EXPECT_EQ(r->mipmaps, c.mipmaps) << c.name;
        EXPECT_EQ(r->srgb, c.srgb) << c.name;
    }
}

// ManifestGLTest.cpp relies on this pair: it tells the files apart by width, 4 for the first and 8
// for the second, to see which one was kept.
TEST(Manifest, SecondSSAORandomTextureRowNamesTheLargerFile)
{
    const std::vector<TextureRow> rows = textureManifest();
    std::vector<std::string> paths;
    for (const TextureRow& r : rows)
        if (r.name == "SSAORandomTexture")
            paths.push_back(r.path);
    // Comparing whole vectors fixes the count as well as the order, so a third row under the name
    // would fail too. The outer parentheses keep the macro from splitting its arguments at the
    // comma inside the braces.
    EXPECT_EQ(paths, (std::vector<std::string>{"resources/textures/misc/SSAORandomTexture.png",
                                               "resources/textures/misc/SSAORandomTexture1.png"}));
}

TEST(Manifest, ProgramsHaveTheirBasePathsAndStages)
{
    struct Case {
        const char* name;
        const char* basePath;
        // Also filled in by position, all of one type. In this table the two tessellation flags
        // are set together, for GroundShader and GrassShader.
        bool geometry, tessControl, tessEvaluation, feedback;
    };
    // The base path is "shaders/" plus the name except for SkyboxShader, whose files begin with a
    // small s. On a case-sensitive file system the path therefore can't be derived from the name.
    const Case cases[] = {
        {"ObjectShader", "shaders/ObjectShader", false, false, false, false},
        {"GroundShader", "shaders/GroundShader", false, true, true, false},
        {"DirectionalLightShader", "shaders/DirectionalLightShader", false, false, false, false},
        {"PointLightShader", "shaders/PointLightShader", false, false, false, false},
        {"SkyboxShader", "shaders/skyboxShader", false, false, false, false},
        {"GrassShader", "shaders/GrassShader", false, true, true, false},
        {"BirdUpdateShader", "shaders/BirdUpdateShader", false, false, false, true},
        {"BirdDrawShader", "shaders/BirdDrawShader", true, false, false, false},
        {"FontShader", "shaders/FontShader", true, false, false, false},
        {"SSAOShader", "shaders/SSAOShader", false, false, false, false},
        {"BlurShader", "shaders/BlurShader", false, false, false, false},
        {"WaterShader", "shaders/WaterShader", false, false, false, false},
        {"ThresholdShader", "shaders/ThresholdShader", false, false, false, false},
        {"AddShader", "shaders/AddShader", false, false, false, false},
        {"TreeShader", "shaders/TreeShader", false, false, false, false},
        {"RoomShader", "shaders/RoomShader", false, false, false, false},
        {"WallShader", "shaders/WallShader", false, false, false, false},
        {"PictureShader", "shaders/PictureShader", false, false, false, false},
        {"BillBoardShader", "shaders/BillBoardShader", true, false, false, false},
    };
    const std::vector<ShaderRow> rows = shaderManifest();
    // Asserted first because the loop indexes cases with positions taken from rows; an extra row
    // would read past the array.
    ASSERT_EQ(rows.size(), std::size(cases));
    // Rows are matched by index, not looked up, so a reordered table fails. The name check reports
    // the index, as the name itself may be what is wrong.
    for (size_t i = 0; i < rows.size(); ++i) {
        const Case& c = cases[i];
        const ShaderRow& r = rows[i];
        EXPECT_EQ(r.name, c.name) << i;
        EXPECT_EQ(r.basePath, c.basePath) << c.name;
        EXPECT_EQ(r.hasGeometry, c.geometry) << c.name;
        EXPECT_EQ(r.hasTessControl, c.tessControl) << c.name;
        EXPECT_EQ(r.hasTessEvaluation, c.tessEvaluation) << c.name;
        EXPECT_EQ(r.transformFeedback, c.feedback) << c.name;
    }
}

TEST(Manifest, ModelsNameTheirFilesProgramsAndThePointModel)
{
    struct Case {
        const char* name;
        const char* path;
        const char* program;
        bool pointModel;
    };
    // Five of the seven rows use ObjectShader. ManifestGLTest.cpp loads those and expects a count
    // of 5, so adding or removing one affects both files.
    const Case cases[] = {
        {"cube", "resources/models/cube.obj", "ObjectShader", false},
        {"birdsnest", "resources/models/birdsnest.obj", "ObjectShader", false},
        {"threebitches", "resources/models/threebitches.obj", "ObjectShader", false},
        {"cameracube", "resources/models/cameracube.obj", "ObjectShader", false},
        {"sphere", "resources/models/sphere.obj", "ObjectShader", false},
        {"PictureFrame", "resources/models/Frame.dae", "RoomShader", false},
        // Not read from a file: the path is the model root alone.
        {"billboard", "resources/models/", "BillBoardShader", true},
    };
    const std::vector<ModelRow> rows = modelManifest();
    ASSERT_EQ(rows.size(), std::size(cases));
    // Taken from the shader table itself, not from a list written here, so renaming a program
    // without updating the models that use it is caught below.
    std::vector<std::string> programs;
    for (const ShaderRow& s : shaderManifest())
        programs.push_back(s.name);
    for (size_t i = 0; i < rows.size(); ++i) {
        const Case& c = cases[i];
        EXPECT_EQ(rows[i].name, c.name) << i;
        EXPECT_EQ(rows[i].path, c.path) << c.name;
        EXPECT_EQ(rows[i].program, c.program) << c.name;
        EXPECT_EQ(rows[i].pointModel, c.pointModel) << c.name;
        // The model phase looks its program up by name: it must be one the shader phase registers.
        EXPECT_NE(std::find(programs.begin(), programs.end(), rows[i].program), programs.end()) << c.name;
    }
}
