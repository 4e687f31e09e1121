#include "anim/Bird.h"

#include "base/math/Camera.h"
#include "base/Globals.h"
#include "base/KeyInput.h"
#include "base/Rand.h"
#include "base/StateArchive.h"
#include "gl/MatrixTextures.h"
#include "gl/ShaderProgram.h"
#include "gl/ShaderRegistry.h"
#include "gl/Texture.h"
#include "gl/TextureArray.h"
#include "gl/TextureRegistry.h"
#include "scene/BoundingBox.h"
#include "scene/ObjectNames.h"
#include "scene/ObjectRegistry.h"

#include <GLFW/glfw3.h>
#include <epoxy/gl.h>

#include <algorithm>
#include <cstddef>
#include <cstdio>
#include <iostream>

namespace {

constexpr int kFireCounters = 10;
constexpr int kFireFrames = 160;
// Where the draw program reads the fire frames.
constexpr uint32_t kFireUnit = 10;
constexpr float kTwoPi = 6.2831853f;
// Flocks this large overlap many times over on screen; their draw thins out far birds.
constexpr int kCrowdedFlock = 100000;
// A few burning birds are each followed by the eye and carry a large flame; in a flock of
// thousands, smaller birds leave the dark between the flames so that they read one by one.
constexpr int kLoneFlock = 100;
constexpr float kLoneBurningSize = 1.6f;
constexpr float kFlockBurningSize = 0.6f;
// How long the birds take to close into the hull or to open out of it.
constexpr float kHullEaseSeconds = 1.0f;
const std::string kUpdateProgramName = "BirdUpdateShader";
// A flock that the update program flies apart (bird mode 3) has its fastest birds, t seconds
// after the change, at kApartAcceleration * t + kApartRise units per second (that program's
// breakup). A bird nearer than they fly in kNearFadeSeconds would cross the view in a frame or
// two, so it fades out as it comes instead of flashing past.
constexpr uint32_t kFlyingApart = 3;
constexpr float kApartAcceleration = 4.8f;
constexpr float kApartRise = 2.0f;
constexpr float kNearFadeSeconds = 0.15f;

// One draw of the shared sequence as r / 32767, so 1 is reachable.
float unitDraw()
{
    return static_cast<float>(demoRand()) / 32767.0f;
}

// Shader location, number of floats and byte offset within BirdState. The same field may sit at
// different locations in the two passes: wingPosition is 4 for the update and 2 for the draw.
struct Attribute {
    GLuint index;
    GLint components;
    size_t offset;
};

// What the update pass reads: every field.
const Attribute kUpdateAttributes[7] = {
    {0, 4, offsetof(BirdState, position)},   {1, 3, offsetof(BirdState, direction)},
    {2, 1, offsetof(BirdState, timeCurrent)}, {3, 1, offsetof(BirdState, speed)},
    {4, 1, offsetof(BirdState, wingPosition)}, {5, 1, offsetof(BirdState, curvePart)},
    {6, 3, offsetof(BirdState, corridorDirection)},
};
// What the draw pass reads.
const Attribute kDrawAttributes[4] = {
    {0, 4, offsetof(BirdState, position)},
    {1, 3, offsetof(BirdState, direction)},
    {2, 1, offsetof(BirdState, wingPosition)},
    {3, 3, offsetof(BirdState, corridorDirection)},
};

// Needs the vertex array and the source buffer bound beforehand, since glVertexAttribPointer
// records whichever buffer is bound to GL_ARRAY_BUFFER at the call. The offset travels as a
// pointer but counts bytes from the start of that buffer.
template <size_t N>
void enableAttributes(const Attribute (&attributes)[N])
{
    for (const Attribute& a : attributes) {
        glEnableVertexAttribArray(a.index);
        glVertexAttribPointer(a.index, a.components, GL_FLOAT, GL_FALSE, sizeof(BirdState),
                              reinterpret_cast<const void*>(a.offset));
    }
}

// The vertex array serves both passes, so locations 4 to 6 of the update would otherwise stay
// enabled during the draw.
template <size_t N>
void disableAttributes(const Attribute (&attributes)[N])
{
    for (const Attribute& a : attributes)
        glDisableVertexAttribArray(a.index);
}

std::string threeDigits(int n)
{
    char text[8];
    std::snprintf(text, sizeof text, "%03d", n);
    return text;
}

} // namespace

// Takes five draws per bird; adding, dropping or reordering one shifts every later value of the
// shared sequence. A count of zero or less gives an empty list.
std::vector<BirdState> startRecords(int count, float startSpread, float corridorRange)
{
    std::vector<BirdState> records(static_cast<size_t>(count > 0 ? count : 0));
    for (BirdState& b : records) {
        b.position = vec4(0.0f);
        b.direction = vec3(0.0f);
        // Spreads the times from -startSpread to -0.1: with a spread of 10, a draw of 0 gives -10
        // and a draw of 1 gives -10 + 9.9 = -0.1.
        b.timeCurrent = -startSpread + unitDraw() * (startSpread - 0.1f);
        b.speed = 0.0f;
        b.wingPosition = 9.1f + unitDraw() * (10.9f - 9.1f);
        b.curvePart = 0.0f;
        // Drawn third, second, first.
        b.corridorDirection.z = unitDraw() * corridorRange;
        b.corridorDirection.y = unitDraw() * kTwoPi;
        b.corridorDirection.x = 0.01f + unitDraw() * (1.0f - 0.01f);
    }
    return records;
}

