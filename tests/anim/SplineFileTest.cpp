/*
 * Runs the reading and writing of spline files against real files in a workspace folder and
 * compares the results byte for byte. Text goes in through the workspace, a spline is built from
 * it, and the tests look at its counts, its copied points and the markers in the object registry,
 * or save it again and read the file back. The later tests make a save fail or kill it midway,
 * using a file size limit, a forked process and a small mounted file system. They hold the writer
 * to one rule: the target is either the complete old file or the complete new one. Console output
 * is captured as well, since a failure has to be reported and a success has to be silent.
 */
#include "anim/Spline.h"
#include "scene/ObjectRegistry.h"
#include "tests/anim/SplineFixtures.h"
#include "tests/support/Capture.h"
#include "tests/support/Files.h"

#include <gtest/gtest.h>

#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <csignal>
#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace {

class SplineFileTest : public ::testing::Test {
protected:
    // Must run before a test builds a spline, because reading a file creates a marker for each
    // record that is kept.
    void SetUp() override { registerMarkerStandIns(); }

    // Every file below the spline folder with its bytes, and every folder.
    std::map<std::string, std::string> snapshot() const
    {
        // Folders get an entry of their own, so an empty folder that appears or vanishes changes
        // the map too. Comparing two snapshots therefore shows a temporary file left behind as
        // well as changed bytes.
        std::map<std::string, std::string> entries;
        const std::string root = workspace.splineFolder();
        for (const auto& entry : std::filesystem::recursive_directory_iterator(root)) {
            const std::string relative = std::filesystem::relative(entry.path(), root).generic_string();
            entries[relative] = entry.is_directory() ? "<folder>" : readBytes(entry.path().string());
        }
        return entries;
    }

    SplineWorkspace workspace;
};

mode_t modeOf(const std::string& path)
{
    // The mask drops the file type and keeps the permission bits with setuid, setgid and sticky.
    // If stat() fails, the zeroed struct gives a mode of 0.
    struct stat info {};
    stat(path.c_str(), &info);
    return info.st_mode & 07777;
}

// Lowers the size that this process may give any file, so that a write fails halfway through, for
// root as well. The signal that would end the process is ignored, so write() reports EFBIG instead.
class FileSizeLimit {
public:
    explicit FileSizeLimit(rlim_t bytes)
    {
        getrlimit(RLIMIT_FSIZE, &old);
        rlimit lowered = old;
        // The hard limit stays as it was. A process without privileges may raise its soft limit up
        // to the hard one again, and the destructor relies on that.
        lowered.rlim_cur = bytes;
        applied = setrlimit(RLIMIT_FSIZE, &lowered) == 0;
        oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    }
    ~FileSizeLimit()
    {
        // The limit goes back up before the signal does. The other way round, a write in between
        // could meet the low limit with the signal active and end the process.
        setrlimit(RLIMIT_FSIZE, &old);
        std::signal(SIGXFSZ, oldHandler);
    }
    // A copy would restore the limit a second time, perhaps in the middle of another object's
    // scope.
    FileSizeLimit(const FileSizeLimit&) = delete;
    FileSizeLimit& operator=(const FileSizeLimit&) = delete;

    bool applied = false;

private:
    rlimit old{};
    void (*oldHandler)(int) = nullptr;
};

} // namespace

