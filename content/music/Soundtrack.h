#pragma once
// The content tool's entry point for the music: composes the piece, renders it and writes
// resourceDir/sounds/Soundtrack.mp3.
#include <string>

bool writeSoundtrack(const std::string& resourceDir);
