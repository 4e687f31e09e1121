#pragma once
// Splits the line a model import prints off the front of the captured output:
// "Loading: <path> needed time: <seconds> mesh count: <n> vertex count: <v>\n".
#include <regex>
#include <string>

struct LoadingLine {
    bool matched = false;
    double seconds = -1.0;
    int meshes = -1;
    int vertices = -1;
    std::string rest;  // what was printed after the line
};

inline LoadingLine parseLoadingLine(const std::string& output, const std::string& path)
{
    LoadingLine line;
    const std::string prefix = "Loading: " + path + " needed time: ";
    if (output.rfind(prefix, 0) != 0)
        return line;
    const std::string tail = output.substr(prefix.size());
    static const std::regex pattern(R"(^([-+0-9.eE]+) mesh count: (\d+) vertex count: (\d+)\n)");
    std::smatch m;
    if (!std::regex_search(tail, m, pattern))
        return line;
    line.matched = true;
    line.seconds = std::stod(m[1].str());
    line.meshes = std::stoi(m[2].str());
    line.vertices = std::stoi(m[3].str());
    line.rest = m.suffix().str();
    return line;
}
