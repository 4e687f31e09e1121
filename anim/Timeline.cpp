// The film's script played against its clock: the timeline side of the object registry.
#include "anim/Bird.h"
#include "anim/Spline.h"
#include "base/math/Camera.h"
#include "audio/Soundtrack.h"
#include "base/Globals.h"
#include "base/KeyInput.h"
#include "base/StateArchive.h"
#include "gl/ShaderRegistry.h"
#include "scene/BillBoard.h"
#include "scene/Light.h"
#include "scene/ObjectNames.h"
#include "scene/ObjectRegistry.h"
#include "scene/SceneObject.h"

#include <GLFW/glfw3.h>
#include <epoxy/gl.h>

#include <cmath>

namespace {

// Spline points carry their rotation in degrees, while the camera's yaw and pitch are in radians.
constexpr float kDegToRadians = 0.017453293f;
// The burning flocks' group turns at 40 degrees per second.
constexpr float kFireDegreesPerSecond = 40.0f;
// The floor of the slowed-down time step: the flocks freeze, they never run backwards.
constexpr float kFrozenStep = 0.000001f;

// Turns p by angle degrees about the vertical axis through (centre.x, p.y, centre.z), in the
// sense in which a model turned by the same angle about +y moves (rotate()), so whatever is
// turned here stays where it was on the turned model.
vec3 turnAbout(const vec3& p, const vec3& centre, float angle)
{
    // The offset has w = 0 and no height, so the matrix only turns it in the ground plane; the
    // centre is added back afterwards and p keeps its own y.
    const vec4 d = rotate(mat4(1.0f), angle, vec3(0.0f, 1.0f, 0.0f)) * vec4(p.x - centre.x, 0.0f, p.z - centre.z, 0.0f);
    return vec3(centre.x + d.x, p.y, centre.z + d.z);
}

} // namespace

// Takes null, so the result of a failed lookup can be passed straight in. Both flags change
// together: an object hidden this way is also skipped by the update loop.
void ObjectRegistry::show(SceneObject* object, bool shown)
{
    if (object) {
        object->visible = shown;
        object->active = shown;
    }
}

void ObjectRegistry::showNamed(const std::string& name)
{
    show(getObject(name), true);
}

