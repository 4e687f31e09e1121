#pragma once
// The soundtrack as a score: Quillmere's piece in D minor at 96 beats per minute, written
// section by section to follow the film (see Sections.h for the cuts it lands on).
#include "content/music/Score.h"

namespace music {

Score composeSoundtrack();

} // namespace music
