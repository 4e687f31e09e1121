#pragma once
// Numbers and sizes as the programs' command lines give them.
#include <string>

// A finite decimal number and nothing else.
bool parseNumber(const std::string& text, double& value);
// "WxH": whole, even numbers from 16x16 to 7680x4320 (the video encoder's colour subsampling
// wants even sizes).
bool parseSize(const std::string& text, int& width, int& height);
