/*
 * Turns argument text into checked numbers; parseSize hands each side of the 'x' to parseNumber.
 */
#include "app/CommandLine.h"

#include <cerrno>
#include <cmath>
#include <cstdlib>

bool parseNumber(const std::string& text, double& value)
{
    if (text.empty())
        return false;
    char* end = nullptr;
    errno = 0;
    value = std::strtod(text.c_str(), &end);
    // The whole text must be consumed: 12px stops at p and fails, though value already holds 12.
    return errno == 0 && end && *end == '\0' && std::isfinite(value);
}

bool parseSize(const std::string& text, int& width, int& height)
{
    const size_t x = text.find('x');
    double w = 0.0, h = 0.0;
    if (x == std::string::npos || !parseNumber(text.substr(0, x), w) || !parseNumber(text.substr(x + 1), h))
        return false;
    // 1280x720 passes, 1281x720 fails as odd; a failure leaves width and height unchanged.
    if (w < 16 || h < 16 || w > 7680 || h > 4320 || w != std::floor(w) || h != std::floor(h) ||
        static_cast<int>(w) % 2 || static_cast<int>(h) % 2)
        return false;
    width = static_cast<int>(w);
    height = static_cast<int>(h);
    return true;
}
