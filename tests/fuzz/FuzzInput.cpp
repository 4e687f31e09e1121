/*
 * Gives each process one scratch file, named by its process id so that parallel fuzzers do not
 * collide, and truncates it on every call so that a short input keeps no tail of a longer one.
 */
#include "tests/fuzz/FuzzInput.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>

std::string writeScratchFile(const uint8_t* data, size_t size, const char* suffix)
{
    const char* dir = std::getenv("TMPDIR");
    // An empty TMPDIR counts as unset.
    const std::string path = std::string(dir && *dir ? dir : "/tmp") + "/quillmere-fuzz-" +
                             std::to_string(static_cast<long>(getpid())) + suffix;
    if (FILE* f = std::fopen(path.c_str(), "wb")) {
        if (size > 0)
            std::fwrite(data, 1, size, f);
        std::fclose(f);
    }
    return path;
}
