#pragma once
// The demo's models and their own textures: writes models/*.obj and the bird's-nest and statue
// textures under the resource folder. The camera marker's texture is written with the
// textures of textures/misc/ (MiscTextures.h).
#include <string>

// False (after a line on the error stream) when a file could not be written.
bool writeModels(const std::string& resourceDir);
