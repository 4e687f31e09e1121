/*
 * Each look lists the folder afresh and compares every wanted file's time with the previous look's
 * map.
 */
#include "app/edit/FileWatch.h"

#include <utility>

FileWatch::FileWatch(std::string watchedFolder, std::vector<std::string> watchedSuffixes)
    : folder(std::move(watchedFolder)), suffixes(std::move(watchedSuffixes))
{
    // Runs while `looked` is still false, so files already there are recorded but not reported.
    changed();
}

std::vector<std::string> FileWatch::changed()
{
    std::vector<std::string> paths;
    std::map<std::string, std::filesystem::file_time_type> now;
    std::error_code failed;
    // With the error code, a folder that cannot be opened yields no entries instead of throwing;
    // `seen` then empties, and its files count as new once it opens again.
    for (const auto& entry : std::filesystem::directory_iterator(folder, failed)) {
        const std::string path = entry.path().string();
        bool wanted = false;
        for (const std::string& suffix : suffixes)
            wanted = wanted || (path.size() >= suffix.size() &&
                                path.compare(path.size() - suffix.size(), suffix.size(), suffix) == 0);
        std::error_code noTime;
        const auto time = entry.last_write_time(noTime);
        if (!wanted || noTime)
            continue;
        now[path] = time;
        const auto before = seen.find(path);
        if (before != seen.end() && before->second != time)
            paths.push_back(path);
        else if (before == seen.end() && looked)
            paths.push_back(path);
    }
    seen = std::move(now);
    looked = true;
    return paths;
}