// The order matters. The clock moves first, the resets hide what the last frame showed, and
// playEpisode() then shows again what this episode needs. It may also shrink step, which slows the
// objects updated at the end but not the film's clock, already advanced by then. There must be at
// least one camera; lights may be empty.
void ObjectRegistry::updateObjects(float dt, const std::vector<Light*>& lights, const std::vector<Camera*>& cameras)
{
    // Clock and episode.
    float step = timeScale * dt;
    totalTime += step;
    float end = 0.0f;
    // The last episode stands unless an earlier end lies beyond the clock. A time exactly on a
    // boundary belongs to the next episode: with durations 5 and 3, time 5 fails 5 > 5, passes 8 >
    // 5 and gives episode 1 at factor 0.
    currentEpisode = kEpisodeCount - 1;
    for (int e = 0; e < kEpisodeCount; ++e) {
        end += episodes[e].duration;
        if (end > totalTime) {
            currentEpisode = e;
            break;
        }
    }
    float start = 0.0f;
    for (int e = 0; e < currentEpisode; ++e)
        start += episodes[e].duration;
    factor = (totalTime - start) / episodes[currentEpisode].duration;
    // Written as a negation so that a NaN, as 0 / 0 from an episode of no length gives, also ends
    // up as 1.
    if (!(factor < 1.0f))
        factor = 1.0f;
    else if (factor <= 0.0f)
        factor = 0.0f;
    float scriptLength = 0.0f;
    for (const Episode& e : episodes)
        scriptLength += e.duration;
    // Past the end the film starts again at exactly 0, dropping the overshoot. At exactly the
    // script's length the last episode still shows, with factor 1.
    if (totalTime > scriptLength) {
        totalTime = 0.0f;
        currentEpisode = 0;
        factor = 0.0f;
    }

    // Per-frame resets: what an episode does not show this frame stays hidden.
    for (SceneObject* flock : getObjectsByType(objectNames::kFlockType, false))
        show(flock, false);
    // Light 0 is the sun and stays on; its colour and intensity are set further down.
    for (size_t i = 1; i < lights.size(); ++i)
        lights[i]->enabled = false;
    for (SceneObject* o : getObjectsByName(objectNames::kLightBoard, true))
        show(o, false);
    for (SceneObject* o : getObjectsByName(objectNames::kNestFire, true))
        show(o, false);
    const float fireStep = step * kFireDegreesPerSecond;

    Camera& mainCamera = *cameras[0];
    Spline* cameraSpline = dynamic_cast<Spline*>(getObject("Spline_Camera_Intro"));
    playEpisode(step, fireStep, mainCamera, lights);
    // Indexed by the distance from IntroFlight, so the names must stay in episode order, one for
    // each episode up to MatrixReloaded.
    const char* const cameraSplines[7] = {"Spline_Camera_Intro",           "Spline_Camera_BirdsNestOut",
                                          "Spline_Camera_BirdsGotFire",    "Spline_Camera_BirdsIntoLake",
                                          "Spline_Camera_BirdsOutOfLake",  "Spline_Camera_WhatIsTheMatrix",
                                          "Spline_Camera_MatrixReloaded"};
    if (currentEpisode >= script::IntroFlight && currentEpisode <= script::MatrixReloaded)
        cameraSpline = dynamic_cast<Spline*>(getObject(cameraSplines[currentEpisode - script::IntroFlight]));

    // The camera flies the episode's spline.
    if (cameraFollowsTimeline && currentEpisode >= script::IntroFlight && currentEpisode <= script::MatrixReloaded &&
        cameraSpline) {
        const SplinePoint p = cameraSpline->sample(factor);
        mainCamera.target = p.position;
        mainCamera.dirty = true;
        mainCamera.pitch = p.rotation.z * kDegToRadians;
        // The camera's yaw is half a turn from the spline's: a rotation.y of 90 degrees becomes
        // 1.571 + 3.142 = 4.712 radians.
        mainCamera.yaw = p.rotation.y * kDegToRadians + 3.1415927f;
    }

    // The sun: the script's colours, or the sunset keys while the camera is free.
    if (cameraFollowsTimeline && currentEpisode >= script::IntroFlight) {
        const Episode& e = episodes[currentEpisode];
        sunColor = e.colorFrom * (1.0f - factor) + e.colorTo * factor;
        sunIntensity = e.intensityFrom * (1.0f - factor) + e.intensityTo * factor;
    } else {
        // Uses dt rather than step, so the film's time scale does not affect the keys. Going from
        // 0 to 1 takes four seconds; halfway, at 0.5, the colour is (1, 0.85, 0.5) and the
        // intensity 0.5.
        if (keyHeld(GLFW_KEY_I) && plusHeld())
            sunsetValue += dt * 0.25f;
        if (keyHeld(GLFW_KEY_I) && minusHeld())
            sunsetValue -= dt * 0.25f;
        sunColor = vec3(1.0f, 1.0f - 0.3f * sunsetValue, 1.0f - sunsetValue);
        sunIntensity = 1.0f - sunsetValue;
    }
    if (!lights.empty()) {
        lights[0]->color = sunColor;
        lights[0]->intensity = sunIntensity;
    }
    if (auto* horizon = dynamic_cast<BillBoard*>(getObject(objectNames::kHorizon)))
        horizon->color = vec4(0.8f * sunColor.x, 0.85f * sunColor.y, 0.9f * sunColor.z, sunIntensity);

    // Gets the unscaled dt, so that slow motion does not stretch the wait between key presses.
    selectSpline(dt);

    // Every active object moves on by the (possibly slowed) step; the flocks share one program.
    // An update may add or remove markers at the front of the list (the spline editor): the loop
    // goes on after the object just updated, wherever it now stands, so that nothing is updated
    // twice. Markers made meanwhile wait for the next frame; they are placed when made.
    bool flockMet = false;
    for (size_t i = 0; i < objects.size(); ++i) {
        SceneObject* o = objects[i].get();
        if (!o->active)
            continue;
        if (!flockMet && o->type == objectNames::kFlockType) {
            // Bound once, at the first active flock, and left bound for the flocks after it. An
            // update() in between that bound another program would take it away from them.
            shaderRegistry.get("BirdUpdateShader")->use();
            flockMet = true;
        }
        o->update(step);
        // If an update put two markers in front of the object at index 5, it now stands at 7 and
        // the loop goes on at 8. The object itself must still be in the list after its own update.
        if (i >= objects.size() || objects[i].get() != o)
            i = indexOf(o);
    }
    glUseProgram(0);
    // Set only after playEpisode(), which compares the two numbers to find an episode's first
    // frame.
    previousEpisode = currentEpisode;
}

