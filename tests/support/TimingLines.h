#pragma once
// The timing lines that held digit keys print, read back from captured console text. Each is
// kept without its milliseconds once their form is checked, so that a test compares which
// operations and views were timed, and in what order.
#include <regex>
#include <sstream>
#include <string>
#include <vector>

// The lines that end in " ms ", in order, each cut before its number ("Grass::draw |
// reflectionMode: 1 | " of "Grass::draw | reflectionMode: 1 | 0.25 ms "). A line whose number is
// not in the stream's default format is kept whole, so that it fails the comparison visibly.
inline std::vector<std::string> timingLines(const std::string& text)
{
    static const std::regex timed(R"((.*?)\d+(\.\d+)?(e[-+]?\d+)? ms $)");
    static const std::regex anyTimed(R"(.* ms $)");
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) {
        std::smatch m;
        if (std::regex_match(line, m, timed))
            lines.push_back(m[1]);
        else if (std::regex_match(line, anyTimed))
            lines.push_back(line);
    }
    return lines;
}
