#pragma once
// Writes 24-bit uncompressed TGA files, the format the skybox reads its cube faces from. The
// engine uploads the rows in file order without looking at the header's origin bit, so the
// first row of `image` becomes texture row t = 0 of the face.
#include "base/ImageWriter.h"

#include <cstdint>
#include <string>
#include <vector>

// The file's bytes: an 18-byte header (no ID, no colour map, image type 2) and then the RGB
// image's rows in order, each texel stored as B, G, R.
std::vector<uint8_t> encodeTga(const Image& image);

// Creates missing parent folders; false (and a line on the error stream) when writing fails.
bool writeTga(const std::string& path, const Image& image);
