/*
 * Feeds raw frames through a pipe to a child ffmpeg process. A successful start leaves the pipe's
 * write end in input and the process in child; writeFrame fills the pipe, and finish closes it,
 * waits for the exit status and renames the part file. input, child and partPath each tell whether
 * something is still held, and abandon releases whatever they name, after a failed finish or from
 * the destructor.
 */
#include "app/record/VideoEncoder.h"

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace {

std::string seconds(double value)
{
    char text[32];
    std::snprintf(text, sizeof text, "%.4f", value);
    return text;
}

} // namespace

VideoEncoder::~VideoEncoder()
{
    abandon();
}

// Each step resets its member, so a second call does nothing. The child is waited for before the
// part file is removed, so it cannot still be writing to that name.
void VideoEncoder::abandon()
{
    if (input >= 0) {
        close(input);
        input = -1;
    }
    if (child > 0) {
        kill(child, SIGTERM);
        waitpid(child, nullptr, 0);
        child = -1;
    }
    if (!partPath.empty()) {
        std::remove(partPath.c_str());
        partPath.clear();
    }
}

bool VideoEncoder::start(const std::string& path, int width, int height, int fps, double length,
                         const std::string& music, double musicStart, std::string& error)
{
    finalPath = path;
    partPath = path + ".part";
    // Widened before multiplying, so the product is not computed in int: 1920 x 1080 x 4 is
    // 8294400 bytes.
    frameBytes = static_cast<size_t>(width) * static_cast<size_t>(height) * 4;

    // The arguments go to ffmpeg as they are, never through a shell.
    std::vector<std::string> args = {"ffmpeg", "-hide_banner", "-loglevel", "error", "-y", "-f", "rawvideo",
                                     "-pix_fmt", "rgba", "-s", std::to_string(width) + "x" + std::to_string(height),
                                     "-r", std::to_string(fps), "-i", "pipe:0"};
    // Both options act on the input that follows them, so they must precede the music's -i. A
    // musicStart of 2.5 delays the music with -itsoffset 2.5000; -3 skips into it with -ss 3.0000.
    if (!music.empty()) {
        if (musicStart >= 0.0)
            args.insert(args.end(), {"-itsoffset", seconds(musicStart)});
        else
            args.insert(args.end(), {"-ss", seconds(-musicStart)});
        args.insert(args.end(), {"-i", music, "-map", "0:v:0", "-map", "1:a:0", "-c:a", "aac", "-b:a", "192k"});
    }
    // vflip turns the bottom-first rows upright. The format is named with -f mp4 because ffmpeg
    // cannot tell it from a name ending in .part.
    args.insert(args.end(), {"-vf", "vflip", "-c:v", "libx264", "-preset", "medium", "-crf", "18", "-pix_fmt",
                             "yuv420p", "-movflags", "+faststart", "-t", seconds(length), "-f", "mp4", partPath});

    int pipeFds[2];
    if (pipe(pipeFds) != 0) {
        error = std::string("cannot make a pipe to ffmpeg: ") + std::strerror(errno);
        return false;
    }
    // Without this the child would inherit the write end of its own input and never see end of
    // file, leaving finish waiting forever.
    fcntl(pipeFds[1], F_SETFD, FD_CLOEXEC);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, pipeFds[0], STDIN_FILENO);
    posix_spawn_file_actions_addclose(&actions, pipeFds[0]);
    std::vector<char*> argv;
    for (std::string& a : args)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    // argv points into the strings of args, which must stay unchanged until this call returns. The
    // error number is the return value, not errno.
    const int spawned = posix_spawnp(&child, "ffmpeg", &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    // The child has its own copy of the read end. If this one stayed open, writes would block
    // after ffmpeg exits instead of failing.
    close(pipeFds[0]);
    if (spawned != 0) {
        close(pipeFds[1]);
        child = -1;
        partPath.clear();
        error = spawned == ENOENT ? "ffmpeg was not found; install the Debian package ffmpeg (tools/setup does)"
                                  : std::string("cannot start ffmpeg: ") + std::strerror(spawned);
        return false;
    }
    input = pipeFds[1];
    return true;
}

bool VideoEncoder::writeFrame(const uint8_t* rgba)
{
    // A pipe may take only part of a frame at a time, so the loop continues from where the last
    // write stopped.
    size_t written = 0;
    while (input >= 0 && written < frameBytes) {
        const ssize_t n = write(input, rgba + written, frameBytes - written);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        written += static_cast<size_t>(n);
    }
    return input >= 0;
}

bool VideoEncoder::finish(std::string& error)
{
    // Closing the pipe is what tells ffmpeg that the frames are over; waiting first would
    // deadlock.
    if (input >= 0) {
        close(input);
        input = -1;
    }
    int status = 0;
    const bool waited = child > 0 && waitpid(child, &status, 0) == child;
    // The process has been reaped, so abandon must not signal a number the system may have given
    // to another one.
    child = -1;
    if (!waited || !WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        error = "ffmpeg failed to write the video";
        abandon();
        return false;
    }
    if (std::rename(partPath.c_str(), finalPath.c_str()) != 0) {
        error = "cannot move the video to " + finalPath + ": " + std::strerror(errno);
        abandon();
        return false;
    }
    partPath.clear();
    return true;
}
