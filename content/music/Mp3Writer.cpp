/*
 * Turns a stereo float buffer into MP3 bytes in memory, and on request puts them in a file.
 * encodeMp3() configures LAME, feeds it the samples in chunks, flushes what it still holds and
 * then patches the first frame; writeMp3() touches the disk only once that has succeeded. Errors
 * are reported where they occur and come back as an empty vector or false.
 */
#include "content/music/Mp3Writer.h"

#include <lame/lame.h>

#include <filesystem>
#include <fstream>
#include <iostream>
#include <memory>

namespace music {
namespace {

constexpr int Bitrate = 192;
constexpr int Chunk = 8192;  // frames handed to the encoder per call

struct LameDeleter {
    void operator()(lame_global_flags* flags) const { lame_close(flags); }
};

} // namespace

std::vector<uint8_t> encodeMp3(const StereoBuffer& pcm)
{
    std::unique_ptr<lame_global_flags, LameDeleter> lame(lame_init());
    if (!lame) {
        std::cerr << "encodeMp3(): can't start the LAME encoder" << std::endl;
        return {};
    }
    lame_global_flags* gf = lame.get();
    lame_set_in_samplerate(gf, 44100);
    lame_set_out_samplerate(gf, 44100);
    lame_set_num_channels(gf, 2);
    lame_set_mode(gf, JOINT_STEREO);
    lame_set_VBR(gf, vbr_off);
    lame_set_brate(gf, Bitrate);
    lame_set_quality(gf, 3);
    lame_set_bWriteVbrTag(gf, 1);
    // No ID3 tag: it would be the only part that is not a function of the samples.
    lame_set_write_id3tag_automatic(gf, 0);
    // Puts the settings above into effect, so it has to follow the setters and precede the first
    // encode call.
    if (lame_init_params(gf) < 0) {
        std::cerr << "encodeMp3(): LAME rejected the parameters" << std::endl;
        return {};
    }

    std::vector<uint8_t> out;
    // LAME's worst case for one call is 1.25 bytes per frame plus 7200: 10240 + 7200 = 17440 bytes
    // for a full chunk.
    std::vector<unsigned char> buffer(size_t(1.25 * Chunk + 7200));
    const int frames = pcm.frames();
    for (int at = 0; at < frames; at += Chunk) {
        // The last chunk is whatever remains: 20000 frames go in as 8192, 8192 and 3616.
        const int n = std::min(Chunk, frames - at);
        const int bytes = lame_encode_buffer_ieee_float(gf, pcm.left.data() + at, pcm.right.data() + at, n,
                                                        buffer.data(), int(buffer.size()));
        if (bytes < 0) {
            std::cerr << "encodeMp3(): LAME failed with code " << bytes << std::endl;
            return {};
        }
        // LAME buffers internally, so a call may return 0 bytes, which adds nothing here and is no
        // error.
        out.insert(out.end(), buffer.begin(), buffer.begin() + bytes);
    }
    const int tail = lame_encode_flush(gf, buffer.data(), int(buffer.size()));
    if (tail < 0) {
        std::cerr << "encodeMp3(): LAME failed to flush with code " << tail << std::endl;
        return {};
    }
    out.insert(out.end(), buffer.begin(), buffer.begin() + tail);

    // The encoder left room for the Info frame at the start; now that it knows the totals
    // (length, encoder delay and padding) it can fill it in.
    std::vector<unsigned char> tag(2880);
    // Overwrites the reserved frame in place, so the stream keeps its length; a size of 0 means
    // there is no tag to write.
    const size_t tagBytes = lame_get_lametag_frame(gf, tag.data(), tag.size());
    if (tagBytes > 0 && tagBytes <= out.size())
        std::copy(tag.begin(), tag.begin() + long(tagBytes), out.begin());
    return out;
}

bool writeMp3(const std::string& path, const StereoBuffer& pcm)
{
    const std::vector<uint8_t> bytes = encodeMp3(pcm);
    if (bytes.empty())
        return false;
    const std::filesystem::path parent = std::filesystem::path(path).parent_path();
    // A bare file name has an empty parent path, and then there is no folder to create.
    if (!parent.empty())
        std::filesystem::create_directories(parent);
    std::ofstream file(path, std::ios::binary);
    file.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    // A stream that failed to open is still in its failed state here, so the check covers opening
    // too.
    if (!file) {
        std::cerr << "writeMp3(): can't write " << path << std::endl;
        return false;
    }
    return true;
}

} // namespace music
