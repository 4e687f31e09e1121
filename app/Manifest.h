#pragma once
// Every texture, shader program and model the demo uses, registered under the names by
// which the rest of the program looks them up. Each load function is one loading phase.
#include "gl/DecodeAhead.h"

#include <string>
#include <vector>

struct TextureRow {
    std::string path;
    std::string name;
    std::string type;
    unsigned int target;
    int unit;
    unsigned int wrap;
    unsigned int magFilter;
    unsigned int minFilter;
    bool mipmaps;
    bool srgb;
};

struct ShaderRow {
    std::string basePath;
    std::string name;
    bool hasGeometry;
    bool hasTessControl;
    bool hasTessEvaluation;
    bool transformFeedback;
};

struct ModelRow {
    std::string path;
    std::string name;
    std::string program;
    bool pointModel;
};

// The registrations of each phase, in order, with the ranges expanded.
std::vector<TextureRow> textureManifest();
// The programs' files under `root` (a folder path ending in '/'; "shaders/" beside the program).
std::vector<ShaderRow> shaderManifest(const std::string& root = "shaders/");
std::vector<ModelRow> modelManifest();

void loadTextures();
// Registers the rows' textures in their order, with the console lines of loading them one by
// one; the files are decoded side by side on up to `workers` threads meanwhile (see
// decodeAheadInOrder), or on this thread when none can be started.
void loadTextureRows(const std::vector<TextureRow>& rows, unsigned workers = decodeWorkerCount(),
                     const WorkerStart& start = startWorkerThread);
void loadShaders(const std::string& root = "shaders/");
void loadModels();