TEST_F(SplineFileTest, ReadsRecordsTokenByTokenAndDropsThoseThatCountZero)
{
    // The three lists differ on purpose: a count of 2 gives one marker and two entries in
    // controlPoints, while a count of -2 gives one marker and no entry.
    struct Case {
        const char* what;
        std::string text;
        std::vector<int32_t> multiplicities;
        std::vector<float> copiesX;   // position x of each entry of controlPoints
        std::vector<float> markersX;  // position x of each control point marker
    };
    // Ten tokens make a record, wherever the lines break. In the case about atof, "x" reads as 0
    // and "2.5abc" as 2.5, while the count "one" reads as 0 and drops the third record, so four
    // records leave three points.
    const Case cases[] = {
        {"counts 1, 0 and 2",
         "1 2 3 4 5 6 7 8 9 1\n10 0 0 0 0 0 1 1 1 0\n20 0 0 0 0 0 1 1 1 2\n", {1, 2}, {1, 20, 20}, {1, 20}},
        {"a count of 2.9 reads as 2, one of -0.5 as 0",
         "1 0 0 0 0 0 1 1 1 2.9\n2 0 0 0 0 0 1 1 1 -0.5\n", {2}, {1, 1}, {1}},
        {"a final record cut short", "1 0 0 0 0 0 1 1 1 1\n2 0 0 0 0\n", {1}, {1}, {1}},
        {"a final record without its count", "1 0 0 0 0 0 1 1 1 1\n2 0 0 0 0 0 1 1 1", {1}, {1}, {1}},
        {"a last record without a line end", "1 0 0 0 0 0 1 1 1 1\n2 0 0 0 0 0 1 1 1 3", {1, 3}, {1, 2, 2, 2},
         {1, 2}},
        {"tokens read as atof does",
         "x 0 0 0 0 0 1 1 1 1\n2.5abc 0 0 0 0 0 1 1 1 1\n3 0 0 0 0 0 1 1 1 one\n-4e1 0 0 0 0 0 1 1 1 1e0\n",
         {1, 1, 1}, {0, 2.5f, -40}, {0, 2.5f, -40}},
        {"white space of any kind, lines without meaning", "1 0 0\t0 0\n0 1 1 1 1 2 0\r\n0 0 0   0 1 1\n1 1\n",
         {1, 1}, {1, 2}, {1, 2}},
        {"a negative count: a marker and an entry, no copies", "1 0 0 0 0 0 1 1 1 -2\n2 0 0 0 0 0 1 1 1 1\n",
         {-2, 1}, {2}, {1, 2}},
        {"counts no int32 holds are dropped",
         "1 0 0 0 0 0 1 1 1 nan\n2 0 0 0 0 0 1 1 1 1e10\n3 0 0 0 0 0 1 1 1 -3e9\n4 0 0 0 0 0 1 1 1 1\n", {1}, {4},
         {4}},
        {"an empty file", "", {}, {}, {}},
    };
    int index = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case gets its own name, which keeps its file and its markers apart from those of
        // the other cases.
        const std::string name = "Read" + std::to_string(index++);
        Capture capture;
        auto spline = workspace.spline(name, c.text);
        EXPECT_EQ(capture.stdout_() + capture.stderr_(), "");

        EXPECT_EQ(spline->multiplicities, c.multiplicities);
        std::vector<float> copiesX;
        for (const SplinePoint& p : spline->controlPoints)
            copiesX.push_back(p.position.x);
        EXPECT_EQ(copiesX, c.copiesX);
        std::vector<float> markersX;
        for (size_t k = 0; k < c.markersX.size(); ++k) {
            // The exact name must match one marker, so the numbering has no gaps or duplicates
            // although records were dropped. The search by name part after the loop then rules out
            // extra markers.
            const auto markers = objectRegistry.getObjectsByName(name + "_controlpoint" + std::to_string(k), false);
            ASSERT_EQ(markers.size(), 1u) << "marker " << k;
            markersX.push_back(markers[0]->position.x);
        }
        EXPECT_EQ(markersX, c.markersX);
        EXPECT_EQ(objectRegistry.getObjectsByName(name + "_controlpoint", true).size(), c.markersX.size());
    }
}

TEST_F(SplineFileTest, APointRepeatedMillionsOfTimesIsLeftOutWithALine)
{
    // Two billion copies of one point would exhaust memory before the curve is ever drawn.
    Capture capture;
    // 2000000000 still fits an int32, whose largest value is 2147483647, so this record is refused
    // for its size and not for being unrepresentable. The second record shows that 4096 copies are
    // accepted.
    auto spline = workspace.spline("Huge", "1 0 0 0 0 0 1 1 1 2000000000\n2 0 0 0 0 0 1 1 1 4096\n");
    EXPECT_EQ(spline->multiplicities, (std::vector<int32_t>{4096}));
    EXPECT_EQ(spline->controlPoints.size(), 4096u);
    EXPECT_NE(capture.stdout_().find("a control point repeated 2000000000 times is left out"), std::string::npos)
        << capture.stdout_();
}

