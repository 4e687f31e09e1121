#pragma once
// File helpers shared by the loaders of the GL resource layer.
#include <string>

// True when the file can be opened for reading.
bool fileExists(const std::string& path);
// The whole file as one string, unprocessed.
std::string readTextFile(const std::string& path);
