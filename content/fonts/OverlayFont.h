#pragma once
// The overlay's monospaced font, resources/fonts/consola.ttf: a copy of a TrueType font that
// the system provides (the text renderer rasterises it with FreeType at start-up).
#include <string>

// Copies the font at sourcePath to resourceDir/fonts/consola.ttf; false, with a line on the
// error stream, when the source is missing or the copy fails.
bool writeOverlayFont(const std::string& resourceDir, const std::string& sourcePath);
