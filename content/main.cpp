// Writes the demo's resource tree into the folder given on the command line. Every generator
// uses fixed seeds, so the same binary writes the same bytes on every run.
#include "content/fonts/OverlayFont.h"
#include "content/models/Models.h"
#include "content/models/PictureFrame.h"
#include "content/models/TreeModel.h"
#include "content/music/Soundtrack.h"
#include "content/splines/BirdSplines.h"
#include "content/splines/CameraSplines.h"
#include "content/textures/BillboardTextures.h"
#include "content/textures/GrassTextures.h"
#include "content/textures/MatrixTextures.h"
#include "content/textures/MiscTextures.h"
#include "content/textures/RoomTextures.h"
#include "content/textures/SkyboxTextures.h"
#include "content/textures/TerrainTextures.h"
#include "content/textures/TitleCards.h"
#include "content/textures/WaterTextures.h"

#include <filesystem>
#include <iostream>

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::cerr << "usage: quillmere-content RESOURCE_DIR" << std::endl;
        return 2;
    }
    const std::string root = argv[1];
    std::filesystem::create_directories(root);

    bool ok = true;
    // textures/
    ok &= writeMiscTextures(root);
    ok &= writeSkyboxTextures(root);
    ok &= writeMatrixTextures(root);
    ok &= writeBillboardTextures(root);
    ok &= writeWaterTextures(root);
    ok &= writeRoomTextures(root);
    ok &= writeTerrainTextures(root);
    ok &= writeGrassTextures(root);
    ok &= writeTitleCards(root, QUILLMERE_TITLE_FONT);
    // models/, with the nest's, the statue's and the tree's own textures
    ok &= writeModels(root);
    ok &= writePictureFrame(root);
    ok &= writeTree(root);
    // splines/
    ok &= writeBirdSplines(root);
    ok &= writeCameraSplines(root);
    // fonts/
    ok &= writeOverlayFont(root, QUILLMERE_OVERLAY_FONT);
    // music/
    ok &= writeSoundtrack(root);
    return ok ? 0 : 1;
}
