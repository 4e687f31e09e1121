/*
 * Installs a font by copying it over whatever stands at the target; filesystem errors land in an
 * error_code, so they end as a message and false instead of an exception.
 */
#include "content/fonts/OverlayFont.h"

#include <filesystem>
#include <iostream>

bool writeOverlayFont(const std::string& resourceDir, const std::string& sourcePath)
{
    namespace fs = std::filesystem;
    std::error_code ec;
    if (!fs::is_regular_file(sourcePath, ec)) {
        std::cerr << "Overlay font: " << sourcePath
                  << " is missing (it comes with the package fonts-dejavu-core; run tools/setup)" << std::endl;
        return false;
    }
    const fs::path target = fs::path(resourceDir) / "fonts" / "consola.ttf";
    fs::create_directories(target.parent_path(), ec);
    // A failed directory creation surfaces here, since copy_file overwrites ec.
    fs::copy_file(sourcePath, target, fs::copy_options::overwrite_existing, ec);
    if (ec) {
        std::cerr << "Overlay font: could not copy " << sourcePath << " to " << target.string() << ": "
                  << ec.message() << std::endl;
        return false;
    }
    return true;
}
