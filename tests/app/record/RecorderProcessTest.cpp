// The recorder as a user runs it: fixed-step stills and videos of the film.
#include "tests/support/Files.h"
#include "tests/support/Process.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <set>
#include <sstream>

namespace {

const std::string kBuildDir = QUILLMERE_BINARY_DIR;
const std::string kRecorder = kBuildDir + "/quillmere-record";

// Runs the recorder to the end; its exit status.
int record(Process& p)
{
    return p.wait(600.0);
}

} // namespace

TEST(Recorder, StillsAreTheSameOnEveryRunAndShowTheirEpisode)
{
    TempDir dir;
    const std::string first = dir.file("a.png"), second = dir.file("b.png");
    Process a(kRecorder, {"--size", "160x90", "--stills", "1,27,37", first}, kBuildDir);
    ASSERT_EQ(record(a), 0) << a.stderrText();
    Process b(kRecorder, {"--size", "160x90", "--stills", "1,27,37", second}, kBuildDir);
    ASSERT_EQ(record(b), 0) << b.stderrText();
    EXPECT_TRUE(readBytes(first) == readBytes(second)) << "a fixed step renders the same frames";
    // Each episode's first second shows that episode.
    const std::string out = a.stdoutText();
    EXPECT_NE(out.find("Still at 27 s: episode 11\n"), std::string::npos) << out;
    EXPECT_NE(out.find("Still at 37 s: episode 12\n"), std::string::npos) << out;
    EXPECT_NE(out.find("Wrote " + first), std::string::npos);
}

TEST(Recorder, VideoHasEveryFrameAndTheMusicFromTwelveSeconds)
{
    TempDir dir;
    const std::string video = dir.file("film.mp4");
    Process p(kRecorder, {"--size", "160x90", "--fps", "4", "--from", "11", "--to", "14", video}, kBuildDir);
    ASSERT_EQ(record(p), 0) << p.stderrText();
    EXPECT_FALSE(std::filesystem::exists(video + ".part"));
    std::istringstream probe(runCommand("ffprobe -v error -show_entries stream=codec_type,nb_frames,start_time "
                                        "-of csv=p=0 '" + video + "'"));
    std::string line, videoLine, audioLine;
    while (std::getline(probe, line))
        (line.rfind("video", 0) == 0 ? videoLine : audioLine) = line;
    EXPECT_EQ(videoLine, "video,0.000000,12") << "3 s at 4 frames per second";
    ASSERT_EQ(audioLine.rfind("audio,", 0), 0u) << "an audio stream";
    // The music starts at 12 s of demo time, 1 s into a video that begins at 11 s (give or
    // take the encoder's priming).
    const double start = std::stod(audioLine.substr(6));
    EXPECT_NEAR(start, 1.0, 0.06);
}

TEST(Recorder, WithoutFfmpegItSaysSoAndWritesNothing)
{
    TempDir dir;
    const std::string video = dir.file("film.mp4");
    Process p(kRecorder, {"--size", "160x90", "--fps", "2", "--from", "0", "--to", "1", video}, kBuildDir,
              {"PATH=" + dir.path()});
    EXPECT_NE(record(p), 0);
    EXPECT_NE(p.stderrText().find("ffmpeg was not found"), std::string::npos) << p.stderrText();
    EXPECT_FALSE(std::filesystem::exists(video));
    EXPECT_FALSE(std::filesystem::exists(video + ".part"));
}

TEST(Recorder, HelpAndMistakes)
{
    Process help(kRecorder, {"--help"}, kBuildDir);
    EXPECT_EQ(record(help), 0);
    EXPECT_NE(help.stdoutText().find("--stills"), std::string::npos);
    Process wrong(kRecorder, {"--fps", "zero", "x.mp4"}, kBuildDir);
    EXPECT_EQ(record(wrong), 2);
    EXPECT_NE(wrong.stderrText().find("--fps"), std::string::npos);
}

