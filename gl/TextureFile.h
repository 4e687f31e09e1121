#pragma once
// The half of a file texture's loading that needs no GL: the file read, decoded and turned
// into the levels to upload, with what the loaders would have said on the console kept in
// order rather than printed. Safe to run on any thread; Texture uploads the result.
#include <cstdint>
#include <string>
#include <vector>

// One message as the loaders word it, for standard output or the error stream.
struct ConsoleText {
    bool errorStream = false;
    std::string text;
};

struct DecodedTexture {
    std::vector<ConsoleText> reports;           // printed, in order, when the texture is made
    std::vector<std::vector<uint8_t>> levels;   // tightly packed; empty when nothing is uploaded
    uint32_t width = 0;                         // of level 0
    uint32_t height = 0;
    unsigned int internalFormat = 0;
    unsigned int format = 0;
    bool handBuiltMipmaps = false;  // a "matrix" file: levels 1 ... n replace the generated ones
    std::vector<float> normals;     // a heightmap's, three floats per texel of normalsWidth x normalsHeight
    uint32_t normalsWidth = 0;
    uint32_t normalsHeight = 0;
};

// Reads a PNG or TGA file as the texture loader does: a missing file, an unknown extension
// and every decoding failure leave `levels` empty and their message in `reports`.
DecodedTexture decodeTextureFile(const std::string& path, bool srgb);

// Writes the reports to standard output and the error stream, in order.
void printReports(const std::vector<ConsoleText>& reports);
