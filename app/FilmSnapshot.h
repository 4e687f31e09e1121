#pragma once
// A moment of the film, taken between two frames: everything the film carries from one frame
// to the next (the clock and the script, every object's changing fields, the flocks' records on
// the GPU, the cameras, the lights, the sky, the picture room's camera, the position in the
// random sequence). Restored and stepped on, the film draws the same frames, byte for byte, as
// one run that never stopped there. What a person chose with the keys stays as it is.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

class FrameComposition;

class FilmSnapshot {
public:
    // The film as `composition` holds it after frame `frame` (the next frame stepped is frame + 1).
    // A flock whose records have not changed since `previous` was taken shares its copy of them.
    static FilmSnapshot take(const FrameComposition& composition, long frame, const FilmSnapshot* previous = nullptr);
    // Puts the film back where it stood; false (and nothing changed) when the snapshot does not
    // fit this scene.
    bool restore(FrameComposition& composition) const;

    long frame = 0;
    // Memory held by the state records.
    size_t stateBytes() const;
    // Each copy of flock records held, with its size; snapshots share a copy while a flock's
    // records stay the same, under the same key.
    std::vector<std::pair<const void*, size_t>> flockCopies() const;
    // Whether any flock had taken a step: such a snapshot depends on the flocks' program and
    // their splines.
    bool flocksHaveRun() const;

    // Files in `folder`, for programs that start the film anew each time (the recorder's
    // segments): "frame-NNNNNNNN.state" holds the film's state and names the flocks' records,
    // each in a file of its own named by the flock and its step count, so that snapshots
    // share the records of flocks that have not moved. Written under temporary names first. A
    // folder belongs to one build, frame size and frame rate; the state file says which size
    // and rate, and `read` refuses another.
    bool write(const std::string& folder, int width, int height, int fps) const;
    // Whether the folder holds the snapshot taken after frame `frame`.
    static bool written(const std::string& folder, long frame);
    // The latest snapshot in the folder taken before frame `before`, at this size and rate.
    static bool readLatest(const std::string& folder, long before, int width, int height, int fps,
                           FilmSnapshot& snapshot);

    // A copy of one flock's records in a GL buffer of its own.
    struct FlockRecords;

private:
    std::vector<uint8_t> record;
    struct ObjectState {
        std::string name;
        std::vector<uint8_t> record;
    };
    std::vector<ObjectState> objects;
    struct Flock {
        std::string name;
        uint64_t steps = 0;
        std::shared_ptr<const FlockRecords> records;
    };
    std::vector<Flock> flocks;
};