void ObjectRegistry::playEpisode(float& step, float fireStep, Camera& mainCamera, const std::vector<Light*>& lights)
{
    const bool begins = previousEpisode == currentEpisode - 1;
    SceneObject* statue = getObject(objectNames::kStatue);
    auto selectStatueTexture = [&](int n) {
        if (statue)
            statue->selectTexture(objectNames::kStatueTexture, n);
    };

    filmBrightness = 1.0f;
    switch (currentEpisode) {
    case script::TitleGrows:
        if (previousEpisode == -1) {
            grassPatternIndex = 0;
            grassPatternMode = true;
            for (auto& o : objects)
                if (o->type != objectNames::kGrassType)
                    show(o.get(), false);
            mainCamera.target = vec3(0.0f, 114.0f, -85.15f);
            mainCamera.yaw = 0.0f;
            mainCamera.pitch = -1.033f;
            mainCamera.dirty = true;
        }
        grassHeightFactor = factor;
        // The first card grows out of the dark, as the script's light for it rises from 0: the
        // film fades in from black, easing out as the card comes to rest.
        filmBrightness = episodes[script::TitleGrows].intensityFrom +
                         (episodes[script::TitleGrows].intensityTo - episodes[script::TitleGrows].intensityFrom) *
                             (1.0f - (1.0f - factor) * (1.0f - factor));
        break;
    case script::TitleHolds:
    case script::SubtitleHolds:
    case script::TitlesFade:
        grassHeightFactor = 1.0f;
        break;
    case script::TitleSinks:
    case script::SubtitleSinks:
        grassHeightFactor = 1.0f - factor;
        break;
    case script::SubtitleGrows:
    case script::ThirdCard:
    case script::FourthCard:
    case script::FifthCard:
        if (begins) {
            const int patternFor[9] = {0, 0, 0, 1, 0, 0, 2, 3, 4};
            grassPatternIndex = patternFor[currentEpisode];
            if (currentEpisode == script::ThirdCard)
                soundtrack.play();
        }
        grassHeightFactor = factor;
        break;
    case script::FifthCardHolds:
        break;
    case script::IntroFlight:
        if (begins) {
            grassPatternMode = false;
            for (auto& o : objects)
                if (o->type != objectNames::kControlPointType)
                    show(o.get(), true);
            // What the frame's reset hid stays out of sight: the flocks, their light boards and
            // the nest's fires belong to later episodes. They still take this frame's step, as
            // they always have, so that every frame after this one stays as it was.
            for (SceneObject* flock : getObjectsByType(objectNames::kFlockType, false))
                flock->visible = false;
            for (SceneObject* o : getObjectsByName(objectNames::kLightBoard, true))
                o->visible = false;
            for (SceneObject* o : getObjectsByName(objectNames::kNestFire, true))
                o->visible = false;
            mainCamera.target = vec3(0.0f, 15.0f, -10.0f);
            mainCamera.yaw = 0.0f;
            mainCamera.pitch = -0.6283185f;
            mainCamera.dirty = true;
        }
        selectStatueTexture(0);
        break;
    case script::BirdsLeaveTheNest:
        showNamed(objectNames::kNestFlock);
        if (factor < 0.85f)
            selectStatueTexture(0);
        else if (factor >= 0.88f && factor < 0.94f)
            selectStatueTexture(1);
        else if (factor >= 0.94f && factor < 1.1f)
            selectStatueTexture(2);
        if (factor >= 0.666f)
            rotateFireGroup((factor - 0.666f) * fireStep / 0.334f);
        break;
    case script::BurningFlocks:
        selectStatueTexture(3);
        for (const char* name : objectNames::kFireFlocks)
            showNamed(name);
        rotateFireGroup(fireStep);
        for (const char* name : objectNames::kFireFlocks)
            if (auto* flock = dynamic_cast<Bird*>(getObject(name)))
                flock->hullMode = factor >= 0.365f && factor < 0.8f;
        break;
    case script::IntoTheLake:
        for (const char* name : objectNames::kFireFlocks)
            showNamed(name);
        showNamed(objectNames::kLakeFlock);
        for (size_t i = 1; i < lights.size(); ++i)
            lights[i]->enabled = true;
        for (SceneObject* o : getObjectsByName(objectNames::kLightBoard, true))
            show(o, true);
        for (SceneObject* o : getObjectsByName(objectNames::kNestFire, true))
            show(o, true);
        break;
    case script::OutOfTheLake:
        showNamed(objectNames::kDawnFlock);
        if (SceneObject* matrixFlock = getObject(objectNames::kMatrixFlock)) {
            matrixFlock->active = true;
            matrixFlock->visible = false;
        }
        if (factor >= 0.7f && factor <= 0.9f)
            step *= 0.9f - (factor - 0.7f) / 0.19999998807907104f;
        if (factor >= 0.9f)
            step *= 0.001f;
        if (step < kFrozenStep)
            step = kFrozenStep;
        break;
    case script::MatrixFlock:
        showNamed(objectNames::kMatrixFlock);
        matrixMode = true;
        if (factor > 0.7f) {
            if (auto* flock = dynamic_cast<Bird*>(getObject(objectNames::kMatrixFlock)))
                flock->birdMode = 3;
        } else {
            step *= 0.001f;
        }
        if (step < kFrozenStep)
            step = kFrozenStep;
        break;
    case script::MatrixReloaded:
        matrixMode = false;
        showNamed(objectNames::kReloadedFlock);
        break;
    case script::PictureRoom:
        roomMode = cameraFollowsTimeline;
        showNamed(objectNames::kReloadedFlock);
        break;
    default:
        break;
    }
}