Bird::Bird(const std::string& objectName, const std::string& objectType, ShaderProgram* drawProgram, int birdCount,
           float flockCurveTime, float flockStartSpread, bool flockHullMode, float flockWindingFactor, int flockBirdMode,
           float corridorRange, float ambient, float diffuse, float specular, float hardness)
    : SceneObject(objectName, objectType, drawProgram, new BoundingBox(), ambient, diffuse, specular, hardness, nullptr,
                  true, true),
      hullMode(flockHullMode), hullWeight(flockHullMode ? 1.0f : 0.0f),
      updateProgram(shaderRegistry.get(kUpdateProgramName)), curveTime(flockCurveTime),
      startSpread(flockStartSpread), windingFactor(flockWindingFactor),
      birdMode(static_cast<uint32_t>(flockBirdMode)), count(birdCount), updatedBirdMode(birdMode)
{
    glGenVertexArrays(1, &vao);
    glBindVertexArray(vao);

    const std::vector<BirdState> records = startRecords(count, startSpread, corridorRange);
    glGenTransformFeedbacks(2, feedbacks);
    glGenBuffers(2, buffers);
    for (int i = 0; i < 2; ++i) {
        glBindTransformFeedback(GL_TRANSFORM_FEEDBACK, feedbacks[i]);
        glBindBufferBase(GL_TRANSFORM_FEEDBACK_BUFFER, 0, buffers[i]);
        glBindTransformFeedback(GL_TRANSFORM_FEEDBACK, 0);
        glBindBuffer(GL_ARRAY_BUFFER, buffers[i]);
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(records.size() * sizeof(BirdState)), records.data(),
                     GL_STATIC_DRAW);
    }
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    glBindVertexArray(0);

    for (int k = 0; k < kFireCounters; ++k)
        fireFrames[k] = static_cast<float>(16 * k);

    addTexture(textureRegistry.get("Spline_Bird_" + name.substr(13) + "SplineTexture"));
    if (birdMode == 1) {
        for (int n = 0; n <= kFireFrames; ++n)
            addTexture(textureRegistry.get("OrangeFireTexture" + threeDigits(n)));
        fireFrameArray = sharedFireFrames(std::vector<const Texture*>(textures.begin() + 1, textures.end()));
    }
}

std::shared_ptr<const TextureArray> Bird::sharedFireFrames(const std::vector<const Texture*>& frames)
{
    // Held by the flocks alone, so that it goes with them, while their context still stands.
    static std::weak_ptr<const TextureArray> shared;
    std::shared_ptr<const TextureArray> array = shared.lock();
    if (!array) {
        array = std::make_shared<const TextureArray>(frames);
        shared = array;
    }
    return array;
}

void Bird::cull(const Camera&)
{
    inFrustum = true;
}

void Bird::bindTextures(ShaderProgram& program)
{
    if (program.name == kUpdateProgramName) {
        for (Texture* texture : textures)
            if (texture->type.find(objectNames::kSplineTextureType) != std::string::npos) {
                texture->bind(program);
                return;
            }
        return;
    }
    if (!fireFrameArray)
        return;
    fireFrameArray->bind(program, "fireFrames", kFireUnit);
    for (int k = 0; k < kFireCounters; ++k)
        program.setUniform("fireLayer[" + std::to_string(k) + "]", static_cast<uint32_t>(fireFrames[k]));
}

