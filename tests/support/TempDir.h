#pragma once
// A fresh folder under the system's temporary folder, removed with everything in it when
// the object dies. Tests write their small fixture files here.
#include <string>

class TempDir {
public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    const std::string& path() const { return dir; }
    // dir + "/" + name
    std::string file(const std::string& name) const;
    // Writes the bytes to dir/name and returns the full path.
    std::string write(const std::string& name, const std::string& bytes) const;

private:
    std::string dir;
};