void ObjectRegistry::rotateFireGroup(float angle)
{
    SceneObject* statue = getObject(objectNames::kStatue);
    if (!statue)
        return;
    statue->rotation.y += angle;
    statue->dirty = true;
    for (int i = 0; i < 3; ++i) {
        const std::string index = std::to_string(i);
        if (auto* spline = dynamic_cast<Spline*>(getObject(objectNames::kFireSpline + index))) {
            for (int k = 0; k < 2; ++k)
                if (SceneObject* marker = getObject(spline->name + Spline::kControlPointSuffix + std::to_string(k))) {
                    marker->position = turnAbout(marker->position, statue->position, angle);
                    marker->dirty = true;
                }
            // The markers carry the edited points: copy each into all copies of its point.
            size_t first = 0;
            for (size_t k = 0; k < spline->multiplicities.size(); ++k) {
                const int copies = spline->multiplicities[k];
                SceneObject* marker = getObject(spline->name + Spline::kControlPointSuffix + std::to_string(k));
                for (int c = 0; marker && c < copies && first + c < spline->controlPoints.size(); ++c) {
                    SplinePoint& p = spline->controlPoints[first + c];
                    p.position = marker->position;
                    p.rotation = marker->rotation;
                    p.scale = marker->scale;
                }
                first += copies > 0 ? static_cast<size_t>(copies) : 0;
            }
            spline->computeCurve(true);
            spline->writeTexture(true);
        }
        if (SceneObject* fire = getObject(objectNames::kStatueFire + index)) {
            fire->position = turnAbout(fire->position, statue->position, angle);
            fire->dirty = true;
        }
    }
}

// P with X moves on to the next spline, P with Y toggles edit mode. The timer restarts at each
// action, so keys held down act again only after 0.3 seconds.
void ObjectRegistry::selectSpline(float dt)
{
    constexpr float kSelectInterval = 0.3f;
    splineKeyTimer += dt;
    std::vector<Spline*> splines;
    for (SceneObject* o : getObjectsByType(objectNames::kSplineType, false))
        if (auto* spline = dynamic_cast<Spline*>(o))
            splines.push_back(spline);

    // The first frame starts with every marker hidden.
    if (activeSpline == -1) {
        activeSpline = 0;
        for (Spline* spline : splines)
            spline->setEditHelpersVisible(false);
    }
    if (splines.empty() || splineKeyTimer < kSelectInterval)
        return;

    const int32_t count = static_cast<int32_t>(splines.size());
    if (keyHeld(GLFW_KEY_P) && keyHeld(GLFW_KEY_X)) {
        splineKeyTimer = 0.0f;
        // The list is rebuilt on every call and may have become shorter than the stored index. The
        // index then wraps: with three splines, 2 goes to 3 and so to 0.
        if (activeSpline < count)
            splines[static_cast<size_t>(activeSpline)]->setEditHelpersVisible(false);
        activeSpline += 1;
        if (activeSpline > count - 1)
            activeSpline = 0;
        Spline* next = splines[static_cast<size_t>(activeSpline)];
        next->setEditHelpersVisible(true);
        activeSplineName = splineEditMode ? next->name : std::string();
    }
    if (keyHeld(GLFW_KEY_P) && keyHeld(GLFW_KEY_Y)) {
        splineEditMode = !splineEditMode;
        splineKeyTimer = 0.0f;
        activeSpline = 0;
        // Spline 0's markers toggle, whichever spline was active before.
        Spline* first = splines.front();
        // Hides the helpers only when both kinds are showing; if either is off, both are turned
        // on.
        first->setEditHelpersVisible(!(first->showControlPoints && first->showCurvePoints));
        activeSplineName = splineEditMode ? first->name : std::string();
    }
}

void ObjectRegistry::keepTimeline(StateArchive& archive)
{
    archive.io(totalTime, timeScale, factor, currentEpisode, previousEpisode, sunColor, sunIntensity);
}
