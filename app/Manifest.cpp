/*
 * Builds the tables of textures, shader programs and models as plain rows and feeds them to the
 * three global registries. The manifest functions assemble data and make no GL call; the load
 * functions walk the rows in order and do the registering. Textures pass through
 * decodeAheadInOrder, which separates decoding a file from creating its texture, while programs
 * and models are registered one after another. loadModels looks its programs up in shaderRegistry
 * by name, so loadShaders has to run before it.
 */
#include "app/Manifest.h"

#include "gl/DecodeAhead.h"
#include "gl/ModelRegistry.h"
#include "gl/ShaderRegistry.h"
#include "gl/TextureRegistry.h"
#include "scene/ObjectNames.h"

#include <epoxy/gl.h>

#include <cstdio>

namespace {

// File names are appended with no separator, so both roots must keep their trailing slash.
const std::string kTextureRoot = "resources/textures/";
const std::string kModelRoot = "resources/models/";
// One suffix shared by the terrain, grass-density and heightmap files.
const std::string kMapSuffix = "4";

// This minification filter needs a full set of mip levels, or GL treats the texture as incomplete.
// A row using it therefore either asks for generated mipmaps or gets its levels another way.
constexpr GLenum kLinearMip = GL_LINEAR_MIPMAP_LINEAR;

// Index written with at least `digits` digits, leading zeros.
std::string padded(int index, int digits)
{
    // The longest int, -2147483648, takes 11 characters and the terminator, so it fits; snprintf
    // would cut a result asked to be wider than 15 digits.
    char text[16];
    // The * takes the width from digits: padded(7, 3) gives "007" and padded(160, 3) gives "160".
    // A number longer than the width is written in full, so padded(1000, 3) gives "1000".
    std::snprintf(text, sizeof text, "%0*d", digits, index);
    return text;
}

} // namespace

