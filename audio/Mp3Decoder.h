#pragma once
// Decodes a whole MPEG audio file (layer I, II or III) with libmpg123, for
// AudioSystem::createSound: signed 16-bit samples at the file's own rate and channel count.
#include "audio/AudioPcm.h"
#include "audio/AudioResult.h"

#include <string>

// FileNotFound without a regular file at path; BadFileFormat when no audio decodes from it;
// SoundTooLong when it lasts more than maxSeconds (checked before and while decoding).
AudioResult decodeMp3File(const std::string& path, double maxSeconds, AudioPcm& pcm);

// Starts decoding the file at path on a thread of its own; the next decodeMp3File of the same
// path and limit takes that result (the same one it would have computed) instead of decoding
// again. Start-up uses it so that the music decodes while the textures load.
void prefetchMp3File(const std::string& path, double maxSeconds);
