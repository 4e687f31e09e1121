// Writes the demo's resource tree into the folder given on the command line. Every generator
// uses fixed seeds, so the same binary writes the same bytes on every run.
#include "content/BillboardTextures.h"
#include "content/BirdSplines.h"
#include "content/CameraSplines.h"
#include "content/GrassTextures.h"
#include "content/MatrixTextures.h"
#include "content/MiscTextures.h"
#include "content/Models.h"
#include "content/OverlayFont.h"
#include "content/PictureFrame.h"
#include "content/RoomTextures.h"
#include "content/SkyboxTextures.h"
#include "content/TerrainTextures.h"
#include "content/TitleCards.h"
#include "content/WaterTextures.h"
#include "content/TreeModel.h"
#include "content/music/Soundtrack.h"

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
    ok &= writeMiscTextures(root);
    ok &= writeSkyboxTextures(root);
    ok &= writeMatrixTextures(root);
    ok &= writeModels(root);
    ok &= writeBillboardTextures(root);
    ok &= writeBirdSplines(root);
    ok &= writeCameraSplines(root);
    ok &= writeWaterTextures(root);
    ok &= writeRoomTextures(root);
    ok &= writePictureFrame(root);
    ok &= writeTree(root);
    ok &= writeSoundtrack(root);
    ok &= writeTerrainTextures(root);
    ok &= writeGrassTextures(root);
    ok &= writeTitleCards(root, QUILLMERE_TITLE_FONT);
    ok &= writeOverlayFont(root, QUILLMERE_OVERLAY_FONT);
    return ok ? 0 : 1;
}
