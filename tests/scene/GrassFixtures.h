#pragma once
// What the grass GL tests share: small map pictures written into a temporary texture folder (an
// island height map, its terrain colours and grass density, the blade textures and five title
// cards), the registration of the grass's textures and programs under their manifest names, and
// the shipped maps when the content tool has written them into the build's resources/.
//
// The title cards follow the convention the title camera (yaw 0, looking along +z) needs: a
// picture's columns run along world +x, which that camera shows from right to left, so a card
// is written mirrored left to right, and its bottom row lies nearest the camera.
#include "app/Manifest.h"
#include "base/ImageWriter.h"
#include "content/fonts/PixelFont.h"
#include "content/shared/Canvas.h"
#include "gl/ShaderRegistry.h"
#include "gl/TextureRegistry.h"
#include "tests/support/Capture.h"
#include "tests/support/MatrixTextureSet.h"
#include "tests/support/TempDir.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <filesystem>
#include <set>
#include <string>

namespace grassfixture {

// Files below the texture folder, as the manifest and the grass read them.
inline const std::array<const char*, 10> kMapFiles = {
    "ground/Heightmap4.png",      "ground/Terrainmap4.png",     "grass/GrassDiffuse.png",
    "grass/GrassAlpha.png",       "grass/GrassDensity4.png",    "grass/IntroTexture1.png",
    "grass/IntroTexture2.png",    "grass/IntroTexture3.png",    "grass/IntroTexture4.png",
    "grass/IntroTexture5.png"};

inline const std::array<const char*, 5> kCardTexts = {"QUILLMERE", "A FILM", "OF GRASS", "AND BIRDS", "LOOK CLOSER"};

constexpr int kMapSize = 128;
constexpr int kCardSize = 256;
constexpr int kCardScale = 3;
// Top rows of the card text and of the reading mark below it, in the picture (top row first);
// the gap between them is wider than a blade can bend.
constexpr int kCardTextTop = 150;
constexpr int kCardTextBottom = kCardTextTop + PixelFont::GlyphHeight * kCardScale;
constexpr int kCardMarkTop = kCardTextBottom + 6 * kCardScale;

// Island height in [0, 1] at a map position in [0, 1]^2: a low dome with gentle hills whose
// shore meets the water (1 unit of 20) about 55 units from the centre.
inline float islandHeight(float u, float v)
{
    const float r = std::hypot(u - 0.5f, v - 0.5f) / 0.4f;
    const float dome = 0.32f * (1.0f - r * r);
    const float hills = 0.05f * std::sin(u * 19.0f) * std::cos(v * 13.0f) + 0.03f * std::sin((u + v) * 31.0f);
    return std::clamp(dome + (r < 1.0f ? hills * (1.0f - r) : 0.0f), 0.0f, 1.0f);
}

struct MapOptions {
    bool fullDensity = false;    // density (1, 1, 1) everywhere instead of the island's
    bool emptyPatterns = false;  // five black title cards
};

// Picture position of texel (x, y) of a size x size picture written top row first.
inline void mapPosition(int x, int y, int size, float& u, float& v)
{
    u = (float(x) + 0.5f) / float(size);
    v = 1.0f - (float(y) + 0.5f) / float(size);
}

inline Image islandMap(int channels, vec3 (*colour)(float h, float u, float v))
{
    Image image(kMapSize, kMapSize, channels);
    for (int y = 0; y < kMapSize; ++y)
        for (int x = 0; x < kMapSize; ++x) {
            float u, v;
            mapPosition(x, y, kMapSize, u, v);
            const vec3 c = glm::clamp(colour(islandHeight(u, v), u, v), 0.0f, 1.0f);
            for (int k = 0; k < channels; ++k)
                image.at(x, y)[k] = uint8_t(std::lround(c[k] * 255.0f));
        }
    return image;
}

// Card i as it reads, then mirrored into the picture's column order; a bar under the first
// letter marks where reading starts.
inline Image titleCard(int i)
{
    Canvas canvas(kCardSize, kCardSize);
    const std::string text = kCardTexts[size_t(i)];
    const int width = PixelFont::textWidth(text, kCardScale);
    const int left = (kCardSize - width) / 2;
    PixelFont::draw(canvas, text, glm::vec2(float(left), float(kCardTextTop)), kCardScale, glm::vec3(1, 0, 0));
    const int markTop = kCardMarkTop;
    canvas.fill([&](glm::vec2 p) {
        return std::max(std::max(float(left) - p.x, p.x - float(left + PixelFont::GlyphWidth * kCardScale)),
                        std::max(float(markTop) - p.y, p.y - float(markTop + 2 * kCardScale)));
    }, glm::vec3(1, 0, 0));
    const Image reading = canvas.toImage(3);
    Image mirrored(kCardSize, kCardSize, 3);
    for (int y = 0; y < kCardSize; ++y)
        for (int x = 0; x < kCardSize; ++x)
            std::copy_n(reading.at(kCardSize - 1 - x, y), 3, mirrored.at(x, y));
    return mirrored;
}

inline void writeMaps(const std::string& root, const MapOptions& options)
{
    writePng(root + "ground/Heightmap4.png", islandMap(3, [](float h, float, float) { return vec3(h); }));
    writePng(root + "ground/Terrainmap4.png", islandMap(3, [](float h, float u, float) {
                 const vec3 sand(0.62f, 0.56f, 0.40f), earth(0.30f, 0.26f, 0.14f), bed(0.22f, 0.26f, 0.28f);
                 const float shore = 1.0f / 20.0f;
                 vec3 c = h < shore ? bed : glm::mix(sand, earth, std::min((h - shore) * 12.0f, 1.0f));
                 return c * (0.9f + 0.1f * std::sin(u * 80.0f));
             }));
    // Red over the dry land, green in clumps (the sparser mesh), blue shorter toward the shore.
    vec3 (*density)(float, float, float) =
        options.fullDensity ? +[](float, float, float) { return vec3(1.0f); }
                            : +[](float h, float u, float v) {
                                   const float dry = h - 1.3f / 20.0f;
                                   if (dry <= 0.0f)
                                       return vec3(0.0f);
                                   const float clumps = std::sin(u * 70.0f) * std::sin(v * 60.0f);
                                   return vec3(1.0f, clumps > 0.0f ? 1.0f : 0.0f, std::min(0.35f + dry * 8.0f, 1.0f));
                               };
    writePng(root + "grass/GrassDensity4.png", islandMap(3, density));

    // Deep green at the foot (bottom row) to yellow-green at the tip, with lengthwise streaks.
    Image diffuse(16, 64, 3);
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 16; ++x) {
            const float v = 1.0f - (float(y) + 0.5f) / 64.0f;
            const vec3 c = glm::mix(vec3(0.06f, 0.22f, 0.05f), vec3(0.70f, 0.78f, 0.28f), v) *
                           (0.85f + 0.15f * std::sin(float(x) * 1.7f));
            for (int k = 0; k < 3; ++k)
                diffuse.at(x, y)[k] = uint8_t(std::lround(c[k] * 255.0f));
        }
    writePng(root + "grass/GrassDiffuse.png", diffuse);

