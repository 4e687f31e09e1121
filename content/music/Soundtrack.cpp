/*
 * Chains composing, rendering and encoding, each step working from the one before; the returned
 * flag is the encoder's alone.
 */
#include "content/music/Soundtrack.h"

#include "content/music/Composition.h"
#include "content/music/Mp3Writer.h"
#include "content/music/Renderer.h"

bool writeSoundtrack(const std::string& resourceDir)
{
    const music::Score score = music::composeSoundtrack();
    const music::StereoBuffer pcm = music::renderScore(score);
    return music::writeMp3(resourceDir + "/sounds/Soundtrack.mp3", pcm);
}
