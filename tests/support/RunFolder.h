#pragma once
// A run folder beside the build: the shaders copied, every resource a link to the built one,
// so that one file can be taken away, spoilt or edited without touching the build.
#include "tests/support/TempDir.h"

#include <filesystem>
#include <fstream>
#include <string>

class RunFolder {
public:
    RunFolder()
    {
        namespace fs = std::filesystem;
        const std::string build = QUILLMERE_BINARY_DIR;
        fs::copy(build + "/shaders", dir.file("shaders"), fs::copy_options::recursive);
        for (const auto& entry : fs::recursive_directory_iterator(build + "/resources")) {
            const fs::path target = fs::path(dir.file("resources")) / fs::relative(entry.path(), build + "/resources");
            if (entry.is_directory())
                fs::create_directories(target);
            else
                fs::create_symlink(entry.path(), target);
        }
    }
    std::string path() const { return dir.path(); }
    std::string file(const std::string& relative) const { return dir.file(relative); }
    void remove(const std::string& relative) { std::filesystem::remove(dir.file(relative)); }
    // The file's link replaced by a file of its own with these bytes.
    void spoil(const std::string& relative, const std::string& bytes)
    {
        std::filesystem::remove(dir.file(relative));
        std::ofstream(dir.file(relative), std::ios::binary) << bytes;
    }

private:
    TempDir dir;
};
