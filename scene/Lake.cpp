/*
 * Builds the water surface as one flat Quad at waterHeight with a single texture; the caller owns
 * the result, whose name is still empty because Quad sets none.
 */
#include "scene/Lake.h"

#include "base/Globals.h"
#include "gl/ShaderRegistry.h"
#include "gl/TextureRegistry.h"
#include "scene/Quad.h"

std::unique_ptr<Quad> makeLake()
{
    // Texture space -50..50: the bump map repeats every 100 units, (u, v) run -7.5..8.5.
    auto lake = std::make_unique<Quad>(-800.0f, 800.0f, waterHeight, waterHeight, -800.0f, 800.0f, -50.0f, 50.0f,
                                       -50.0f, 50.0f, shaderRegistry.get("WaterShader"), 0.7f, 0.7f, 0.7f, 100.0f,
                                       true, false);
    lake->addTexture(textureRegistry.get("WaterBumpmapTexture"));
    return lake;
}
