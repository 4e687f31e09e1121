#include "scene/Grass.h"

#include "base/math/Camera.h"
#include "base/Globals.h"
#include "base/KeyInput.h"
#include "base/Rand.h"
#include "base/SceneClock.h"
#include "base/StateArchive.h"
#include "base/TimingLine.h"
#include "gl/MatrixTextures.h"
#include "gl/ShaderProgram.h"
#include "gl/ShaderRegistry.h"
#include "gl/Texture.h"
#include "gl/TextureRegistry.h"
#include "scene/BoundingBox.h"
#include "scene/GrassPatch.h"
#include "scene/GrassThinning.h"
#include "scene/Ground.h"
#include "scene/ObjectNames.h"

#include <epoxy/gl.h>

#include <algorithm>
#include <cassert>
#include <cmath>

int detailLevel = 1;

namespace {

const std::string kDensityMap = "grass/GrassDensity4.png";
// Followed by 1 ... 5 and ".png"; the registry names the same pictures "IntroTexture" 0 ... 4.
const std::string kPatternMapPrefix = "grass/IntroTexture";
const std::string kIntroTexturePrefix = "IntroTexture";

const BladeParameters kBlades{3.0f, 4.5f, 0.09f, 0.2f};

// The grass pass's constants.
constexpr float kMaxBend = 1.0f;
const vec2 kBladeMatrixScale(0.05f, 1.0f);
// The title cards stand on flat ground and nothing of them is cut away as under water.
constexpr float kPatternHeightScale = 0.0f;
constexpr float kPatternWaterHeight = -0.5f;

// Where the card before the one shown is bound while it sinks away.
constexpr int kPreviousCardUnit = 9;

// Each new glyph or glow frame of the terrain holds for up to this long.
constexpr float kMatrixFrameTime = 0.3f;

} // namespace

Grass::Grass(float x0, float x1, float z0, float z1, ShaderProgram* program, float ambient, float diffuse,
             float specular, float hardness, const std::string& textureRoot)
    : SceneObject("", objectNames::kGrassType, program, new BoundingBox(x0, x1, 0.0f, kFieldBoxHeight, z0, z1), ambient, diffuse,
                  specular, hardness, nullptr, true, true),
      bounds(x0, x1, z0, z1), groundShader(shaderRegistry.get("GroundShader")),
      groundTexture(textureRegistry.get("GroundTexture")), heightMap(*textureRegistry.get("HeightMapTexture")),
      heightMapNormals(*textureRegistry.get("heightmapNormalTexture"))
{
    // The maps are needed only while the blades are generated.
    std::vector<ColourGrid> grids;
    grids.push_back(loadColourGrid(textureRoot + kDensityMap));
    for (int i = 0; i < 5; ++i) {
        introTextures[size_t(i)] = textureRegistry.get(kIntroTexturePrefix + std::to_string(i));
        grids.push_back(loadColourGrid(textureRoot + kPatternMapPrefix + std::to_string(i + 1) + ".png"));
    }

    // The terrain's heights, which the blades' roots stand on, as the texture phase loaded them.
    const ColourGrid heights = textureColourGrid(heightMap);
    const GroundRect field{x0, x1, z0, z1};
    for (const FieldTile& t : fieldTiles(field))
        patches.push_back(
            std::make_unique<GrassPatch>(t.rect, field, t.bladeCount, kBlades, grids, heights, shader, groundShader));
}

Grass::~Grass() = default;

void Grass::update(float dt)
{
    SceneObject::update(dt);
    if (grassPatternIndex != shownCard) {
        previousCard = shownCard;
        previousCardHeight = lastHeightFactor;
        shownCard = grassPatternIndex;
    }
    lastHeightFactor = grassHeightFactor;
    const float now = static_cast<float>(sceneTime());
    if (groundMatrixTimer < now) {
        groundMatrixTimer = now + demoRandUnit() * kMatrixFrameTime;
        groundMatrixIndex = static_cast<int>(std::floor(demoRandUnit() * 4.0f));
    }
    if (groundGlowTimer < now) {
        groundGlowTimer = now + demoRandUnit() * kMatrixFrameTime;
        groundGlowIndex = static_cast<int>(std::floor(demoRandUnit() * 2.0f));
    }
}

void Grass::cull(const Camera& camera)
{
    inFrustum = boundingBox->intersectsFrustum(camera);
    if (!inFrustum)
        return;
    // The tile's box stands as tall as the field's for the terrain and the shadow view, which
    // keeps the main view's culling; the field's blades test their own reach.
    for (const auto& patch : patches) {
        patch->visible = patch->box.intersectsFrustum(camera);
        patch->bladesInView = patch->visible && patch->bladeBox.intersectsFrustum(camera);
    }
}

