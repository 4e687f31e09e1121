/*
 * Opens the file with libmpg123, insists on 32-bit float output, then reads blocks in a loop and
 * splits the interleaved samples into two channel vectors. The result starts with ok false and
 * only the end of the stream sets it, so an early return can still carry a rate, a channel count
 * or part of the samples.
 */
#include "content/music/Mp3Reader.h"

#include <mpg123.h>

#include <memory>
#include <vector>

namespace music {
namespace {

struct HandleDeleter {
    void operator()(mpg123_handle* handle) const
    {
        mpg123_close(handle);
        mpg123_delete(handle);
    }
};

} // namespace

DecodedMp3 readMp3(const std::string& path)
{
    DecodedMp3 result;
#if MPG123_API_VERSION < 46
    mpg123_init();
#endif
    std::unique_ptr<mpg123_handle, HandleDeleter> handle(mpg123_new(nullptr, nullptr));
    if (!handle)
        return result;
    mpg123_handle* mh = handle.get();
    mpg123_param(mh, MPG123_ADD_FLAGS, MPG123_FORCE_FLOAT | MPG123_GAPLESS, 0.0);
    if (mpg123_open(mh, path.c_str()) != MPG123_OK)
        return result;
    int encoding = 0;
    if (mpg123_getformat(mh, &result.rate, &result.channels, &encoding) != MPG123_OK
        || encoding != MPG123_ENC_FLOAT_32)
        return result;

    std::vector<unsigned char> buffer(65536);
    for (;;) {
        size_t done = 0;
        const int status = mpg123_read(mh, buffer.data(), buffer.size(), &done);
        const float* samples = reinterpret_cast<const float*>(buffer.data());
        const size_t count = done / sizeof(float);
        // For stereo, i steps by 2 and takes samples i and i + 1; for mono both indices are i.
        for (size_t i = 0; i + size_t(result.channels) <= count; i += size_t(result.channels)) {
            result.pcm.left.push_back(samples[i]);
            result.pcm.right.push_back(samples[i + size_t(result.channels) - 1]);
        }
        // Tested after the copy, so samples delivered together with the final status are kept.
        if (status == MPG123_DONE)
            break;
        if (status != MPG123_OK && status != MPG123_NEW_FORMAT)
            return result;
    }
    result.ok = true;
    return result;
}

} // namespace music
