#include "content/textures/TerrainTextures.h"

#include "content/shared/Colour.h"
#include "content/shared/Noise.h"
#include "content/textures/Island.h"

#include <glm/common.hpp>
#include <glm/geometric.hpp>

#include <cmath>
#include <vector>

namespace {

constexpr int TerrainTextureSize = 1024;

constexpr uint32_t ShadeSeed = 0x7e22a001u;
constexpr uint32_t SpeckleSeed = 0x7e22a002u;
constexpr uint32_t BandSeed = 0x7e22a003u;

uint8_t toByte(float v)
{
    return uint8_t(std::lround(glm::clamp(v, 0.0f, 1.0f) * 255.0f));
}

// The slope (rise per unit) of the ground at p, from the height table.
float slopeAt(const island::FieldGrid& h, glm::vec2 p)
{
    const float e = 0.5f;
    const float dx = h(p + glm::vec2(e, 0.0f)) - h(p - glm::vec2(e, 0.0f));
    const float dz = h(p + glm::vec2(0.0f, e)) - h(p - glm::vec2(0.0f, e));
    return std::sqrt(dx * dx + dz * dz) / (2.0f * e);
}

// How much higher the ground at p is than the ground a few units around it: tops and ridges
// come out positive, hollows negative.
float crestAt(const island::FieldGrid& h, glm::vec2 p)
{
    const float r = 3.5f;
    const float around = 0.25f * (h(p + glm::vec2(r, 0.0f)) + h(p - glm::vec2(r, 0.0f)) + h(p + glm::vec2(0.0f, r)) +
                                  h(p - glm::vec2(0.0f, r)));
    return h(p) - around;
}

glm::vec3 groundColour(glm::vec2 p)
{
    const island::FieldGrid& heights = island::heightGrid();
    const float h = heights(p);
    const float slope = slopeAt(heights, p);
    const float crest = crestAt(heights, p);
    const float broad = fbm(p / 9.0f, 2, ShadeSeed);
    const float speckle = fbm(p * 2.4f, 2, SpeckleSeed);
    // The sand and silt lines wander a little around their levels.
    const float level = h + 0.12f * gradientNoise(p / 3.0f, BandSeed);

    const float depth = island::WaterHeight - level;
    glm::vec3 c = glm::mix(hexColour(0x4b4a36), hexColour(0x2a2e25), glm::smoothstep(0.0f, 0.7f, depth));
    c *= 0.92f + 0.1f * speckle;

    const glm::vec3 wetSand = hexColour(0x857252) * (0.95f + 0.08f * speckle);
    const glm::vec3 drySand = glm::mix(hexColour(0xc9b58a), hexColour(0xb59f74), 0.5f + 0.5f * broad) *
                              (0.95f + 0.07f * speckle);
    c = glm::mix(c, wetSand, glm::smoothstep(0.82f, 0.97f, level));
    c = glm::mix(c, drySand, glm::smoothstep(1.16f, 1.3f, level));

    // Grass: a deep and a sunlit green in broad drifts, yellower and lighter on the crests,
    // darker where the ground falls away steeply.
    glm::vec3 grass = glm::mix(hexColour(0x2f5a1f), hexColour(0x4d7a2a), 0.5f + 0.6f * broad);
    grass = glm::mix(grass, hexColour(0x6f8f34), glm::clamp(crest * 0.9f, 0.0f, 0.45f));
    grass *= 1.0f - glm::clamp(crest * -0.35f, 0.0f, 0.2f);
    grass *= 1.0f - glm::clamp((slope - 0.15f) * 0.6f, 0.0f, 0.25f);
    grass *= 0.93f + 0.1f * speckle;
    const float onLand = glm::smoothstep(1.45f, 1.9f, level);
    c = glm::mix(c, grass, onLand);

    // Bare earth: trodden light on the paths' crowns, a darker loam where the grass thins out.
    const float bare = island::barenessGrid()(p) * onLand;
    const glm::vec3 earth = glm::mix(hexColour(0x6a5238), hexColour(0x8c7554), glm::smoothstep(0.4f, 1.0f, bare)) *
                            (0.92f + 0.12f * speckle);
    return glm::mix(c, earth, glm::smoothstep(0.15f, 0.85f, bare));
}

// A 2x2 ordered dither of a quarter step per phase. The loader's normals take differences two
// texels apart, which see the same phase, so each of the four phases is a height map of its own
// with its steps a quarter step apart: the terraces of the 8-bit heights are spread four ways
// instead of lining up into contour rings, and the displacement moves by well under a step.
float dither(int column, int row)
{
    static const float Offsets[2][2] = {{-0.375f, 0.125f}, {0.375f, -0.125f}};
    return Offsets[row & 1][column & 1];
}

bool write(const std::string& resourceDir, const char* file, const Image& image)
{
    return writePng(resourceDir + "/textures/ground/" + file, image);
}

}  // namespace

Image makeHeightmap()
{
    const island::FieldGrid& heights = island::heightGrid();
    const int size = heights.size();
    Image image(size, size, 1);
    for (int row = 0; row < size; ++row)
        for (int column = 0; column < size; ++column)
            *image.at(column, size - 1 - row) = toByte(heights.texel(column, row) / island::HeightScale +
                                                       dither(column, row) / 255.0f);
    return image;
}

Image makeTerrainTexture(int size)
{
    Image image(size, size, 3);
    for (int row = 0; row < size; ++row)
        for (int column = 0; column < size; ++column) {
            const glm::vec3 c = groundColour(island::texelToWorld(column, row, size));
            uint8_t* texel = image.at(column, size - 1 - row);
            texel[0] = toByte(c.r);
            texel[1] = toByte(c.g);
            texel[2] = toByte(c.b);
        }
    return image;
}

bool writeTerrainTextures(const std::string& resourceDir)
{
    bool ok = write(resourceDir, "Heightmap4.png", makeHeightmap());
    ok &= write(resourceDir, "Terrainmap4.png", makeTerrainTexture(TerrainTextureSize));
    return ok;
}
