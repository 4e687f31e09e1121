#pragma once
// Reading back what generators and loaders wrote: whole files, folder listings, texels.
#include "base/ImageWriter.h"

#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <string>

#include <glm/vec3.hpp>

inline std::string readBytes(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Every regular file below root, as paths relative to it with forward slashes.
inline std::set<std::string> filesUnder(const std::string& root)
{
    std::set<std::string> files;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(root))
        if (entry.is_regular_file())
            files.insert(std::filesystem::relative(entry.path(), root).generic_string());
    return files;
}

inline glm::vec3 rgbAt(const Image& image, int x, int y)
{
    const uint8_t* p = image.at(x, y);
    return glm::vec3(p[0], p[1], p[2]);
}
