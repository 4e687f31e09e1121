#pragma once
// The files of a folder whose modification time changed since the last look, by polling: the
// edit build looks a few times a second, between frames. Files that appear count as changed;
// files that go are forgotten.
#include <filesystem>
#include <map>
#include <string>
#include <vector>

class FileWatch {
public:
    // Files directly in `folder` whose names end in one of `suffixes`; the first look only learns.
    FileWatch(std::string folder, std::vector<std::string> suffixes);
    std::vector<std::string> changed();

private:
    std::string folder;
    std::vector<std::string> suffixes;
    std::map<std::string, std::filesystem::file_time_type> seen;
    bool looked = false;
};
