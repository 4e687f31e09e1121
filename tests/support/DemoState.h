#pragma once
// The demo's global state back at its start values, for fixtures whose tests change it: the
// switches that keys and the timeline set, and the object registry with its timeline and
// spline-editor state. The render size and the water height, set once by the scene, stay.
#include "app/FrameComposition.h"
#include "app/StatisticsOverlay.h"
#include "base/Globals.h"
#include "gl/ShaderProgram.h"
#include "render/Bloom.h"
#include "scene/Grass.h"
#include "scene/Light.h"
#include "scene/ObjectRegistry.h"
#include "scene/PointLight.h"
#include "scene/TreeNode.h"

// The switches only: for fixtures whose registry holds a scene built once for all their tests.
inline void resetDemoSwitches()
{
    matrixMode = false;
    grassPatternMode = false;
    grassPatternIndex = 0;
    grassHeightFactor = 1.0f;
    roomMode = false;
    cameraFollowsTimeline = true;
    sunsetValue = 0.0f;
    filmBrightness = 1.0f;
    shadowMappingEnabled = false;
    bloomEnabled = true;
    displayMode = 0;
    hudEnabled = false;
    pointLightAttenuationOff = false;
    windinfluence = 0.3f;
    detailLevel = 1;
}

// The switches, the program switch count, and an empty registry at the film's first moment.
inline void resetDemoState()
{
    resetDemoSwitches();
    shaderSwitchCount = 0;
    ObjectRegistry& r = objectRegistry;
    r.byName.clear();
    r.objects.clear();
    const ObjectRegistry start;
    r.currentProgram = start.currentProgram;
    r.currentModel = start.currentModel;
    r.totalTime = start.totalTime;
    r.timeScale = start.timeScale;
    r.factor = start.factor;
    r.currentEpisode = start.currentEpisode;
    r.previousEpisode = start.previousEpisode;
    r.episodes = start.episodes;
    r.sunColor = start.sunColor;
    r.sunIntensity = start.sunIntensity;
    r.activeSpline = start.activeSpline;
    r.activeSplineName = start.activeSplineName;
    r.splineEditMode = start.splineEditMode;
    r.splineKeyTimer = start.splineKeyTimer;
}