// Gives 357 rows, 322 of them fire frames. The row order is the order of registration, and the
// names are the keys by which the scene assembly fetches its textures.
std::vector<TextureRow> textureManifest()
{
    std::vector<TextureRow> rows;
    // The arguments end up in a positional TextureRow initializer, so a field added or moved in
    // the struct has to be followed here. The target is GL_TEXTURE_2D for the whole table.
    auto add = [&](const std::string& name, const std::string& type, const std::string& file, int unit, GLenum wrap,
                   GLenum mag, GLenum min, bool mipmaps, bool srgb) {
        rows.push_back({kTextureRoot + file, name, type, GL_TEXTURE_2D, unit, wrap, mag, min, mipmaps, srgb});
    };

    // With the suffix "4" the path becomes resources/textures/ground/Terrainmap4.png.
    add("GroundTexture", "diffuse", "ground/Terrainmap" + kMapSuffix + ".png", 0, GL_REPEAT, GL_LINEAR, kLinearMip, true, false);
    add("GrassDiffuseTexture", "diffuse", "grass/GrassDiffuse.png", 0, GL_REPEAT, GL_LINEAR, kLinearMip, true, true);
    add("GrassAlphaTexture", "alpha", "grass/GrassAlpha.png", 1, GL_REPEAT, GL_LINEAR, kLinearMip, true, false);
    add("GrassDensityTexture", "density", "grass/GrassDensity" + kMapSuffix + ".png", 2, GL_REPEAT, GL_LINEAR, kLinearMip, true, false);
    // Sampled with plain linear filtering and no mip levels, so a lookup always reads the
    // full-size heights.
    add("HeightMapTexture", "heightmap", "ground/Heightmap" + kMapSuffix + ".png", 3, GL_REPEAT, GL_LINEAR, GL_LINEAR, false, false);
    add("BirdsNestTexture", "diffuse", "birdsnest/birdsnest.png", 0, GL_REPEAT, GL_LINEAR, kLinearMip, true, false);
    // The scene assembly builds the same four names, with 0 to 3 after the prefix, to fetch these.
    for (int i = 0; i <= 3; ++i)
        add(objectNames::kStatueTexture + std::to_string(i), "diffuse", "threebitches/threebitches" + std::to_string(i) + ".png",
            0, GL_REPEAT, GL_LINEAR, kLinearMip, true, false);
    add("SSAORandomTexture", "random", "misc/SSAORandomTexture.png", 6, GL_REPEAT, GL_NEAREST, GL_NEAREST, false, false);
    add("TreeBarkTexture", "diffuse", "tree/bark1.png", 0, GL_REPEAT, GL_LINEAR, kLinearMip, true, true);
    add("TreeBarkNormalTexture", "normal", "tree/bark1Normal.png", 1, GL_REPEAT, GL_LINEAR, kLinearMip, true, true);
    add("TreeLeafTexture", "diffuse", "tree/leaf2.png", 0, GL_REPEAT, GL_LINEAR, kLinearMip, true, true);
    // Loaded, but the registry keeps the first texture under this name.
    add("SSAORandomTexture", "random", "misc/SSAORandomTexture1.png", 6, GL_REPEAT, GL_NEAREST, GL_NEAREST, false, false);
    add("cameracube", "diffuse", "misc/cameracube.png", 0, GL_REPEAT, GL_LINEAR, kLinearMip, true, false);
    add("cameracube_selected", "objectSelected", "misc/cameracube_selected.png", 1, GL_REPEAT, GL_LINEAR, kLinearMip, true, false);
    add("TestTexture", "diffuse", "misc/testtexture.png", 0, GL_REPEAT, GL_LINEAR, kLinearMip, true, false);
    // Mirrored repeat flips each neighbouring tile, so the edges meet without a seam even if the
    // image does not tile.
    add("WaterBumpmapTexture", "bumpmap", "water/Bumpmap.png", 1, GL_MIRRORED_REPEAT, GL_LINEAR, kLinearMip, true, false);
    // Clamped, so that filtering at a border does not blend in texels from the opposite edge.
    add("HorizonTexture", "diffuse", "water/horizon.png", 0, GL_CLAMP_TO_EDGE, GL_LINEAR, kLinearMip, true, false);
    add("FrameTexture", "diffuse", "room/goldTexture.png", 0, GL_REPEAT, GL_LINEAR, kLinearMip, true, true);
    add("WallTexture", "diffuse", "room/Brick.png", 0, GL_REPEAT, GL_LINEAR, kLinearMip, true, true);
    add("WallNormalTexture", "normal", "room/BrickNormal.png", 1, GL_REPEAT, GL_LINEAR, kLinearMip, true, true);
    add("PointLightTexture", "diffuse", "light/pointlight.png", 0, GL_REPEAT, GL_LINEAR, kLinearMip, true, false);
    // Both bounds are included, which makes 161 frames per colour, 000 to 160. The three-digit
    // names have to match those that fireFrame builds in the scene assembly.
    for (int i = 0; i <= 160; ++i)
        add("OrangeFireTexture" + padded(i, 3), "diffuse", "fire/orange/" + padded(i, 3) + ".png", 0, GL_REPEAT,
            GL_LINEAR, GL_LINEAR, false, false);
    for (int i = 0; i <= 160; ++i)
        add("BlueFireTexture" + padded(i, 3), "diffuse", "fire/blue/" + padded(i, 3) + ".png", 0, GL_REPEAT,
            GL_LINEAR, GL_LINEAR, false, false);
    // The intro files are numbered one higher than their names.
    for (int i = 0; i <= 4; ++i)
        add("IntroTexture" + std::to_string(i), "density", "grass/IntroTexture" + std::to_string(i + 1) + ".png", 2,
            GL_REPEAT, GL_LINEAR, kLinearMip, true, false);
    // The matrix textures build their own mip levels, hence no generated ones.
    for (int i = 0; i <= 3; ++i)
        add("MatrixTexture" + padded(i, 2), "matrix", "matrix/matrixTexture" + padded(i, 2) + ".png", 5, GL_REPEAT,
            GL_LINEAR, kLinearMip, false, true);
    // These also sample mip levels without asking for generated ones, but read a single texel of a
    // single level with no blending.
    for (int i = 0; i <= 1; ++i)
        add("MatrixGlowTexture" + padded(i, 2), "matrixGlow", "matrix/matrixGlowTexture" + padded(i, 2) + ".png", 6,
            GL_REPEAT, GL_NEAREST, GL_NEAREST_MIPMAP_NEAREST, false, false);
    return rows;
}

