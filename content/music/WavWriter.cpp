/*
 * Builds the whole WAV image in memory, a 44-byte header and then interleaved left and right
 * samples, and writes it with one call. The put helpers append integers lowest byte first, as RIFF
 * requires, whatever the host's byte order.
 */
#include "content/music/WavWriter.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <vector>

namespace music {
namespace {

void put32(std::vector<uint8_t>& out, uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        out.push_back(uint8_t(v >> (8 * i)));
}

void put16(std::vector<uint8_t>& out, uint16_t v)
{
    out.push_back(uint8_t(v));
    out.push_back(uint8_t(v >> 8));
}

} // namespace

bool writeWav(const std::string& path, const StereoBuffer& pcm)
{
    const uint32_t frames = uint32_t(pcm.frames());
    const uint32_t dataBytes = frames * 4u;
    std::vector<uint8_t> out;
    out.reserve(44 + dataBytes);
    out.insert(out.end(), {'R', 'I', 'F', 'F'});
    // The RIFF size leaves out its own first 8 bytes: one frame has 4 data bytes, so this stores
    // 40 for a 48-byte file.
    put32(out, 36u + dataBytes);
    out.insert(out.end(), {'W', 'A', 'V', 'E', 'f', 'm', 't', ' '});
    put32(out, 16);
    put16(out, 1);        // PCM
    put16(out, 2);        // stereo
    put32(out, 44100);
    put32(out, 44100 * 4);
    put16(out, 4);        // bytes per frame
    put16(out, 16);       // bits per sample
    out.insert(out.end(), {'d', 'a', 't', 'a'});
    put32(out, dataBytes);
    for (uint32_t i = 0; i < frames; ++i)
        for (float s : {pcm.left[i], pcm.right[i]})
            put16(out, uint16_t(int16_t(std::lround(std::clamp(s, -1.0f, 1.0f) * 32767.0f))));

    const std::filesystem::path parent = std::filesystem::path(path).parent_path();
    // A bare file name has an empty parent and needs no directory.
    if (!parent.empty())
        std::filesystem::create_directories(parent);
    std::ofstream file(path, std::ios::binary);
    file.write(reinterpret_cast<const char*>(out.data()), std::streamsize(out.size()));
    // A failed open also leaves the stream in a failed state, so it is caught here.
    if (!file) {
        std::cerr << "writeWav(): can't write " << path << std::endl;
        return false;
    }
    return true;
}

} // namespace music
