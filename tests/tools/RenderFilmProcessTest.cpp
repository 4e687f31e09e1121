// ./render-film as a user runs it: segments rendered side by side, here and on farm hosts reached
// over ssh, joined into one video with the music.
#include "gl/PngDecoder.h"
#include "tests/support/Files.h"
#include "tests/support/Process.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <set>
#include <sstream>
#include <thread>

namespace fs = std::filesystem;

namespace {

const std::string kBuildDir = QUILLMERE_BINARY_DIR;
const std::string kTop = QUILLMERE_SOURCE_DIR;
const std::string kRenderFilm = kTop + "/render-film";
const std::string kRecorder = kBuildDir + "/quillmere-record";

// 11 to 13 s at 160x90: the second title card sinks and the third grows as the music starts at
// 12 s. Four frames a second, so that each frame differs from the next by more than the
// encoder's loss.
const std::vector<std::string> kRange = {"--size", "160x90", "--fps", "4", "--from", "11", "--to", "13"};
constexpr int kFirstFrame = 11 * 4;
constexpr int kFrames = 8;

std::string shellQuoted(const std::string& text)
{
    return "'" + text + "'";
}

struct Streams {
    int videoFrames = -1;
    double audioStart = -1.0;  // -1: no audio stream
};

Streams probe(const std::string& video)
{
    std::istringstream lines(runCommand("ffprobe -v error -count_frames -show_entries "
                                        "stream=codec_type,nb_read_frames,start_time -of csv=p=0 " +
                                        shellQuoted(video)));
    Streams s;
    for (std::string line; std::getline(lines, line);) {
        std::istringstream fields(line);
        std::string type, start, frames;
        std::getline(fields, type, ',');
        std::getline(fields, start, ',');
        std::getline(fields, frames, ',');
        if (type == "video")
            s.videoFrames = std::atoi(frames.c_str());
        else if (type == "audio")
            s.audioStart = std::atof(start.c_str());
    }
    return s;
}

PngImage loadPng(const std::string& path)
{
    PngImage image;
    std::ostringstream quiet;
    EXPECT_TRUE(decodePng(path, false, image, quiet)) << path << ": " << quiet.str();
    return image;
}

// Mean difference per channel of two pictures of the same size, in levels of 255.
double meanDifference(const PngImage& a, const PngImage& b)
{
    if (a.width != b.width || a.height != b.height || a.channels != b.channels || a.pixels.empty())
        return 255.0;
    double sum = 0.0;
    for (size_t i = 0; i < a.pixels.size(); ++i)
        sum += std::abs(int(a.pixels[i]) - int(b.pixels[i]));
    return sum / double(a.pixels.size());
}

std::string frameName(int k)
{
    char name[32];
    std::snprintf(name, sizeof name, "frame-%06d.png", k);
    return name;
}

// The range as one lossless run of the recorder: the frames every render is held to.
std::vector<PngImage> oneRunFrames(const TempDir& dir)
{
    std::vector<std::string> args = {"--png-frames"};
    args.insert(args.end(), kRange.begin(), kRange.end());
    args.push_back(dir.file("one-run"));
    Process p(kRecorder, args, kBuildDir);
    EXPECT_EQ(p.wait(600.0), 0) << p.stderrText();
    std::vector<PngImage> frames;
    for (int k = 0; k < kFrames; ++k)
        frames.push_back(loadPng(dir.file("one-run/" + frameName(kFirstFrame + k))));
    return frames;
}

// Every frame of the video matches its own frame of the one run within the encoder's loss, and
// better than the frames beside it: a segment joined a frame early or late would not.
void expectTheFramesOfOneRun(const std::string& video, const std::vector<PngImage>& oneRun, const TempDir& dir)
{
    const std::string decoded = dir.file("decoded");
    fs::create_directories(decoded);
    runCommand("ffmpeg -v error -i " + shellQuoted(video) + " -vsync 0 " + shellQuoted(decoded + "/%04d.png"));
    ASSERT_EQ(filesUnder(decoded).size(), oneRun.size());
    for (size_t k = 0; k < oneRun.size(); ++k) {
        char name[32];
        std::snprintf(name, sizeof name, "/%04zu.png", k + 1);
        const PngImage frame = loadPng(decoded + name);
        const double own = meanDifference(frame, oneRun[k]);
        EXPECT_LT(own, 4.0) << "frame " << k;
        for (size_t n : {k - 1, k + 1}) {
            if (n < oneRun.size()) {
                EXPECT_LT(own, meanDifference(frame, oneRun[n])) << "frame " << k << " against frame " << n;
            }
        }
    }
}

// A TCP port on the loopback that nothing listens on now.
int freeLoopbackPort()
{
    const int s = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    int port = 0;
    if (bind(s, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0 &&
        getsockname(s, reinterpret_cast<sockaddr*>(&address), &length) == 0)
        port = ntohs(address.sin_port);
    close(s);
    return port;
}

// An sshd of the test's own on the loopback, with keys it makes, and an ssh configuration that
// reaches it under the host names given. Empty `skipReason` when it answers.
class LoopbackSsh {
public:
    LoopbackSsh(const TempDir& dir, const std::vector<std::string>& hostNames) : config(dir.file("ssh_config"))
    {
        const std::string sshd = "/usr/sbin/sshd";
        if (!fs::exists(sshd)) {
            skipReason = "no sshd here (the Debian package openssh-server; tools/setup installs it)";
            return;
        }
        // sshd wants its privilege separation folder; only root can make it.
        std::error_code ignored;
        fs::create_directories("/run/sshd", ignored);
        const int port = freeLoopbackPort();
        const std::string keys = dir.file("keys");
        fs::create_directories(keys);
        runCommand("ssh-keygen -q -t ed25519 -N '' -f " + shellQuoted(keys + "/host") + " && ssh-keygen -q -t ed25519 -N '' -f " +
                   shellQuoted(keys + "/user") + " && cp " + shellQuoted(keys + "/user.pub") + " " + shellQuoted(keys + "/authorized"));
        dir.write("sshd_config", "ListenAddress 127.0.0.1\nPort " + std::to_string(port) + "\nHostKey " + keys +
                                     "/host\nAuthorizedKeysFile " + keys +
                                     "/authorized\nPasswordAuthentication no\nKbdInteractiveAuthentication no\n"
                                     "PermitRootLogin prohibit-password\nUsePAM no\nStrictModes no\n"
                                     "PidFile none\nMaxStartups 50\n");
        std::string hosts;
        for (const std::string& h : hostNames)
            hosts += " " + h;
        dir.write("ssh_config", "Host" + hosts + "\n  HostName 127.0.0.1\n  Port " + std::to_string(port) +
                                    "\n  IdentityFile " + keys + "/user\n  IdentitiesOnly yes\n  BatchMode yes\n"
                                    "  StrictHostKeyChecking no\n  UserKnownHostsFile /dev/null\n  LogLevel ERROR\n");
        server = std::make_unique<Process>(sshd, std::vector<std::string>{"-D", "-e", "-f", dir.file("sshd_config")},
                                           dir.path());
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(15);
        while (std::chrono::steady_clock::now() < end) {
            if (runCommand("ssh -F " + shellQuoted(config) + " " + hostNames[0] + " echo ready 2>/dev/null") == "ready\n")
                return;
            std::this_thread::sleep_for(std::chrono::milliseconds(200));
        }
        skipReason = "the test's sshd did not answer on 127.0.0.1:" + std::to_string(port) + ": " + server->stderrText();
    }

    // The sshlogin of a host for GNU parallel and the render's hosts file.
    std::string login(const std::string& host) const { return "ssh -F " + config + " " + host; }

    std::string skipReason;

private:
    std::string config;
    std::unique_ptr<Process> server;
};

// A folder that stands for a farm host's repository: the scripts a job runs, and a build that
// shares this one's recorder, shaders and resources.
std::string makeHostFolder(const TempDir& dir, const std::string& name)
{
    const fs::path folder = dir.file(name);
    fs::create_directories(folder / "tools");
    fs::create_directories(folder / "build");
    for (const char* script : {"render-segment", "with-display", "build-hash"})
        fs::copy_file(kTop + "/tools/" + script, folder / "tools" / script);
    for (const char* part : {"quillmere-record", "shaders", "resources"})
        fs::create_symlink(kBuildDir + "/" + part, folder / "build" / part);
    return folder.string();
}

// Starts ./render-film over the test's range; wait() on it gives its exit status.
std::unique_ptr<Process> render(const std::vector<std::string>& extra, const std::string& output)
{
    std::vector<std::string> args = kRange;
    args.insert(args.end(), extra.begin(), extra.end());
    args.push_back(output);
    return std::make_unique<Process>(kRenderFilm, args, kTop);
}

constexpr double kRenderLimit = 900.0;

} // namespace

TEST(RenderFilm, TwoJobsMakeOneVideoWithTheMusicFromItsCueAndNoSeam)
{
    TempDir dir;
    const std::string video = dir.file("film.mp4");
    const auto p = render({"--jobs", "2"}, video);
    ASSERT_EQ(p->wait(kRenderLimit), 0) << p->stdoutText() << p->stderrText();

    EXPECT_NE(p->stdoutText().find("2 segments, 2 to render"), std::string::npos) << p->stdoutText();
    const Streams streams = probe(video);
    EXPECT_EQ(streams.videoFrames, kFrames);
    // The timeline starts the music at 12 s: 1 s into a video that begins at 11 s (give or take
    // the encoder's priming).
    EXPECT_NEAR(streams.audioStart, 1.0, 0.06);
    expectTheFramesOfOneRun(video, oneRunFrames(dir), dir);
}

TEST(RenderFilm, FarmHostsOverSshAreCheckedNamedWhenTheyFailAndOnlyMissingSegmentsRenderAgain)
{
    TempDir dir;
    LoopbackSsh ssh(dir, {"farm-a", "farm-b", "farm-c"});
    if (!ssh.skipReason.empty())
        GTEST_SKIP() << ssh.skipReason;
    const std::string hostA = makeHostFolder(dir, "host-a"), hostB = makeHostFolder(dir, "host-b"),
                      hostC = makeHostFolder(dir, "host-c");
    const std::string video = dir.file("film.mp4");
    const std::string hosts = dir.write("hosts", "# the farm\n" + ssh.login("farm-a") + " " + hostA + "\n" +
                                                     ssh.login("farm-b") + " " + hostB + "\n");

    // A host whose shaders differ is refused by name before anything renders.
    fs::remove(hostC + "/build/shaders");
    fs::copy(kBuildDir + "/shaders", hostC + "/build/shaders");
    std::ofstream(hostC + "/build/shaders/BloomShader.frag", std::ios::app) << "// changed\n";
    const std::string mixed = dir.write("mixed", ssh.login("farm-a") + " " + hostA + "\n" + ssh.login("farm-c") + " " + hostC + "\n");
    const auto refused = render({"--jobs", "1", "--hosts", mixed}, video);
    EXPECT_EQ(refused->wait(kRenderLimit), 1);
    EXPECT_NE(refused->stderrText().find("host " + ssh.login("farm-c") + " has a different build"), std::string::npos)
        << refused->stderrText();
    EXPECT_FALSE(fs::exists(video));

    // A host that cannot render: its segment is named with the host and the log, and nothing is
    // written under the final name.
    const std::string withDisplay = hostB + "/tools/with-display";
    fs::remove(withDisplay);
    dir.write("host-b/tools/with-display", "#!/bin/sh\necho 'no X server on this host' >&2\nexit 3\n");
    fs::permissions(withDisplay, fs::perms::owner_all);
    const auto failed = render({"--jobs", "1", "--hosts", hosts}, video);
    EXPECT_EQ(failed->wait(kRenderLimit), 1);
    const std::string failure = failed->stderrText();
    EXPECT_NE(failure.find("failed on " + ssh.login("farm-b") + " (exit 3"), std::string::npos) << failure;
    EXPECT_NE(failure.find("render-film: segment seg-000"), std::string::npos) << failure;
    EXPECT_NE(failure.find("no X server on this host"), std::string::npos) << failure;
    EXPECT_FALSE(fs::exists(video));
    EXPECT_FALSE(fs::exists(video + ".part"));

    // Mended, the same command renders only the segments that did not come back.
    fs::remove(withDisplay);
    fs::copy_file(kTop + "/tools/with-display", withDisplay);
    const fs::path segments = fs::path(dir.file("film.parts"));
    std::set<std::string> before;
    for (const std::string& f : filesUnder(segments.string()))
        if (f.find("/segments/seg-") != std::string::npos)
            before.insert(f.substr(f.rfind('/') + 1));
    EXPECT_EQ(before.size(), 1u) << "the good host's job ran to its end after the other failed, and came back";
    const auto p = render({"--jobs", "1", "--hosts", hosts}, video);
    ASSERT_EQ(p->wait(kRenderLimit), 0) << p->stdoutText() << p->stderrText();
    const std::string counts = "2 segments, " + std::to_string(2 - before.size()) + " to render";
    EXPECT_NE(p->stdoutText().find(counts), std::string::npos) << p->stdoutText();
    EXPECT_EQ(probe(video).videoFrames, kFrames);
    expectTheFramesOfOneRun(video, oneRunFrames(dir), dir);
}
