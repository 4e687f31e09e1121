#pragma once
// Encodes a rendered stereo buffer to MP3 through LAME: 44.1 kHz joint stereo at a constant
// 192 kbit/s, with an Info frame (so players know the exact length and gapless padding) and
// no ID3 tag, so the same samples always give the same bytes.
#include "content/music/Renderer.h"

#include <cstdint>
#include <string>
#include <vector>

namespace music {

// Empty on an encoder failure (with a line on the error stream).
std::vector<uint8_t> encodeMp3(const StereoBuffer& pcm);
// Creates missing parent folders; false (and a line on the error stream) when writing fails.
bool writeMp3(const std::string& path, const StereoBuffer& pcm);

} // namespace music
