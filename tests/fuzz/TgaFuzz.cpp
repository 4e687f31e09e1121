// The TGA loader: any bytes either load to an image whose pixel buffer matches its header or
// fail cleanly.
#include "gl/TgaLoader.h"
#include "tests/fuzz/FuzzInput.h"

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string path = writeScratchFile(data, size, ".tga");
    TgaImage image;
    if (readTga(path, image)) {
        const size_t expected = size_t(image.width) * size_t(image.height) * size_t(image.bitsPerPixel / 8);
        if (image.width == 0 || image.height == 0 || image.pixels.size() != expected)
            std::abort();
    }
    return 0;
}