// The name and the file base are separate arguments because they can differ, as they do for the
// skybox. A base path carries no extension: "shaders/" and "BlurShader" give "shaders/BlurShader".
std::vector<ShaderRow> shaderManifest(const std::string& root)
{
    std::vector<ShaderRow> rows;
    auto add = [&](const std::string& name, const std::string& fileBase, bool geometry, bool tessellation,
                   bool feedback) {
        // The one tessellation flag fills both hasTessControl and hasTessEvaluation, so a program
        // here has both stages or neither.
        rows.push_back({root + fileBase, name, geometry, tessellation, tessellation, feedback});
    };
    add("ObjectShader", "ObjectShader", false, false, false);
    add("GroundShader", "GroundShader", false, true, false);
    add("DirectionalLightShader", "DirectionalLightShader", false, false, false);
    add("PointLightShader", "PointLightShader", false, false, false);
    add("SkyboxShader", "skyboxShader", false, false, false);  // its files start in lower case
    add("GrassShader", "GrassShader", false, true, false);
    // The one program in the table registered with transform feedback.
    add("BirdUpdateShader", "BirdUpdateShader", false, false, true);
    add("BirdDrawShader", "BirdDrawShader", true, false, false);
    add("FontShader", "FontShader", true, false, false);
    add("SSAOShader", "SSAOShader", false, false, false);
    add("BlurShader", "BlurShader", false, false, false);
    add("WaterShader", "WaterShader", false, false, false);
    add("ThresholdShader", "ThresholdShader", false, false, false);
    add("AddShader", "AddShader", false, false, false);
    add("TreeShader", "TreeShader", false, false, false);
    add("RoomShader", "RoomShader", false, false, false);
    add("WallShader", "WallShader", false, false, false);
    add("PictureShader", "PictureShader", false, false, false);
    add("BillBoardShader", "BillBoardShader", true, false, false);
    return rows;
}

// The third field names a program and has to be a name from shaderManifest, since loadModels
// resolves it through shaderRegistry.
std::vector<ModelRow> modelManifest()
{
    return {
        {kModelRoot + "cube.obj", "cube", "ObjectShader", false},
        {kModelRoot + "birdsnest.obj", "birdsnest", "ObjectShader", false},
        {kModelRoot + "threebitches.obj", "threebitches", "ObjectShader", false},
        {kModelRoot + "cameracube.obj", "cameracube", "ObjectShader", false},
        {kModelRoot + "sphere.obj", "sphere", "ObjectShader", false},
        {kModelRoot + "Frame.dae", "PictureFrame", "RoomShader", false},
        // Not a file: the single point that the billboard program expands.
        {kModelRoot, "billboard", "BillBoardShader", true},
    };
}

void loadTextures()
{
    loadTextureRows(textureManifest());
}

// The only loading phase with worker threads (see DecodeAhead.h): the files decode there, the
// main thread uploads and registers them, and prints what decoding them reported, row by row.
void loadTextureRows(const std::vector<TextureRow>& rows, unsigned workers, const WorkerStart& start)
{
    // The first function may run on a worker thread, so it just reads its own row and touches
    // neither GL nor the registry. Both functions refer to rows, which must outlive the call; the
    // temporary passed by loadTextures lives until loadTextureRows returns.
    decodeAheadInOrder(
        rows.size(), workers, [&](size_t i) { return decodeTextureFile(rows[i].path, rows[i].srgb); },
        [&](size_t i, DecodedTexture decoded) {
            const TextureRow& r = rows[i];
            // The Texture is created here, on the main thread, where the context is current. The
            // decoded data is moved into it rather than copied.
            textureRegistry.insert(r.name, std::make_unique<Texture>(std::move(decoded), r.type, r.name, r.unit,
                                                                     r.target, r.wrap, r.magFilter, r.minFilter,
                                                                     r.mipmaps));
        },
        start);
}

void loadShaders(const std::string& root)
{
    for (const ShaderRow& r : shaderManifest(root))
        shaderRegistry.add(r.basePath, r.name, r.hasGeometry, r.hasTessControl, r.hasTessEvaluation, r.transformFeedback);
}

// The program is looked up while each model is added, so a program registered later would not be
// found.
void loadModels()
{
    for (const ModelRow& r : modelManifest())
        modelRegistry.add(r.path, r.name, shaderRegistry.get(r.program), r.pointModel);
}