TEST(Recorder, ASoakPastTheScriptsWrapStartsAgainAtEpisodeZeroAndHoldsNothingMore)
{
    // The whole 1268 s script and half of it again, updated at a coarse quarter-second step,
    // with stills at the same moments of the first and the second pass.
    TempDir dir;
    Process p(kRecorder,
              {"--size", "160x90", "--fps", "4", "--report-resources", "--stills", "100,700,1270,1368,1968",
               dir.file("soak.png")},
              kBuildDir);
    ASSERT_EQ(record(p), 0) << p.stderrText();
    const std::string out = p.stdoutText();
    EXPECT_NE(out.find("Still at 1270 s: episode 0\n"), std::string::npos) << out;
    EXPECT_NE(out.find("Still at 1368 s: episode 13\n"), std::string::npos) << "100 s into the second pass\n" << out;
    // No OpenGL error was reported on the way (the checks print to standard error).
    EXPECT_EQ(p.stderrText().find("GL: "), std::string::npos) << p.stderrText();

    std::map<int, std::pair<long, long>> resources;  // second -> resident MiB, live GL objects
    std::istringstream lines(out);
    for (std::string line; std::getline(lines, line);) {
        int second = 0;
        long resident = 0, objects = 0;
        if (std::sscanf(line.c_str(), "Resources at %d s: resident %ld MiB, GL objects %ld", &second, &resident,
                        &objects) == 3)
            resources[second] = {resident, objects};
    }
    ASSERT_EQ(resources.size(), 5u) << out;
    for (const auto& [first, second] : {std::pair<int, int>{100, 1368}, {700, 1968}}) {
        EXPECT_EQ(resources[second].second, resources[first].second) << "GL objects at " << first << " s and a pass later";
        EXPECT_LT(std::abs(resources[second].first - resources[first].first), 64)
            << "resident MiB at " << first << " s and a pass later";
    }
    EXPECT_GT(resources[100].second, 100) << "the film's textures, buffers and programs are counted";
}

// A segment seeks by running the film from 0 without drawing; nothing that only drawing does may
// change the frames after it. The range holds the end of the intro flight (episode 11) and the
// birds leaving the nest (episode 12, from 37 s): one segment starts inside the flight and runs
// across the change, the last starts after it.
TEST(Recorder, FramesOfSegmentsThatSeekEqualTheFramesOfOneRun)
{
    TempDir dir;
    const std::string whole = dir.file("whole"), segments = dir.file("segments");
    std::vector<std::string> common = {"--png-frames", "--size", "160x90", "--fps", "24"};
    const auto run = [&](const std::string& from, const std::string& to, const std::string& folder) {
        std::vector<std::string> args = common;
        args.insert(args.end(), {"--from", from, "--to", to, folder});
        Process p(kRecorder, args, kBuildDir);
        EXPECT_EQ(record(p), 0) << from << " to " << to << ": " << p.stderrText();
    };
    run("36", "38", whole);
    run("36", "36.5", segments);
    run("36.5", "37.5", segments);
    run("37.5", "38", segments);

    const std::set<std::string> frames = filesUnder(whole);
    ASSERT_EQ(frames.size(), 48u) << "2 s at 24 frames per second, nothing else in the folder";
    EXPECT_EQ(*frames.begin(), "frame-000864.png") << "named by the frame's number from the film's start";
    EXPECT_EQ(filesUnder(segments), frames);
    for (const std::string& name : frames)
        EXPECT_TRUE(readBytes(whole + "/" + name) == readBytes(segments + "/" + name)) << name;

    // Segments sharing a folder of snapshots: the first runs from the film's start and leaves
    // one every five seconds, the later ones start from the latest before their first frame.
    const std::string fromSnapshots = dir.file("from-snapshots"), snapshots = dir.file("snapshots");
    common.insert(common.end(), {"--snapshots", snapshots});
    run("36", "36.5", fromSnapshots);
    run("36.5", "37.5", fromSnapshots);
    run("37.5", "38", fromSnapshots);
    EXPECT_TRUE(std::filesystem::exists(snapshots + "/frame-00000839.state")) << "after the frame before 35 s";
    EXPECT_EQ(filesUnder(fromSnapshots), frames);
    for (const std::string& name : frames)
        EXPECT_TRUE(readBytes(whole + "/" + name) == readBytes(fromSnapshots + "/" + name)) << name;
    // Snapshots of another frame size are not ones to start from: the frame is still the film's.
    for (const bool withSnapshots : {false, true}) {
        std::vector<std::string> args = {"--png-frames", "--size", "320x180", "--from", "37.5", "--to", "37.54"};
        if (withSnapshots)
            args.insert(args.end(), {"--snapshots", snapshots});
        args.push_back(dir.file(withSnapshots ? "other-size-snapshots" : "other-size"));
        Process p(kRecorder, args, kBuildDir);
        EXPECT_EQ(record(p), 0) << p.stderrText();
    }
    EXPECT_TRUE(readBytes(dir.file("other-size/frame-000900.png")) ==
                readBytes(dir.file("other-size-snapshots/frame-000900.png")));
    EXPECT_FALSE(readBytes(dir.file("other-size/frame-000900.png")).empty());
}