    // A blade silhouette: full width at the foot (bottom row), a point at the tip.
    Image alpha(32, 64, 3);
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 32; ++x) {
            float u, v;
            u = (float(x) + 0.5f) / 32.0f;
            v = 1.0f - (float(y) + 0.5f) / 64.0f;
            const bool inside = std::abs(u - 0.5f) < 0.5f * (1.0f - v * v);
            std::fill_n(alpha.at(x, y), 3, uint8_t(inside ? 255 : 0));
        }
    writePng(root + "grass/GrassAlpha.png", alpha);

    for (int i = 0; i < 5; ++i) {
        const std::string file = root + "grass/IntroTexture" + std::to_string(i + 1) + ".png";
        writePng(file, options.emptyPatterns ? Image(8, 8, 3) : titleCard(i));
    }
}

// The maps in a temporary texture folder, for as long as the object lives.
class Maps {
public:
    explicit Maps(const MapOptions& options = {}) { writeMaps(textureRoot(), options); }
    std::string textureRoot() const { return dir.path() + "/textures/"; }

private:
    TempDir dir;
};

// The content tool's maps, when it has written them beside the tests.
inline bool shippedMapsPresent()
{
    for (const char* file : kMapFiles)
        if (!std::filesystem::exists(std::string("resources/textures/") + file))
            return false;
    return true;
}

inline const std::set<std::string> kGrassTextureNames = {
    "GroundTexture",  "GrassDiffuseTexture", "GrassAlphaTexture", "GrassDensityTexture", "HeightMapTexture",
    "IntroTexture0",  "IntroTexture1",       "IntroTexture2",     "IntroTexture3",       "IntroTexture4"};

// Registers the grass's textures with the manifest's names, types, units and filters but read
// from textureRoot, replacing earlier registrations of those names (and of the height map's
// derived normals); also the two programs and the matrix look's frames.
inline void registerGrassResources(const std::string& textureRoot)
{
    const Capture quiet;
    // The generated glyph frames when they are there (the first scene object keeps whichever
    // frames are registered then), otherwise plain stand-ins.
    for (const TextureRow& r : textureManifest())
        if ((r.type == "matrix" || r.type == "matrixGlow") && !textureRegistry.textures.count(r.name) &&
            std::filesystem::exists(r.path))
            textureRegistry.add(r.path, r.name, r.type, r.target, r.unit, r.wrap, r.magFilter, r.minFilter, r.mipmaps,
                                r.srgb);
    registerMatrixTextures();
    textureRegistry.textures.erase("heightmapNormalTexture");
    const std::string manifestRoot = "resources/textures/";
    for (const TextureRow& r : textureManifest())
        if (kGrassTextureNames.count(r.name)) {
            textureRegistry.textures.erase(r.name);
            textureRegistry.add(textureRoot + r.path.substr(manifestRoot.size()), r.name, r.type, r.target, r.unit,
                                r.wrap, r.magFilter, r.minFilter, r.mipmaps, r.srgb);
        }
    for (const ShaderRow& r : shaderManifest())
        if ((r.name == "GroundShader" || r.name == "GrassShader") && !shaderRegistry.programs.count(r.name))
            shaderRegistry.add(r.basePath, r.name, r.hasGeometry, r.hasTessControl, r.hasTessEvaluation,
                               r.transformFeedback);
}

// Takes the grass's textures out of the registry again, so that later tests find it as it was.
inline void unregisterGrassTextures()
{
    for (const std::string& name : kGrassTextureNames)
        textureRegistry.textures.erase(name);
    textureRegistry.textures.erase("heightmapNormalTexture");
}

} // namespace grassfixture
