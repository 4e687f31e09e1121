#pragma once
// A whole flock simulated on the GPU: one 56-byte record per bird, advanced every frame by
// "BirdUpdateShader" with transform feedback into a second buffer (ping-pong) and drawn from
// the captured records by "BirdDrawShader", whose geometry stage turns each record into a bird.
#include "scene/SceneObject.h"

#include <cstdint>
#include <memory>
#include <vector>

class TextureArray;

// One bird, in the order of the captured varyings.
struct BirdState {
    vec4 position;
    vec3 direction;
    float timeCurrent;
    float speed;
    float wingPosition;
    float curvePart;
    vec3 corridorDirection;
};
static_assert(sizeof(BirdState) == 56, "the record layout is shared with the GLSL programs");

class Bird : public SceneObject {
public:
    Bird(const std::string& name, const std::string& type, ShaderProgram* drawProgram, int count, float curveTime,
         float startSpread, bool hullMode, float windingFactor, int birdMode, float corridorRange, float ambient,
         float diffuse, float specular, float hardness);

    // One simulation step; "BirdUpdateShader" must be current.
    void update(float dt) override;
    // Flocks are never culled.
    void cull(const Camera& camera) override;
    // The flock's draw program must be current.
    void draw(const Camera* camera, bool matrixMode, bool reflectionMode, bool shadowMode) override;

    // The position of every bird, read back from the current records.
    std::vector<vec4> readPositions() const;
    // The fields the simulation carries from step to step; the records themselves stay in the
    // buffer `recordBuffer()` names, which a snapshot copies.
    void keepState(StateArchive& archive) override;
    // The GL buffer with the current records, count * sizeof(BirdState) bytes.
    uint32_t recordBuffer() const { return buffers[readIndex]; }

    bool firstPass = true;
    bool hullMode;
    // How far the birds have closed into the hull, 0 to 1: it follows hullMode at a steady
    // pace, so the flock glides into and out of its hull instead of jumping there in a frame.
    float hullWeight;
    // The film time at which birdMode last changed; what a mode does over time counts from it.
    float birdModeChangedAt = 0.0f;
    // Birds not yet at their curve's start fly in toward it along the way the curve sets out,
    // instead of waiting there unseen: a flock that is already under way when it is shown.
    bool fliesIn = false;
    int32_t readIndex = 0;
    int32_t writeIndex = 1;
    uint32_t buffers[2] = {0, 0};
    uint32_t feedbacks[2] = {0, 0};
    uint32_t vao = 0;
    ShaderProgram* updateProgram;
    float fireFrames[10];
    // A burning flock's fire frames, one layer each, shared by every burning flock: each of the
    // ten counters above names the layer its birds' flames show.
    std::shared_ptr<const TextureArray> fireFrameArray;
    float curveTime;
    float startSpread;
    float windingFactor;
    uint32_t birdMode;
    int32_t count;
    // Steps run so far: the records change only with a step.
    uint64_t steps = 0;
    // Set by the bloom while it draws the burning flocks into its bright image: only the flames'
    // hot hearts and a faint body glow, so that the glow does not merge a flock into one mass.
    bool glowPass = false;

private:
    // The mode the last update ran with, to notice the change.
    uint32_t updatedBirdMode;
    // Within this distance of the camera the birds fade out (0: none do).
    float nearFadeDistance() const;
    // Binds what the program about to run needs: the update its curve, the draw the fire.
    void bindTextures(ShaderProgram& program);
    // The one array of the fire frames while any burning flock lives.
    static std::shared_ptr<const TextureArray> sharedFireFrames(const std::vector<const Texture*>& frames);
};

// The start records of a flock, drawing from the shared random sequence in the designed order.
std::vector<BirdState> startRecords(int count, float startSpread, float corridorRange);