void Grass::draw(const Camera* camera, bool inMatrixMode, bool reflectionMode, bool shadowMode)
{
    if (!inFrustum)
        return;
    const double groundStart = timingStart();
    groundShader->use();
    if (!grassPatternMode) {
        drawGround(*camera, inMatrixMode, shadowMode);
        if (keyHeld(GLFW_KEY_3))
            writeTimingLine("Ground::draw | reflectionMode: ", reflectionMode, groundStart);
    }
    // The field's blades cast no shadow: a few texels of the shadow map wide, they would only
    // speckle the ground, at more than a second per shadow view on a CPU rasteriser. They
    // receive the shadows of the terrain and everything else. The title cards' blades, which
    // stand on bare ground, do cast theirs.
    if (shadowMode && !grassPatternMode) {
        glUseProgram(0);
        return;
    }
    const double bladesStart = timingStart();
    drawBlades(*camera, inMatrixMode, reflectionMode, shadowMode);
    if (keyHeld(GLFW_KEY_4))
        writeTimingLine("Grass::draw | reflectionMode: ", reflectionMode, bladesStart);
}

void Grass::drawGround(const Camera& camera, bool inMatrixMode, bool shadowMode)
{
    groundTexture->bind(*groundShader);
    heightMap.bind(*groundShader);
    heightMapNormals.bind(*groundShader);
    bindMatrixTextures(*groundShader, groundGlowIndex, groundMatrixIndex);
    setGroundUniforms(*groundShader, camera, bounds, inMatrixMode, shadowMode);
    glPatchParameteri(GL_PATCH_VERTICES, 3);
    for (const auto& patch : patches)
        if (patch->visible)
            patch->drawTile();
}

void Grass::drawBlades(const Camera& camera, bool inMatrixMode, bool reflectionMode, bool shadowMode)
{
    // Blades are seen from both sides.
    glDisable(GL_CULL_FACE);
    shader->use();

    for (size_t i = 0; i < textures.size(); ++i)
        if (textureEnabled[i])
            textures[i]->bind(*shader);
    if (matrixUniforms)
        bindMatrixTextures(*shader, matrixGlowIndex, matrixTextureIndex);
    if (grassPatternMode) {
        assert(grassPatternIndex >= 0 && grassPatternIndex < 5 && "Grass::drawBlades(): no such title pattern");
        // Takes the density texture's unit and sampler.
        introTextures[size_t(grassPatternIndex)]->bind(*shader);
        // The card before sinks over the first sixth of its successor's growth: half a second of
        // the three that card grows in, as the first two cards sink in about that.
        const float previousHeight = previousCardHeight * std::clamp(1.0f - 6.0f * grassHeightFactor, 0.0f, 1.0f);
        if (previousCard >= 0 && previousCard < 5)
            introTextures[size_t(previousCard)]->bind(*shader, "previousCardTexture", kPreviousCardUnit);
        shader->setUniform("previousCardHeightFac", previousCard != shownCard ? previousHeight : 0.0f);
        shader->setUniform("heightScale", kPatternHeightScale);
        shader->setUniform("waterHeight", kPatternWaterHeight);
    } else {
        shader->setUniform("heightScale", heightScale);
        shader->setUniform("waterHeight", waterHeight);
    }
    if (materialUniforms) {
        setMaterialUniforms();
    }

    shader->setUniform("mvpMatrix", camera.viewProjection);
    shader->setUniform("matrixMode", inMatrixMode);
    shader->setUniform("matrixScale", kBladeMatrixScale);
    shader->setUniform("camPos", camera.eye);
    shader->setUniform("grassHeightFac", grassHeightFactor);
    shader->setUniform("maxDist", kBladeMaxDistance);
    shader->setUniform("maxBend", kMaxBend);
    shader->setUniform("time", static_cast<float>(sceneTime()));
    shader->setUniform("bounds", bounds);
    shader->setUniform("intro", grassPatternMode);
    shader->setUniform("shadowMode", shadowMode);
    shader->setUniform("reflectionMode", reflectionMode);

    shader->setUniform("fullDensity", kFullDensity);
    shader->setUniform("minKept", kMinKept);
    shader->setUniform("minAngularWidth", kMinAngularWidth);

    glPatchParameteri(GL_PATCH_VERTICES, 4);
    const int level = grassMeshLevel(grassPatternMode, reflectionMode, shadowMode, detailLevel);
    // Of each tile only the blades that can pass the thinning from this eye.
    const bool thinning = !grassPatternMode && !shadowMode;
    bladePatchesSent = 0;
    for (const auto& patch : patches)
        if (grassPatternMode || shadowMode || patch->bladesInView)
            bladePatchesSent += patch->draw(level, grassPatternMode ? BladeBox{patch->rect, 0.0f, 0.0f} : patch->roots,
                                            camera.eye, kBladeMaxDistance, thinning,
                                            grassPatternMode ? kPatternWaterHeight : waterHeight);
    drawCounts.bladePatches += bladePatchesSent;

    glUseProgram(0);
    glEnable(GL_CULL_FACE);
}

void Grass::keepState(StateArchive& archive)
{
    SceneObject::keepState(archive);
    archive.io(groundMatrixIndex, groundGlowIndex, groundMatrixTimer, groundGlowTimer);
    archive.io(shownCard, previousCard, previousCardHeight, lastHeightFactor);
}
