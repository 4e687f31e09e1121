#include "app/FilmSnapshot.h"

#include "anim/Bird.h"
#include "anim/Spline.h"
#include "app/FixedStepClock.h"
#include "app/FrameComposition.h"
#include "base/Globals.h"
#include "base/Rand.h"
#include "base/StateArchive.h"
#include "base/math/Camera.h"
#include "render/Scene.h"
#include "scene/Light.h"
#include "scene/ObjectRegistry.h"
#include "scene/PictureRoom.h"
#include "scene/SceneObject.h"
#include "scene/Tree.h"

#include <epoxy/gl.h>

#include <map>
#include <utility>

struct FilmSnapshot::FlockRecords {
    explicit FlockRecords(GLuint source, size_t byteCount) : size(byteCount)
    {
        glGenBuffers(1, &buffer);
        glBindBuffer(GL_COPY_WRITE_BUFFER, buffer);
        glBufferData(GL_COPY_WRITE_BUFFER, static_cast<GLsizeiptr>(size), nullptr, GL_STATIC_COPY);
        glBindBuffer(GL_COPY_READ_BUFFER, source);
        glCopyBufferSubData(GL_COPY_READ_BUFFER, GL_COPY_WRITE_BUFFER, 0, 0, static_cast<GLsizeiptr>(size));
        glBindBuffer(GL_COPY_READ_BUFFER, 0);
        glBindBuffer(GL_COPY_WRITE_BUFFER, 0);
    }
    ~FlockRecords()
    {
        if (buffer)
            glDeleteBuffers(1, &buffer);
    }
    FlockRecords(const FlockRecords&) = delete;
    FlockRecords& operator=(const FlockRecords&) = delete;

    void copyInto(GLuint target) const
    {
        glBindBuffer(GL_COPY_READ_BUFFER, buffer);
        glBindBuffer(GL_COPY_WRITE_BUFFER, target);
        glCopyBufferSubData(GL_COPY_READ_BUFFER, GL_COPY_WRITE_BUFFER, 0, 0, static_cast<GLsizeiptr>(size));
        glBindBuffer(GL_COPY_READ_BUFFER, 0);
        glBindBuffer(GL_COPY_WRITE_BUFFER, 0);
    }

    GLuint buffer = 0;
    size_t size = 0;
};

namespace {

// The film-wide state, in one order for both ways.
void keepFilm(StateArchive& archive, Scene& scene, PictureRoom& room)
{
    DemoRandState random = demoRandState();
    archive.io(random);
    if (archive.isReading() && !archive.failed())
        setDemoRandState(random);
    keepDemoClock(archive);
    keepScriptSwitches(archive);
    objectRegistry.keepTimeline(archive);
    for (const auto& camera : scene.cameras)
        camera->keepState(archive);
    for (Light* light : scene.lights)
        light->keepState(archive);
    scene.skybox.keepState(archive);
    room.camera.keepState(archive);
}

Bird* flockOf(SceneObject* object)
{
    return dynamic_cast<Bird*>(object);
}

} // namespace

FilmSnapshot FilmSnapshot::take(const FrameComposition& composition, long frame, const FilmSnapshot* previous)
{
    FilmSnapshot s;
    s.frame = frame;
    StateArchive film = StateArchive::writing();
    keepFilm(film, *composition.scene, *composition.pictureRoom);
    s.record = film.record();

    std::map<std::string, const Flock*> before;
    if (previous)
        for (const Flock& f : previous->flocks)
            before.emplace(f.name, &f);
    s.objects.reserve(objectRegistry.objects.size());
    for (const auto& object : objectRegistry.objects) {
        StateArchive archive = StateArchive::writing();
        object->keepState(archive);
        s.objects.push_back({object->name, archive.record()});
        if (Bird* bird = flockOf(object.get())) {
            Flock f{bird->name, bird->steps, nullptr};
            const auto same = before.find(bird->name);
            if (same != before.end() && same->second->steps == bird->steps)
                f.records = same->second->records;
            else
                f.records = std::make_shared<const FlockRecords>(bird->recordBuffer(),
                                                                 sizeof(BirdState) * static_cast<size_t>(bird->count));
            s.flocks.push_back(std::move(f));
        }
    }
    return s;
}

bool FilmSnapshot::restore(FrameComposition& composition) const
{
    // The objects by name, each name's in list order: a person's edits may have added or removed
    // markers since, and only what is still there is put back.
    std::map<std::string, std::vector<SceneObject*>> byName;
    for (const auto& object : objectRegistry.objects)
        byName[object->name].push_back(object.get());
    // The film's part has one size in a given scene: a snapshot of another does not fit.
    StateArchive sizing = StateArchive::writing();
    keepFilm(sizing, *composition.scene, *composition.pictureRoom);
    if (sizing.record().size() != record.size())
        return false;
    StateArchive film = StateArchive::reading(record);
    keepFilm(film, *composition.scene, *composition.pictureRoom);

    std::map<std::string, size_t> used;
    std::map<std::string, const Flock*> flockRecords;
    for (const Flock& f : flocks)
        flockRecords.emplace(f.name, &f);
    for (const ObjectState& state : objects) {
        const auto found = byName.find(state.name);
        if (found == byName.end())
            continue;
        size_t& next = used[state.name];
        if (next >= found->second.size())
            continue;
        SceneObject* object = found->second[next++];
        StateArchive archive = StateArchive::reading(state.record);
        object->keepState(archive);
        if (Bird* bird = flockOf(object)) {
            const auto records = flockRecords.find(bird->name);
            if (records != flockRecords.end() &&
                records->second->records->size == sizeof(BirdState) * static_cast<size_t>(bird->count))
                records->second->records->copyInto(bird->recordBuffer());
        }
    }
    // The curves and textures of the splines the script moves follow from their points (a
    // curve's markers, where shown, are made anew: the list changes, so the splines first).
    std::vector<Spline*> moved;
    for (const auto& object : objectRegistry.objects)
        if (auto* spline = dynamic_cast<Spline*>(object.get()); spline && spline->movedByScript)
            moved.push_back(spline);
    for (Spline* spline : moved) {
        spline->computeCurve(false);
        spline->writeTexture(true);
    }
    // As after any frame: the trees swing again in the next one.
    treesFrameNotDrawn();
    return true;
}

size_t FilmSnapshot::stateBytes() const
{
    size_t total = record.size();
    for (const ObjectState& o : objects)
        total += o.record.size() + o.name.size();
    return total;
}

std::vector<std::pair<const void*, size_t>> FilmSnapshot::flockCopies() const
{
    std::vector<std::pair<const void*, size_t>> copies;
    for (const Flock& f : flocks)
        copies.push_back({f.records.get(), f.records->size});
    return copies;
}

bool FilmSnapshot::flocksHaveRun() const
{
    for (const Flock& f : flocks)
        if (f.steps > 0)
            return true;
    return false;
}