TEST_F(SplineFileTest, ReadsPositionRotationAndScaleInFileOrder)
{
    // Nine different numbers make any swap of two fields visible.
    auto spline = workspace.spline("Ordered", "1 2 3 4 5 6 7 8 9 1\n");
    ASSERT_EQ(spline->controlPoints.size(), 1u);
    EXPECT_EQ(components(spline->controlPoints[0]), (std::array<float, 9>{1, 2, 3, 4, 5, 6, 7, 8, 9}));
}

TEST_F(SplineFileTest, WritingAfterReadingReproducesTheFileWithoutItsDroppedRecords)
{
    // The records with counts 0 and -0.5 vanish, 2.9 comes back as 2, and -3 is kept. Numbers are
    // written with six significant digits, so 1.23456789 becomes 1.23457. The last record has no
    // line end here but gets one when written.
    const std::string read = "1.23456789 -2.5 3e-7 90 180.25 -45 1 1 1 1\n"
                             "5 5 5 0 0 0 2 2 2 0\n"
                             "123456789 0.1 -0 10 20 30 0.5 0.25 0.125 2.9\n"
                             "7 8 9 1 2 3 4 5 6 -3\n"
                             "4 4 4 4 4 4 4 4 4 -0.5\n"
                             "0.000012345678 1e20 -1e-20 0 0 0 3 3 3 1";
    const std::string written = "1.23457 -2.5 3e-07 90 180.25 -45 1 1 1 1\n"
                                "1.23457e+08 0.1 -0 10 20 30 0.5 0.25 0.125 2\n"
                                "7 8 9 1 2 3 4 5 6 -3\n"
                                "1.23457e-05 1e+20 -1e-20 0 0 0 3 3 3 1\n";
    auto spline = workspace.spline("RoundTrip", read);
    Capture capture;
    EXPECT_TRUE(spline->writeSplineFile("RoundTrip.spl"));
    EXPECT_EQ(readBytes(workspace.splineFile("RoundTrip.spl")), written);

    // What was written reads back to the same records.
    auto again = workspace.spline("RoundTripAgain", written);
    // Rounding happens once: text that already has six digits is written back exactly the same.
    EXPECT_TRUE(again->writeSplineFile("RoundTripAgain.spl"));
    EXPECT_EQ(readBytes(workspace.splineFile("RoundTripAgain.spl")), written);
    EXPECT_EQ(capture.stdout_() + capture.stderr_(), "");
}

TEST_F(SplineFileTest, WriteReplacesTheWholeFileKeepsItsModeAndLeavesNothingElse)
{
    workspace.writeSplineFile("Replaced", "1 0 0 0 0 0 1 1 1 1\n");
    auto spline = workspace.build("Replaced");
    const std::string path = workspace.splineFile("Replaced.spl");
    // The file on disk is replaced after the spline was built. Its 501 bytes are far more than the
    // 20 that the save writes, so any old bytes left at the end would show.
    workspace.writeSplineFile("Replaced", std::string(500, '9') + "\n");
    // 0640 differs from the 0600 of a mkstemp file and from the 0644 that a umask of 022 gives, so
    // the mode has to come from the old file.
    ASSERT_EQ(chmod(path.c_str(), 0640), 0);

    EXPECT_TRUE(spline->writeSplineFile("Replaced.spl"));
    EXPECT_EQ(readBytes(path), "1 0 0 0 0 0 1 1 1 1\n");
    EXPECT_EQ(modeOf(path), 0640u);
    EXPECT_EQ(filesUnder(workspace.splineFolder()), (std::set<std::string>{"Replaced.spl"}));
}

TEST_F(SplineFileTest, SplineWithoutControlPointsWritesAnEmptyFile)
{
    auto spline = workspace.spline("Empty", "");
    EXPECT_TRUE(spline->writeSplineFile("EmptyCopy.spl"));
    EXPECT_TRUE(std::filesystem::is_regular_file(workspace.splineFile("EmptyCopy.spl")));
    EXPECT_EQ(readBytes(workspace.splineFile("EmptyCopy.spl")), "");
}

