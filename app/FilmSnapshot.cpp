/*
 * Copies the film's carried-over state out of the live scene and puts it back, in memory or
 * through files. StateArchive runs the same keepState and keepFilm code for saving and loading, so
 * the two directions cannot drift apart in field order. A snapshot holds one record for the film,
 * one per registered object, and a GPU-side copy of each Bird's records, which snapshots may
 * share. The file functions store the small state and the large flock records separately, and
 * loading only fills a snapshot: restore is what changes the scene. Taking, restoring, reading and
 * destroying snapshots with flocks issue GL calls, so a context must be current.
 */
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
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <utility>

struct FilmSnapshot::FlockRecords {
    // A copy of `source`'s first byteCount bytes.
    FlockRecords(GLuint source, size_t byteCount) : size(byteCount)
    {
        // The bytes go from buffer to buffer without passing through main memory. `source` must
        // hold at least byteCount bytes, or GL rejects the copy and the new buffer's contents stay
        // undefined.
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
        // Runs when the last snapshot sharing this copy lets go of it.
        if (buffer)
            glDeleteBuffers(1, &buffer);
    }
    // The records read from a file.
    explicit FlockRecords(const std::vector<uint8_t>& bytes) : size(bytes.size())
    {
        glGenBuffers(1, &buffer);
        glBindBuffer(GL_COPY_WRITE_BUFFER, buffer);
        glBufferData(GL_COPY_WRITE_BUFFER, static_cast<GLsizeiptr>(size), bytes.data(), GL_STATIC_COPY);
        glBindBuffer(GL_COPY_WRITE_BUFFER, 0);
    }
    // The object owns its GL buffer name; a copied object would delete the same buffer a second
    // time.
    FlockRecords(const FlockRecords&) = delete;
    FlockRecords& operator=(const FlockRecords&) = delete;

    std::vector<uint8_t> bytes() const
    {
        // Reading back makes the CPU wait for the GPU, so write asks for this only when the
        // records file does not exist yet.
        std::vector<uint8_t> data(size);
        glBindBuffer(GL_COPY_READ_BUFFER, buffer);
        glGetBufferSubData(GL_COPY_READ_BUFFER, 0, static_cast<GLsizeiptr>(size), data.data());
        glBindBuffer(GL_COPY_READ_BUFFER, 0);
        return data;
    }

