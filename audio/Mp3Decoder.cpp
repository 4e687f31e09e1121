/*
 * Turns an MPEG audio file into 16-bit samples held in memory, either on the calling thread or
 * ahead of time on another. Both routes run decodeNow; a prefetch parks its future in one shared
 * slot, guarded by a mutex, and decodeMp3File takes it from there if path and limit match.
 * Otherwise it decodes on the spot.
 */
#include "audio/Mp3Decoder.h"

#include <mpg123.h>

#include <filesystem>
#include <future>
#include <memory>
#include <mutex>

namespace {

struct HandleCloser {
    void operator()(mpg123_handle* handle) const
    {
        mpg123_close(handle);
        mpg123_delete(handle);
    }
};
using Mpg123Handle = std::unique_ptr<mpg123_handle, HandleCloser>;

// 16-bit output at any rate the file has, mono or stereo, so that mpg123 never converts.
void acceptSigned16(mpg123_handle* handle)
{
    // A new handle accepts its default formats, so these are cleared before the wanted ones are
    // added.
    mpg123_format_none(handle);
    const long* rates = nullptr;
    size_t rateCount = 0;
    mpg123_rates(&rates, &rateCount);
    for (size_t i = 0; i < rateCount; ++i)
        mpg123_format(handle, rates[i], MPG123_MONO | MPG123_STEREO, MPG123_ENC_SIGNED_16);
}

AudioResult decodeNow(const std::string& path, double maxSeconds, AudioPcm& pcm)
{
    std::error_code error;
    if (!std::filesystem::is_regular_file(path, error))
        return AudioResult::FileNotFound;

    // Required before the first handle by libmpg123 releases older than 1.27.
    static std::once_flag initialised;
    // The prefetch thread and a direct caller can get here together; call_once makes the second
    // wait until the library is ready.
    std::call_once(initialised, [] { mpg123_init(); });

    int status = MPG123_OK;
    Mpg123Handle handle(mpg123_new(nullptr, &status));
    if (!handle)
        return AudioResult::OutOfMemory;
    // A damaged file is reported through the result, not by the library on stderr.
    mpg123_param(handle.get(), MPG123_ADD_FLAGS, MPG123_QUIET, 0.0);
    acceptSigned16(handle.get());
    if (mpg123_open(handle.get(), path.c_str()) != MPG123_OK)
        return AudioResult::BadFileFormat;

    long rate = 0;
    int channels = 0;
    int encoding = 0;
    if (mpg123_getformat(handle.get(), &rate, &channels, &encoding) != MPG123_OK || rate <= 0 || channels <= 0)
        return AudioResult::BadFileFormat;
    // Fixed from here on: a stream that changes format midway ends the decode as corrupt.
    mpg123_format_none(handle.get());
    mpg123_format(handle.get(), rate, channels, encoding);

    const double maxFrames = maxSeconds * double(rate);
    // Negative when the length can't be told, and it may be an estimate, so the loop below checks
    // the limit again. At 44100 Hz, 1200 seconds allow 52,920,000 frames.
    const off_t knownFrames = mpg123_length(handle.get());
    if (knownFrames > 0 && double(knownFrames) > maxFrames)
        return AudioResult::SoundTooLong;

    AudioPcm decoded;
    decoded.sampleRate = int(rate);
    decoded.channels = channels;
    if (knownFrames > 0)
        decoded.samples.reserve(size_t(knownFrames) * size_t(channels));
    int16_t chunk[16384];
    for (;;) {
        size_t bytes = 0;
        status = mpg123_read(handle.get(), chunk, sizeof chunk, &bytes);
        // Appended before status is looked at, because the read that reports the end can still
        // deliver samples.
        decoded.samples.insert(decoded.samples.end(), chunk, chunk + bytes / sizeof(int16_t));
        if (double(decoded.frames()) > maxFrames)
            return AudioResult::SoundTooLong;
        if (status == MPG123_DONE)
            break;
        if (status != MPG123_OK)
            return AudioResult::BadFileFormat;
    }
    if (decoded.frames() == 0)
        return AudioResult::BadFileFormat;
    // Reached only on success, so a failed decode leaves the caller's pcm as it was.
    pcm = std::move(decoded);
    return AudioResult::Ok;
}

struct Decoded {
    AudioResult result = AudioResult::Ok;
    AudioPcm pcm;
};

struct Prefetch {
    std::string path;
    double maxSeconds = 0.0;
    std::future<Decoded> decoded;
};

std::mutex prefetchLock;
// At most one: start-up prefetches the one soundtrack.
Prefetch prefetched;

} // namespace

void prefetchMp3File(const std::string& path, double maxSeconds)
{
    std::lock_guard<std::mutex> lock(prefetchLock);
    prefetched.path = path;
    prefetched.maxSeconds = maxSeconds;
    // Assigning over a decode that was never taken waits for that decode to end, as futures from
    // std::async do.
    prefetched.decoded = std::async(std::launch::async, [path, maxSeconds] {
        Decoded d;
        d.result = decodeNow(path, maxSeconds, d.pcm);
        return d;
    });
}

AudioResult decodeMp3File(const std::string& path, double maxSeconds, AudioPcm& pcm)
{
    std::future<Decoded> pending;
    {
        std::lock_guard<std::mutex> lock(prefetchLock);
        // Moving the future out leaves the slot invalid, so a result serves one call; a mismatch
        // leaves it in place for a later one.
        if (prefetched.decoded.valid() && prefetched.path == path && prefetched.maxSeconds == maxSeconds)
            pending = std::move(prefetched.decoded);
    }
    if (!pending.valid())
        return decodeNow(path, maxSeconds, pcm);
    // Waits for an unfinished decode, with the lock already released.
    Decoded d = pending.get();
    if (d.result == AudioResult::Ok)
        pcm = std::move(d.pcm);
    return d.result;
}