void Bird::update(float dt)
{
    SceneObject::update(dt);
    for (float& frame : fireFrames) {
        frame += dt * 100.0f;
        if (frame >= static_cast<float>(kFireFrames) || frame <= 0.0f)
            frame = 0.0f;
    }
    const float hullStep = dt / kHullEaseSeconds;
    hullWeight = hullMode ? std::min(hullWeight + hullStep, 1.0f) : std::max(hullWeight - hullStep, 0.0f);
    if (birdMode != updatedBirdMode) {
        updatedBirdMode = birdMode;
        birdModeChangedAt = objectRegistry.totalTime;
    }

    glDisable(GL_CULL_FACE);
    glEnable(GL_RASTERIZER_DISCARD);

    ShaderProgram& p = *updateProgram;
    p.setUniform("timeDiff", dt);
    p.setUniform("totalTime", curveTime);
    const float totalCurveParts = 100.0f;
    p.setUniform("totalCurveParts", totalCurveParts);
    p.setUniform("windingFactor", windingFactor);
    const float wingSpeed = 1.0f;
    p.setUniform("wingSpeed", wingSpeed);
    p.setUniform("hullMode", hullMode);
    p.setUniform("birdMode", birdMode);
    p.setUniform("run", !keyHeld(GLFW_KEY_B));
    p.setUniform("totalTimeElapsed", objectRegistry.totalTime);
    p.setUniform("hullWeight", hullWeight);
    p.setUniform("birdModeChangedAt", birdModeChangedAt);
    p.setUniform("waterHeight", waterHeight);
    p.setUniform("fliesIn", fliesIn);
    bindTextures(p);

    glBindVertexArray(vao);
    glBindBuffer(GL_ARRAY_BUFFER, buffers[readIndex]);
    glBindTransformFeedback(GL_TRANSFORM_FEEDBACK, feedbacks[writeIndex]);
    enableAttributes(kUpdateAttributes);

    // Every step captures one record per bird, so the records are drawn by the flock's count:
    // the same as drawing what the last step captured, and also right when the records were put
    // back from a snapshot, whose capture count GL cannot set.
    glBeginTransformFeedback(GL_POINTS);
    glDrawArrays(GL_POINTS, 0, count);
    firstPass = false;
    ++steps;
    glEndTransformFeedback();

    disableAttributes(kUpdateAttributes);
    glBindTransformFeedback(GL_TRANSFORM_FEEDBACK, 0);
    glDisable(GL_RASTERIZER_DISCARD);
    glEnable(GL_CULL_FACE);

    readIndex = writeIndex;
    writeIndex = 1 - readIndex;
}

void Bird::draw(const Camera* camera, bool inMatrixMode, bool reflectionMode, bool shadowMode)
{
    const double start = glfwGetTime();
    glDisable(GL_CULL_FACE);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glEnable(GL_DEPTH_TEST);
    glEnable(GL_BLEND);

    glBindVertexArray(vao);
    bindTextures(*shader);
    bindMatrixTextures(*shader, matrixGlowIndex, matrixTextureIndex);

    shader->setUniform("vpMatrix", camera->viewProjection);
    shader->setUniform("matrixMode", inMatrixMode);
    const float matrixScale = 0.1f;
    shader->setUniform("matrixScale", matrixScale);
    shader->setUniform("gCameraPos", camera->eye);
    shader->setUniform("waterHeight", waterHeight);
    shader->setUniform("birdMode", birdMode);
    shader->setUniform("shadowMode", shadowMode);
    shader->setUniform("crowded", count >= kCrowdedFlock);
    shader->setUniform("burningSize", count <= kLoneFlock ? kLoneBurningSize : kFlockBurningSize);
    // The feathers catch the light of the sun the timeline has set.
    shader->setUniform("sunColor", objectRegistry.sunColor * objectRegistry.sunIntensity);
    shader->setUniform("glowPass", glowPass);
    shader->setUniform("nearFade", nearFadeDistance());
    shader->setUniform("farPlane", camera->far);

    glBindBuffer(GL_ARRAY_BUFFER, buffers[readIndex]);
    enableAttributes(kDrawAttributes);
    // Nothing has been captured before the first step.
    if (!firstPass)
        glDrawArrays(GL_POINTS, 0, count);
    drawCounts.birds += static_cast<uint64_t>(count);
    disableAttributes(kDrawAttributes);
    glEnable(GL_CULL_FACE);
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    glBindVertexArray(0);

    if (keyHeld(GLFW_KEY_2))
        std::cout << "Bird::draw | reflectionMode: " << reflectionMode << " | " << (glfwGetTime() - start) * 1000.0
                  << " ms " << std::endl;
}

float Bird::nearFadeDistance() const
{
    if (birdMode != kFlyingApart)
        return 0.0f;
    const float apart = std::max(objectRegistry.totalTime - birdModeChangedAt, 0.0f);
    return (kApartAcceleration * apart + kApartRise) * kNearFadeSeconds;
}

std::vector<vec4> Bird::readPositions() const
{
    std::vector<BirdState> records(static_cast<size_t>(count));
    glBindBuffer(GL_ARRAY_BUFFER, buffers[readIndex]);
    // Waits until the GPU has finished writing the buffer, which makes this costly within a frame.
    // Before the first update it returns the start records, whose positions are all zero.
    glGetBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(records.size() * sizeof(BirdState)), records.data());
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    std::vector<vec4> positions;
    positions.reserve(records.size());
    for (const BirdState& b : records)
        positions.push_back(b.position);
    return positions;
}

void Bird::keepState(StateArchive& archive)
{
    SceneObject::keepState(archive);
    archive.io(firstPass, hullMode, hullWeight, birdModeChangedAt, readIndex, writeIndex, fireFrames, birdMode,
               updatedBirdMode, steps);
    // The indices name one of the two buffers, whatever a file said.
    readIndex &= 1;
    writeIndex = 1 - readIndex;
}