TEST_F(SplineFileTest, FailedWriteLeavesTheOldFileAsItWasAndSaysSo)
{
    struct Case {
        const char* what;
        const char* fileName;
        bool limitFileSize;
        const char* line;
    };
    // The cases fail at three different steps, namely writing, renaming and creating the temporary
    // file, and the expected line names the step together with the system's error text.
    const Case cases[] = {
        {"the file may not grow past 16 bytes", "Failing.spl", true,
         "Could not write spline file resources/splines/Failing.spl: writing failed (File too large)\n"},
        {"a folder stands where the file goes", "Folder.spl", false,
         "Could not write spline file resources/splines/Folder.spl: renaming over the old file failed (Is a "
         "directory)\n"},
        {"the file's folder is missing", "missing/Failing.spl", false,
         "Could not write spline file resources/splines/missing/Failing.spl: creating the temporary file failed (No "
         "such file or directory)\n"},
    };
    const std::string old = "1 2 3 4 5 6 7 8 9 1\n";
    auto spline = workspace.spline("Failing", old);
    spline->addControlPoint(pointAt(1.5f), 2);  // the new file would differ and be longer
    // Writing a file below Folder.spl makes that name a folder with something in it, which a
    // rename of a plain file cannot replace.
    workspace.writeSplineFile("Folder.spl/inside", "kept\n");

    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const auto before = snapshot();
        Capture capture;
        // Starts as true, so the check for false passes only if the call really returned it.
        bool written = true;
        if (c.limitFileSize) {
            // The limit lasts for this block alone and is lifted before the checks below produce
            // output. A single record already takes 20 bytes, so 16 stops the save partway.
            FileSizeLimit limit(16);
            ASSERT_TRUE(limit.applied);
            written = spline->writeSplineFile(c.fileName);
        } else {
            written = spline->writeSplineFile(c.fileName);
        }
        EXPECT_FALSE(written);
        EXPECT_EQ(capture.stderr_(), c.line);
        EXPECT_EQ(capture.stdout_(), "");
        EXPECT_EQ(snapshot(), before);
    }
    EXPECT_EQ(readBytes(workspace.splineFile("Failing.spl")), old);
}

TEST_F(SplineFileTest, UnreadableFileGivesASplineWithoutControlPointsAndOneLine)
{
    struct Case {
        const char* what;
        const char* name;
        bool folderInstead;
    };
    const Case cases[] = {{"no file", "Missing", false}, {"a folder in place of the file", "AFolder", true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.folderInstead)
            std::filesystem::create_directories(workspace.splineFile(std::string(c.name) + ".spl"));
        Capture capture;
        // build() reads what is on disk, whereas spline() writes the given text first and would
        // create the file that has to be missing here.
        auto spline = workspace.build(c.name);
        EXPECT_EQ(capture.stdout_(),
                  "Spline file resources/splines/" + std::string(c.name) + ".spl could not be read.\n");
        EXPECT_EQ(capture.stderr_(), "");
        EXPECT_TRUE(spline->controlPoints.empty());
        EXPECT_TRUE(spline->multiplicities.empty());
        // Even without control points there are four knots, all zero, and each curve sample equals
        // a default SplinePoint.
        EXPECT_EQ(spline->knots, (std::vector<float>{0, 0, 0, 0}));
        for (const SplinePoint& p : spline->curve)
            ASSERT_EQ(components(p), components(SplinePoint{}));
        EXPECT_TRUE(objectRegistry.getObjectsByName(std::string(c.name) + "_", true).empty());
    }
}

