#pragma once
// Writes a stereo buffer as a 16-bit PCM WAV file, for listening to and analysing renders in
// the build folder; the resource tree ships only the MP3.
#include "content/music/Renderer.h"

#include <string>

namespace music {

bool writeWav(const std::string& path, const StereoBuffer& pcm);

} // namespace music
