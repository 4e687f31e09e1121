/*
 * Builds the --help text and turns the arguments into an EditOptions. The parser goes left to
 * right, checks each value before storing it and stops at the first mistake. A repeated option
 * overwrites the earlier one.
 */
#include "app/edit/EditOptions.h"

#include "app/CommandLine.h"
#include "app/edit/EditKeys.h"

#include <cmath>
#include <sstream>

std::string editUsage()
{
    std::ostringstream text;
    text << "usage: quillmere-edit [options]\n"
            "Plays the film frame by frame at a fixed step, with a transport: pause, seek, loop,\n"
            "and shaders and spline files reloaded as they change on disk.\n"
            "  --size WxH      window and frame size, even numbers (default 1280x720)\n"
            "  --from S        start at film second S (default 0)\n"
            "  --paused        start paused\n"
            "  --loop A,B      play the seconds A to B over and over\n"
            "  --fps N         frames per film second (default 24)\n"
            "  --shaders DIR   the shader folder to read and watch (default: the source tree's)\n"
            "  --help          this text\n"
            "Keys (besides every key of the player):\n";
    // Pads each label to 14 columns: "Backspace" has 9 characters and gets 5 spaces. The size test
    // comes before the subtraction because an unsigned 14 - size would wrap for a longer label,
    // which gets one space instead.
    for (const EditKey& key : editKeys())
        text << "  " << key.label << std::string(key.label.size() < 14 ? 14 - key.label.size() : 1, ' ') << key.what
             << "\n";
    text << "Run it from the build folder, where resources/ is.\n";
    return text.str();
}

// Options read before a mistake stay written in `options`, so use it only when this returns true.
// --help does not end the parsing, and a mistake after it still fails.
bool parseEditOptions(int argc, const char* const* argv, EditOptions& options, std::string& error)
{
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        // Advances the loop's own `i`, so the value is not read again as an option. The next
        // argument is taken whatever it looks like: in "--from --paused" the value is "--paused".
        const auto value = [&](std::string& out) {
            if (i + 1 >= argc) {
                error = arg + " needs a value";
                return false;
            }
            out = argv[++i];
            return true;
        };
        std::string v;
        double number = 0.0;
        if (arg == "--help") {
            options.help = true;
        } else if (arg == "--paused") {
            options.paused = true;
        } else if (arg == "--size") {
            if (!value(v))
                return false;
            if (!parseSize(v, options.width, options.height)) {
                error = "--size wants WxH with even numbers from 16x16 to 7680x4320, not " + v;
                return false;
            }
        } else if (arg == "--from") {
            if (!value(v))
                return false;
            if (!parseNumber(v, number) || number < 0) {
                error = "--from wants a film second, not " + v;
                return false;
            }
            options.from = number;
        } else if (arg == "--fps") {
            if (!value(v))
                return false;
            // A rate of 23.976 is refused because it differs from its floor, which makes the cast
            // below exact. The lower bound matters too, since EditSession divides by the rate.
            if (!parseNumber(v, number) || number < 1 || number > 240 || number != std::floor(number)) {
                error = "--fps wants a whole number from 1 to 240, not " + v;
                return false;
            }
            options.fps = static_cast<int>(number);
        } else if (arg == "--loop") {
            if (!value(v))
                return false;
            const size_t comma = v.find(',');
            double a = 0.0, b = 0.0;
            // The comma test must come first: npos + 1 wraps to 0, and the second substr would
            // then take the whole text. "2,5" gives a = 2 and b = 5, while "5,5" is refused as a
            // loop without length.
            if (comma == std::string::npos || !parseNumber(v.substr(0, comma), a) ||
                !parseNumber(v.substr(comma + 1), b) || a < 0 || b <= a) {
                error = "--loop wants A,B with 0 <= A < B, not " + v;
                return false;
            }
            options.loop = true;
            options.loopFrom = a;
            options.loopTo = b;
        } else if (arg == "--shaders") {
            if (!value(options.shaders))
                return false;
        } else {
            error = "unknown option " + arg;
            return false;
        }
    }
    return true;
}
