// The spline file: whitespace-separated decimal numbers, ten per record (position, rotation and
// scale of a control point, then its count). Read when a spline is built, written by the editor.
#include "anim/Spline.h"

#include "scene/ObjectRegistry.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iostream>
#include <locale>
#include <sstream>

namespace {

constexpr int kFieldsPerRecord = 10;
constexpr int32_t kMaxRepeats = 4096;

float valueOf(const std::string& token)
{
    return static_cast<float>(std::atof(token.c_str()));
}

// Truncated toward zero. A value no int32 can hold (or not a number) reads as 0, so the record is
// dropped instead of converting out of range.
int32_t countOf(const std::string& token)
{
    const float count = valueOf(token);
    if (!(count >= -2147483648.0f && count < 2147483648.0f))
        return 0;
    return static_cast<int32_t>(count);
}

std::string failed(const char* step)
{
    return std::string(step) + " failed (" + std::strerror(errno) + ")";
}

// The replacement keeps the old file's permissions; a new file gets the usual ones.
bool setFileMode(int fd, const std::string& path, std::string& reason)
{
    struct stat old;
    mode_t mode;
    if (stat(path.c_str(), &old) == 0 && S_ISREG(old.st_mode)) {
        mode = old.st_mode & 07777;
    } else {
        const mode_t mask = umask(0);
        umask(mask);
        mode = 0666 & ~mask;
    }
    if (fchmod(fd, mode) == 0)
        return true;
    reason = failed("setting the file mode");
    return false;
}

bool writeAll(int fd, const std::string& bytes, std::string& reason)
{
    const char* next = bytes.data();
    size_t left = bytes.size();
    while (left > 0) {
        const ssize_t written = write(fd, next, left);
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0) {
            if (written == 0)
                errno = EIO;
            reason = failed("writing");
            return false;
        }
        next += written;
        left -= static_cast<size_t>(written);
    }
    return true;
}

// Writes the bytes to a temporary file beside path and renames it over path only once it is
// complete and on disk, so that a failure at any step leaves the old file as it was.
bool replaceFile(const std::string& path, const std::string& bytes, std::string& reason)
{
    std::string temporary = path + ".tmp-XXXXXX";
    const int fd = mkstemp(temporary.data());
    if (fd < 0) {
        reason = failed("creating the temporary file");
        return false;
    }
    bool ok = setFileMode(fd, path, reason) && writeAll(fd, bytes, reason);
    if (ok && fsync(fd) != 0) {
        reason = failed("flushing to disk");
        ok = false;
    }
    if (close(fd) != 0 && ok) {
        reason = failed("closing");
        ok = false;
    }
    if (ok && std::rename(temporary.c_str(), path.c_str()) != 0) {
        reason = failed("renaming over the old file");
        ok = false;
    }
    if (!ok)
        unlink(temporary.c_str());
    return ok;
}

} // namespace

std::vector<SplineFileRecord> parseSplineRecords(std::istream& in, bool& readError)
{
    // The end of the file is noticed only by a read: the pass that meets it gets empty tokens,
    // whose count 0 adds nothing, and so does a record cut short. A stream that fails for any
    // other reason ends the loop too.
    std::vector<SplineFileRecord> records;
    std::string tokens[kFieldsPerRecord];
    while (in.good()) {
        for (std::string& token : tokens) {
            token.clear();
            in >> token;
        }
        SplineFileRecord record;
        record.point.position = vec3(valueOf(tokens[0]), valueOf(tokens[1]), valueOf(tokens[2]));
        record.point.rotation = vec3(valueOf(tokens[3]), valueOf(tokens[4]), valueOf(tokens[5]));
        record.point.scale = vec3(valueOf(tokens[6]), valueOf(tokens[7]), valueOf(tokens[8]));
        record.count = countOf(tokens[9]);
        if (record.count != 0)
            records.push_back(record);
    }
    readError = in.bad();
    return records;
}

void Spline::readSplineFile(const std::string& fileName)
{
    const std::string path = kSplineRoot + fileName;
    std::ifstream in(path);
    if (!in.is_open()) {
        std::cout << "Spline file " << path << " could not be read.\n";
        return;
    }
    bool readError = false;
    for (const SplineFileRecord& record : parseSplineRecords(in, readError)) {
        // A curve repeats a point at most a few times (the clamped ends); a count in the
        // millions, from a damaged or hostile file, would exhaust memory.
        if (record.count > kMaxRepeats) {
            std::cout << "Spline file " << path << ": a control point repeated " << record.count
                      << " times is left out.\n";
            continue;
        }
        addControlPoint(record.point, record.count);
    }
    // Records read before a read error are kept.
    if (readError)
        std::cout << "Spline file " << path << " could not be read.\n";
}

SplinePoint Spline::controlPointRecord(size_t k, size_t firstCopy) const
{
    if (multiplicities[k] >= 1 && firstCopy < controlPoints.size())
        return controlPoints[firstCopy];
    // A point added with a count below 1 has no copy in controlPoints; its marker still holds it.
    SplinePoint point;
    if (const SceneObject* marker = objectRegistry.getObject(name + kControlPointSuffix + std::to_string(k))) {
        point.position = marker->position;
        point.rotation = marker->rotation;
        point.scale = marker->scale;
    }
    return point;
}

void Spline::reloadSplineFile()
{
    for (size_t k = 0; k < multiplicities.size(); ++k)
        objectRegistry.removeObjects(name + kControlPointSuffix + std::to_string(k));
    selectedObject = nullptr;
    controlPoints.clear();
    multiplicities.clear();
    readSplineFile(name + ".spl");
    // The new markers shown and updated as the old ones were; this recomputes the curve too.
    setEditHelpersVisible(showControlPoints && showCurvePoints);
    writeTexture(true);
}

std::string Spline::splineFileText() const
{
    std::ostringstream text;
    text.imbue(std::locale::classic());
    size_t firstCopy = 0;
    for (size_t k = 0; k < multiplicities.size(); ++k) {
        const SplinePoint p = controlPointRecord(k, firstCopy);
        for (float value : {p.position.x, p.position.y, p.position.z, p.rotation.x, p.rotation.y, p.rotation.z,
                            p.scale.x, p.scale.y, p.scale.z})
            text << value << " ";
        text << multiplicities[k] << "\n";
        // Negative counts take no room in controlPoints, so they do not move the index back.
        firstCopy += static_cast<size_t>(std::max(multiplicities[k], 0));
    }
    return text.str();
}

bool Spline::writeSplineFile(const std::string& fileName)
{
    const std::string path = kSplineRoot + fileName;
    std::string reason;
    if (replaceFile(path, splineFileText(), reason))
        return true;
    std::cerr << "Could not write spline file " << path << ": " << reason << "\n";
    return false;
}
