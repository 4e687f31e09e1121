#pragma once
// Encodes raw frames into an MP4 (H.264, with the soundtrack as AAC) through the ffmpeg program.
// The video is written under a temporary name beside the output and renamed only when ffmpeg
// succeeded, so a failed or interrupted recording leaves nothing under the final name.
#include <cstdint>
#include <string>
#include <sys/types.h>

class VideoEncoder {
public:
    VideoEncoder() = default;
    ~VideoEncoder();
    VideoEncoder(const VideoEncoder&) = delete;
    VideoEncoder& operator=(const VideoEncoder&) = delete;

    // Starts ffmpeg for frames of width x height RGBA (bottom row first, as GL reads them) at
    // fps, lasting seconds. music, when not empty, starts at musicStart seconds of the video
    // (negative: the video begins that far into the music).
    bool start(const std::string& path, int width, int height, int fps, double seconds, const std::string& music,
               double musicStart, std::string& error);
    // False once ffmpeg has stopped taking frames.
    bool writeFrame(const uint8_t* rgba);
    // Waits for ffmpeg; on success the video takes its final name.
    bool finish(std::string& error);

private:
    void abandon();

    pid_t child = -1;
    int input = -1;
    size_t frameBytes = 0;
    std::string finalPath;
    std::string partPath;
};
