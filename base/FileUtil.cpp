/*
 * Probes and reads files through streams; a file that can't be opened reads as empty text.
 */
#include "base/FileUtil.h"

#include <fstream>
#include <sstream>

bool fileExists(const std::string& path)
{
    std::ifstream file(path);
    return file.good();
}

std::string readTextFile(const std::string& path)
{
    std::ifstream file(path);
    std::ostringstream text;
    text << file.rdbuf();
    return text.str();
}
