/*
 * Makes a uniquely named folder on construction, hands out paths inside it and deletes the whole
 * tree on destruction.
 */
#include "tests/support/TempDir.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <stdexcept>

TempDir::TempDir()
{
    std::string pattern = (std::filesystem::temp_directory_path() / "quillmere-test-XXXXXX").string();
    // mkdtemp replaces the X's in place, so pattern then holds the real path.
    if (!mkdtemp(pattern.data()))
        throw std::runtime_error("TempDir: mkdtemp failed");
    dir = pattern;
}

TempDir::~TempDir()
{
    // With an error_code a failed removal cannot throw out of the destructor.
    std::error_code ec;
    std::filesystem::remove_all(dir, ec);
}

std::string TempDir::file(const std::string& name) const
{
    return dir + "/" + name;
}

std::string TempDir::write(const std::string& name, const std::string& bytes) const
{
    const std::string path = file(name);
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    std::ofstream out(path, std::ios::binary);
    out << bytes;
    return path;
}