TEST_F(SplineFileTest, KilledWhileSavingTheFileIsAlwaysTheWholeOldOrTheWholeNew)
{
    // Two versions of one curve, the second long enough that a save takes a while.
    std::string shortText, longText;
    for (int i = 0; i < 4; ++i)
        shortText += std::to_string(i) + " 0 0 0 0 0 1 1 1 1\n";
    for (int i = 0; i < 3000; ++i)
        longText += std::to_string(i) + ".5 1 2 3 4 5 1 1 1 1\n";
    auto small = workspace.spline("Small", shortText);
    auto large = workspace.spline("Large", longText);
    Capture quiet;
    // Both versions are saved once undisturbed, to learn the exact bytes that are allowed after a
    // kill.
    ASSERT_TRUE(small->writeSplineFile("Saved.spl"));
    const std::string oldBytes = readBytes(workspace.splineFile("Saved.spl"));
    ASSERT_TRUE(large->writeSplineFile("Saved.spl"));
    const std::string newBytes = readBytes(workspace.splineFile("Saved.spl"));
    ASSERT_NE(oldBytes, newBytes);

    std::srand(11);
    for (int round = 0; round < 60; ++round) {
        // The child works on its own copy of both splines and never leaves the loop below, so it
        // cannot run on into the rest of the test.
        const pid_t saver = fork();
        ASSERT_GE(saver, 0);
        if (saver == 0) {
            // Saves the two versions in turn until it is killed.
            for (;;) {
                small->writeSplineFile("Saved.spl");
                large->writeSplineFile("Saved.spl");
            }
        }
        // Waits between 200 and 3199 microseconds, so the kills land at different points of a
        // save. The fixed seed repeats the delays, though not the exact moment the child is
        // stopped.
        usleep(useconds_t(200 + std::rand() % 3000));
        kill(saver, SIGKILL);
        int status = 0;
        // Waiting makes sure that the child is gone before the file is read, and also keeps 60
        // rounds from piling up zombies.
        waitpid(saver, &status, 0);
        const std::string bytes = readBytes(workspace.splineFile("Saved.spl"));
        // Most kills fall inside the long save, which a writer that truncated in place would
        // leave cut short.
        ASSERT_TRUE(bytes == oldBytes || bytes == newBytes) << "round " << round << ": " << bytes.size() << " bytes";
    }
}

TEST_F(SplineFileTest, OnAFullOrReadOnlyDiskTheSaveFailsWithALineAndTheOldFileStays)
{
    // The spline folder becomes a 64 KiB memory file system of its own.
    const std::string folder = workspace.splineFolder();
    // The mount covers whatever the folder held before, so the spline file is created after it and
    // lies on the small file system.
    if (mount("tmpfs", folder.c_str(), "tmpfs", 0, "size=64k") != 0)
        GTEST_SKIP() << "mounting a small file system needs privileges this run does not have";
    // The destructor unmounts even when an assertion leaves the test early, before the fixture and
    // its workspace are destroyed. MNT_DETACH lets it succeed while something still has the folder
    // open.
    struct Unmount {
        std::string path;
        ~Unmount() { umount2(path.c_str(), MNT_DETACH); }
    } unmount{folder};

    const std::string old = "1 2 3 4 5 6 7 8 9 1\n";
    // The old file is small and fits, so it is in place before the disk runs full.
    auto spline = workspace.spline("Disk", old);
    for (int i = 0; i < 4000; ++i)
        spline->addControlPoint(pointAt(float(i)), 1);  // about 100 KiB written out: more than fits

    Capture capture;
    EXPECT_FALSE(spline->writeSplineFile("Disk.spl"));
    EXPECT_NE(capture.stderr_().find("Could not write spline file resources/splines/Disk.spl: "), std::string::npos)
        << capture.stderr_();
    EXPECT_NE(capture.stderr_().find("No space left on device"), std::string::npos) << capture.stderr_();
    EXPECT_EQ(readBytes(workspace.splineFile("Disk.spl")), old);
    // One entry means that Disk.spl is alone: the partly written temporary file was removed after
    // the failure.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder), {}), 1) << "no temporary file is left";

    // A remount changes the flags and keeps the contents, so the old file is still there to be
    // read and compared.
    ASSERT_EQ(mount("tmpfs", folder.c_str(), "tmpfs", MS_REMOUNT | MS_RDONLY, "size=64k"), 0);
    capture.clear();
    // Reading the old file gives a single record, so lack of space cannot be the reason this save
    // fails.
    auto small = workspace.build("Disk");  // a short curve, which would fit
    EXPECT_FALSE(small->writeSplineFile("Disk.spl"));
    EXPECT_NE(capture.stderr_().find("Read-only file system"), std::string::npos) << capture.stderr_();
    EXPECT_EQ(readBytes(workspace.splineFile("Disk.spl")), old);
}
