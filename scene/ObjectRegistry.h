#pragma once
// The one owner of every scene object, in drawing order, with an index by name (the first
// object added under a name is the one found). The timeline keeps its state here too.
//
// One class over three floors, by design: what is declared here is defined in scene/, except
// `drawAll`, which is the renderer's and lives in render/DrawAll.cpp, and the timeline's
// members (`updateObjects`, `rotateFireGroup`, `selectSpline`, `playEpisode` and their helpers),
// which play the script and live in anim/Timeline.cpp. Only the floors
// that define them call them, or those above.
#include "base/Episode.h"

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

class Camera;
class GBuffer;
class Light;
class Model;
class SceneObject;
class ShaderProgram;
class StateArchive;

class ObjectRegistry {
public:
    ~ObjectRegistry();

    // Appends, or with atFront makes the object the first; takes ownership.
    void add(SceneObject* object, bool atFront = false);
    // The first object added under the name, or null.
    SceneObject* getObject(const std::string& name) const;
    // Every object whose name contains (partial) or equals the text, in drawing order.
    std::vector<SceneObject*> getObjectsByName(const std::string& text, bool partial) const;
    std::vector<SceneObject*> getObjectsByType(const std::string& text, bool partial) const;
    // Deletes every object with exactly this name; returns how many went.
    int removeObjects(const std::string& name);

    // Draws the opaque objects of one view in list order, switching program and vertex array
    // only when they change; flocks and billboards are left to the transparent pass.
    void drawAll(Camera& camera, bool matrixMode, bool reflectionMode, GBuffer* reflectionGBuffer, bool shadowMode);

    // The timeline, once per frame before anything is drawn: advances the clock, plays the
    // current episode, flies the main camera (cameras[0]), sets the sun (lights[0]) and updates
    // every active object.
    void updateObjects(float dt, const std::vector<Light*>& lights, const std::vector<Camera*>& cameras);
    // Turns the statue, its fires and the start of the three burning flocks' splines about the
    // statue by angle degrees.
    void rotateFireGroup(float angle);
    // The editor's choice of the active spline with P and X (the next one) or P and Y (edit mode
    // and spline 0), at most once per 0.3 s; the first call hides every spline's markers.
    void selectSpline(float dt);
    // The timeline's clock, episode and sun, for a snapshot of the film (StateArchive). The
    // previous episode is kept with them: it decides whether the next frame begins an episode.
    void keepTimeline(StateArchive& archive);

    std::vector<std::unique_ptr<SceneObject>> objects;
    std::map<std::string, SceneObject*> byName;
    ShaderProgram* currentProgram = nullptr;
    Model* currentModel = nullptr;

    // The timeline's state.
    float totalTime = 0.0f;  // the demo clock, seconds
    float timeScale = 1.0f;
    float factor = 0.0f;     // progress through the current episode, 0 to 1
    int32_t currentEpisode = 0;
    int32_t previousEpisode = -1;
    std::array<Episode, kEpisodeCount> episodes = filmEpisodes();
    vec3 sunColor{0.0f};
    float sunIntensity = 0.0f;

    // The spline editor's state.
    int32_t activeSpline = -1;       // index into the "Spline" objects; -1 until the first frame
    std::string activeSplineName;    // shown by the overlay; empty outside edit mode
    bool splineEditMode = false;
    float splineKeyTimer = 0.0f;     // seconds since the last selection key acted

private:
    // Where the object stands in `objects`; the object must be there.
    size_t indexOf(const SceneObject* object) const;
    void show(SceneObject* object, bool shown);
    void showNamed(const std::string& name);
    void playEpisode(float& step, float fireStep, Camera& mainCamera, const std::vector<Light*>& lights);
};

extern ObjectRegistry objectRegistry;
