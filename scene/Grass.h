#pragma once
// The landscape: one scene object that owns the whole field, cut into 20 x 20 tiles with one
// GrassPatch each. Its draw renders the terrain ("GroundShader") and then the blades
// ("GrassShader"), making both programs current itself. Built once by the scene assembly.
#include "scene/GrassBlades.h"
#include "scene/SceneObject.h"

#include <array>
#include <memory>
#include <string>
#include <vector>

class GrassPatch;

// Which blade mesh the main view draws: 0 all (the title-pattern mesh), 1 high, 2 low; the
// key Q cycles it.
extern int detailLevel;

class Grass : public SceneObject {
public:
    // The field x0..x1 by z0..z1; the maps are read from textureRoot, the programs and
    // textures come from the registries (a missing name ends the program).
    Grass(float x0, float x1, float z0, float z1, ShaderProgram* program, float ambient, float diffuse,
          float specular, float hardness, const std::string& textureRoot = "resources/textures/");
    ~Grass() override;

    // The object's own matrix-look animation, then the terrain's glyph and glow frames.
    void update(float dt) override;
    // The field's box first; only when it is in view, every tile's own box.
    void cull(const Camera& camera) override;
    // The terrain (unless the title cards show), then the grass pass (in the shadow view only
    // for the title cards); returns with program 0.
    // While 3 (the terrain) or 4 (the blades) is held, that half prints its timing line.
    void draw(const Camera* camera, bool matrixMode, bool reflectionMode, bool shadowMode) override;
    void keepState(StateArchive& archive) override;

    // The two halves of draw, also timed one by one by the benchmark. drawGround expects
    // "GroundShader" current; drawBlades makes "GrassShader" current and ends with program 0.
    void drawGround(const Camera& camera, bool matrixMode, bool shadowMode);
    void drawBlades(const Camera& camera, bool matrixMode, bool reflectionMode, bool shadowMode);

    std::vector<std::unique_ptr<GrassPatch>> patches;
    // Blades sent to the tessellation stages by the last blade pass.
    uint64_t bladePatchesSent = 0;
    vec4 bounds;
    ShaderProgram* groundShader;
    Texture* groundTexture;
    Texture& heightMap;
    Texture& heightMapNormals;
    std::array<Texture*, 5> introTextures{};
    int groundMatrixIndex = 0;
    int groundGlowIndex = 0;
    float groundMatrixTimer = 0.0f;
    // The title card shown, and the one before it with the height it stood at when the next one
    // came: the script cuts from the third card to the fourth and fifth, so the one before sinks
    // away while its successor grows instead of vanishing in a frame.
    int shownCard = 0;
    int previousCard = 0;
    float previousCardHeight = 0.0f;
    float lastHeightFactor = 0.0f;
    float groundGlowTimer = 0.0f;
};