    void copyInto(GLuint target) const
    {
        // Overwrites the start of `target` and does not check its size; restore compares sizes
        // before calling.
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
    // When writing, this value is what gets stored. When reading, io replaces it, and the
    // generator is set only if that read succeeded, so a bad record never seeds it with the wrong
    // state.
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
    // Null for an object that is not a Bird, which is how both callers pick out the flocks.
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

    // Points into `previous` for the length of this call only; the records themselves are kept
    // alive by the shared pointer copied below.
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
            // The step count stands for the contents of the records. A flock at step 120 in both
            // snapshots shares one buffer; at step 121 it gets a fresh copy.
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
    // Writes the present state merely to measure it, before anything is touched, so a refusal
    // leaves the scene as it was.
    keepFilm(sizing, *composition.scene, *composition.pictureRoom);
    if (sizing.record().size() != record.size())
        return false;
    StateArchive film = StateArchive::reading(record);
    keepFilm(film, *composition.scene, *composition.pictureRoom);

    // Counts how many objects of each name have been matched, pairing duplicates by position. With
    // three saved states of one name and two such objects left, the first two states are applied
    // and the third is skipped.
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
        // The object's own fields go back first, so the size is compared with the count it has
        // now. If the sizes differ, the flock's GPU records are left alone, as the copy could run
        // past the end of the buffer.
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
    // Flock records are left out because several snapshots may share them; flockCopies reports
    // those.
    size_t total = record.size();
    for (const ObjectState& o : objects)
        total += o.record.size() + o.name.size();
    return total;
}

std::vector<std::pair<const void*, size_t>> FilmSnapshot::flockCopies() const
{
    // The pointer serves as an identity. Two snapshots sharing a 1000-byte copy both list it, and
    // a caller that counts each pointer once gets 1000, not 2000.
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

namespace {

// Opens each state file and must match in full when read back. The fields after it carry no layout
// version of their own.
const char kStateMagic[] = "quillmere film state 1\n";
// The largest file read back: the state of the whole film is well under a megabyte, a flock's
// records at most a few tens.
constexpr uint64_t kMaxFileBytes = uint64_t(256) << 20;

std::string stateFileName(long frame)
{
    // Frame 42 becomes "frame-00000042.state". The padding makes names sort by frame up to eight
    // digits; longer numbers simply widen, and the buffer has room for any 64-bit value.
    char name[40];
    std::snprintf(name, sizeof name, "frame-%08ld.state", frame);
    return name;
}

std::string recordsFileName(const std::string& flock, uint64_t steps)
{
    return flock + "-" + std::to_string(steps) + ".records";
}

// Whole-file writes under a temporary name: a killed run leaves no half file under the name.
bool writeFile(const std::filesystem::path& path, const std::vector<uint8_t>& bytes)
{
    // The process id keeps two processes writing the same file from sharing a temporary. It lies
    // in the same folder, so the rename stays within one file system.
    const std::filesystem::path part = path.string() + ".part" + std::to_string(getpid());
    {
        // The inner scope closes the stream, and so flushes it, before the file is renamed.
        std::ofstream out(part, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
        if (!out.good())
            return false;
    }
    std::error_code failed;
    std::filesystem::rename(part, path, failed);
    if (failed)
        std::filesystem::remove(part, failed);
    return !failed;
}

bool readFile(const std::filesystem::path& path, std::vector<uint8_t>& bytes)
{
    // A missing file fails here, and the size limit is applied before the buffer is allocated. A
    // read shorter than the measured size also counts as failure.
    std::error_code failed;
    const uintmax_t size = std::filesystem::file_size(path, failed);
    if (failed || size > kMaxFileBytes)
        return false;
    bytes.resize(static_cast<size_t>(size));
    std::ifstream in(path, std::ios::binary);
    in.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    return in.gcount() == static_cast<std::streamsize>(bytes.size());
}

} // namespace

bool FilmSnapshot::write(const std::string& folder, int width, int height, int fps) const
{
    // An error here is not examined: without a folder, the first writeFile below fails and reports
    // it.
    std::error_code failed;
    std::filesystem::create_directories(folder, failed);
    StateArchive state = StateArchive::writing();
    // io takes references it could also read into, so this const method hands it local copies.
    std::string magic = kStateMagic;
    int64_t frameNumber = frame;
    state.io(magic);
    state.io(width, height, fps, frameNumber);
    std::vector<uint8_t> film = record;
    state.io(film);
    uint64_t count = objects.size();
    state.io(count);
    for (const ObjectState& o : objects) {
        std::string name = o.name;
        std::vector<uint8_t> bytes = o.record;
        state.io(name);
        state.io(bytes);
    }
    count = flocks.size();
    state.io(count);
    for (const Flock& f : flocks) {
        std::string name = f.name;
        uint64_t steps = f.steps;
        uint64_t size = f.records->size;
        state.io(name);
        state.io(steps, size);
        // Records go out before the state file that names them, so an interrupted run leaves no
        // state file pointing at records not yet written. An existing file is reused, which also
        // spares the GPU readback.
        const std::filesystem::path records = std::filesystem::path(folder) / recordsFileName(f.name, f.steps);
        if (!std::filesystem::exists(records) && !writeFile(records, f.records->bytes()))
            return false;
    }
    return writeFile(std::filesystem::path(folder) / stateFileName(frame), state.record());
}

bool FilmSnapshot::written(const std::string& folder, long frame)
{
    // Looks at the name only, not at the contents, size or rate; a file system error counts as not
    // written.
    std::error_code failed;
    return std::filesystem::exists(std::filesystem::path(folder) / stateFileName(frame), failed);
}

bool FilmSnapshot::readLatest(const std::string& folder, long before, int width, int height, int fps,
                              FilmSnapshot& snapshot)
{
    long best = -1;
    std::error_code failed;
    // A folder that cannot be opened yields no entries, so the search ends with nothing found.
    for (const auto& entry : std::filesystem::directory_iterator(folder, failed)) {
        long frame = -1;
        char tail = 0;
        // The trailing %c proves that the text after the number was reached, since sscanf does not
        // report unmatched literals. Comparing with the rebuilt name then rejects "frame-42.state"
        // and leftover ".part" files. With frames 40, 80 and 120 present and `before` at 100, 80
        // wins.
        if (std::sscanf(entry.path().filename().c_str(), "frame-%ld.stat%c", &frame, &tail) == 2 && tail == 'e' &&
            frame < before && frame > best && entry.path().filename() == stateFileName(frame))
            best = frame;
    }
    if (best < 0)
        return false;
    std::vector<uint8_t> bytes;
    if (!readFile(std::filesystem::path(folder) / stateFileName(best), bytes))
        return false;
    StateArchive state = StateArchive::reading(bytes);
    std::string magic;
    int32_t w = 0, h = 0, rate = 0;
    int64_t frameNumber = 0;
    state.io(magic);
    state.io(w, h, rate, frameNumber);
    // The frame inside the file must agree with the one in its name, so a renamed state file is
    // refused.
    if (state.failed() || magic != kStateMagic || w != width || h != height || rate != fps || frameNumber != best)
        return false;
    // Built aside and moved out at the very end, so the caller's snapshot is untouched on every
    // failure.
    FilmSnapshot s;
    s.frame = static_cast<long>(frameNumber);
    state.io(s.record);
    uint64_t count = 0;
    state.io(count);
    // The count comes from the file, so the loop also stops at the first failed read.
    for (uint64_t i = 0; i < count && !state.failed(); ++i) {
        ObjectState o;
        state.io(o.name);
        state.io(o.record);
        s.objects.push_back(std::move(o));
    }
    state.io(count);
    for (uint64_t i = 0; i < count && !state.failed(); ++i) {
        Flock f;
        uint64_t size = 0;
        state.io(f.name);
        state.io(f.steps, size);
        std::vector<uint8_t> records;
        // The failure test comes first because the name and step count just read form the path. A
        // records file of another length than the state file noted makes the whole snapshot
        // unusable.
        if (state.failed() || !readFile(std::filesystem::path(folder) / recordsFileName(f.name, f.steps), records) ||
            records.size() != size)
            return false;
        f.records = std::make_shared<const FlockRecords>(records);
        s.flocks.push_back(std::move(f));
    }
    if (state.failed())
        return false;
    snapshot = std::move(s);
    return true;
}
