/*
 * Builds each mesh or image in memory and passes it straight to its writer, gathering the results
 * into one flag.
 */
#include "content/models/Models.h"

#include "content/models/BasicModels.h"
#include "content/models/BirdsNest.h"
#include "content/models/ObjWriter.h"
#include "content/models/Statue.h"

bool writeModels(const std::string& resourceDir)
{
    const std::string models = resourceDir + "/models/";
    const std::string textures = resourceDir + "/textures/";
    bool ok = true;
    // &= doesn't short-circuit, so the later files are still written after one fails.
    ok &= writeObj(models + "cube.obj", makeCubeModel(), "cube");
    ok &= writeObj(models + "sphere.obj", makeSphereModel(), "sphere");
    ok &= writeObj(models + "cameracube.obj", makeCameraCubeModel(), "cameracube");
    ok &= writeObj(models + "birdsnest.obj", makeBirdsNestModel(), "birdsnest");
    ok &= writeObj(models + "threebitches.obj", makeStatueModel(), "threebitches");
    ok &= writePng(textures + "birdsnest/birdsnest.png", makeBirdsNestTexture());
    const std::array<Image, 4> marble = makeStatueTextures();
    // The array index becomes the file's suffix, 0 to 3, so the order of makeStatueTextures()
    // decides the names.
    for (size_t stage = 0; stage < marble.size(); ++stage)
        ok &= writePng(textures + "threebitches/threebitches" + std::to_string(stage) + ".png", marble[stage]);
    return ok;
}
