#pragma once
// Decodes an MP3 file through libmpg123, honouring the Info frame's gapless trimming: used
// to check what a player will actually hear (length, format, decoded peaks).
#include "content/music/Renderer.h"

#include <string>

namespace music {

struct DecodedMp3 {
    bool ok = false;
    long rate = 0;
    int channels = 0;
    StereoBuffer pcm;  // the right channel repeats the left for a mono file
};

DecodedMp3 readMp3(const std::string& path);

} // namespace music
