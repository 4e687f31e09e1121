// The PNG loader with its size bounds: any bytes either decode to an image whose pixel buffer
// holds exactly width x height x channels values, or fail cleanly.
#include "gl/PngDecoder.h"
#include "tests/fuzz/FuzzInput.h"

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string path = writeScratchFile(data, size, ".png");
    PngImage image;
    if (decodePng(path, (size & 1) != 0, image)) {
        const size_t expected = size_t(image.width) * size_t(image.height) * size_t(image.channels);
        if (image.width == 0 || image.height == 0 || image.pixels.size() != expected)
            std::abort();
    }
    return 0;
}
