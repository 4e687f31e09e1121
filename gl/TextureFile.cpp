/*
 * Turns an image file into a DecodedTexture without calling GL. decodeTextureFile picks a reader
 * by the path's last letters, and that reader fills size, formats and level bytes in the one
 * result passed along by reference. Messages gather in the same result through report and are
 * written later by printReports. Words in the path, not the image's content, select the special
 * handling of matrix and heightmap files.
 */
#include "gl/TextureFile.h"

#include "base/FileUtil.h"
#include "gl/HeightmapNormals.h"
#include "gl/MatrixMipmaps.h"
#include "gl/PngDecoder.h"
#include "gl/TgaLoader.h"

#include <epoxy/gl.h>

#include <iostream>
#include <sstream>

namespace {

bool contains(const std::string& text, const char* part)
{
    return text.find(part) != std::string::npos;
}

void report(DecodedTexture& decoded, bool errorStream, const std::string& text)
{
    // A decode that said nothing leaves no empty entry behind.
    if (!text.empty())
        decoded.reports.push_back({errorStream, text});
}

void decodeTga(const std::string& path, bool srgb, DecodedTexture& decoded)
{
    TgaImage image;
    std::ostringstream errors;
    const bool loaded = readTga(path, image, errors);
    // Comes before the check on `loaded`, so a failed read still delivers its message.
    report(decoded, true, errors.str());
    if (!loaded)
        return;
    // 24 and 32-bit files both become RGB textures (a 32-bit file's alpha is dropped); 8-bit
    // files keep the reader's single-channel format.
    decoded.internalFormat = image.internalFormat;
    if (image.bitsPerPixel != 8)
        decoded.internalFormat = srgb ? GL_SRGB : GL_RGB;
    // Still describes the bytes in memory (GL_BGR or GL_BGRA for colour files), so a 32-bit texel
    // is read as four bytes although three channels are stored.
    decoded.format = image.format;
    decoded.width = image.width;
    decoded.height = image.height;
    decoded.levels.push_back(std::move(image.pixels));
}

void decodePngFile(const std::string& path, bool srgb, DecodedTexture& decoded)
{
    PngImage image;
    std::ostringstream messages;
    const bool loaded = decodePng(path, srgb, image, messages);
    report(decoded, false, messages.str());
    if (!loaded)
        return;
    decoded.width = image.width;
    decoded.height = image.height;
    // Tested before "Heightmap": a path with both words returns here without normals and ends up
    // with the flat one set in decodeTextureFile.
    if (contains(path, "matrix")) {
        decoded.handBuiltMipmaps = true;
        decoded.internalFormat = srgb ? GL_SRGB : GL_RGB;
        decoded.format = GL_RGB;
        decoded.levels = matrixMipmapLevels(image, contains(path, "Glow"));
        return;
    }
    if (image.channels == 4) {
        decoded.internalFormat = srgb ? GL_SRGB_ALPHA : GL_RGBA;
        decoded.format = GL_RGBA;
    } else if (image.channels == 3) {
        decoded.internalFormat = srgb ? GL_SRGB : GL_RGB;
        decoded.format = GL_RGB;
    } else {
        report(decoded, false, "Error: Unknown Channel count\n");
        // Width and height are already set here, so empty `levels`, not a zero size, is the sign
        // of failure.
        return;
    }
    if (contains(path, "Heightmap")) {
        // Must run before the pixels are moved into `levels` below, which leaves the image without
        // them.
        decoded.normals = heightmapNormals(image.pixels.data(), image.width, image.height, image.channels);
        decoded.normalsWidth = image.width;
        decoded.normalsHeight = image.height;
    }
    decoded.levels.push_back(std::move(image.pixels));
}

} // namespace

DecodedTexture decodeTextureFile(const std::string& path, bool srgb)
{
    DecodedTexture decoded;
    // The last three characters, case-sensitively: "PNG" is not "png".
    const std::string extension = path.size() >= 3 ? path.substr(path.size() - 3) : path;
    if (!fileExists(path))
        report(decoded, false, "Texture file " + path + " not found.\n");
    else if (extension == "tga")
        decodeTga(path, srgb, decoded);
    else if (extension == "png")
        decodePngFile(path, srgb, decoded);
    else
        report(decoded, false, "Error: File: " + path + " - Type not supported!\n");

    // The terrain needs a heightmap's normal texture even when the map could not be read: it
    // then lights the ground as flat.
    if (decoded.normals.empty() && contains(path, "Heightmap") && extension == "png") {
        // One texel whose normal points straight up along y. A TGA heightmap does not get it.
        decoded.normals = {0.0f, 1.0f, 0.0f};
        decoded.normalsWidth = decoded.normalsHeight = 1;
    }
    return decoded;
}

void printReports(const std::vector<ConsoleText>& reports)
{
    for (const ConsoleText& r : reports)
        (r.errorStream ? std::cerr : std::cout) << r.text;
}
