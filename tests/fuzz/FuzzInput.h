#pragma once
// What the fuzz targets share: the fuzzer's bytes as a file for the loaders that read paths.
#include <cstddef>
#include <cstdint>
#include <string>

// Writes the bytes to this process's own scratch file (the same path on every call) and
// returns its path.
std::string writeScratchFile(const uint8_t* data, size_t size, const char* suffix);
