// The edit build's command line and its keys.
#include "app/edit/EditKeys.h"
#include "app/edit/EditOptions.h"

#include <GLFW/glfw3.h>
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

namespace {

// Puts the program's name in front, since parseEditOptions takes its arguments in main's form,
// argv[0] included. The list is taken by value, so the insertion leaves the caller's rows as they
// were.
bool parse(std::vector<const char*> args, EditOptions& options, std::string& error)
{
    args.insert(args.begin(), "quillmere-edit");
    return parseEditOptions(static_cast<int>(args.size()), args.data(), options, error);
}

} // namespace

TEST(EditOptions, EachOptionIsReadAndMistakesAreNamed)
{
    EditOptions o;
    std::string error;
    ASSERT_TRUE(parse({"--size", "640x360", "--from", "150.5", "--paused", "--loop", "20,22.5", "--fps", "30",
                       "--shaders", "/tmp/shaders"},
                      o, error))
        << error;
    EXPECT_EQ(o.width, 640);
    EXPECT_EQ(o.height, 360);
    EXPECT_DOUBLE_EQ(o.from, 150.5);
    EXPECT_TRUE(o.paused);
    EXPECT_TRUE(o.loop);
    // One argument fills three fields: "20,22.5" switches the loop on and gives its start and its
    // end.
    EXPECT_DOUBLE_EQ(o.loopFrom, 20.0);
    EXPECT_DOUBLE_EQ(o.loopTo, 22.5);
    EXPECT_EQ(o.fps, 30);
    EXPECT_EQ(o.shaders, "/tmp/shaders");

    const EditOptions defaults;
    EXPECT_EQ(defaults.fps, 24);
    EXPECT_FALSE(defaults.paused);
    EXPECT_TRUE(defaults.shaders.empty()) << "the source tree's folder";

    struct Bad {
        std::vector<const char*> args;
        const char* named;
    };
    // Each row breaks one rule: "5,5" is a loop of no length, "7" has no end, "--shaders" comes
    // without its value, and "--frm" is no option at all. The message must contain the argument at
    // fault.
    const Bad bad[] = {
        {{"--size", "641x360"}, "--size"}, {{"--from", "-1"}, "--from"},  {{"--fps", "0"}, "--fps"},
        {{"--fps", "2.5"}, "--fps"},       {{"--loop", "5,5"}, "--loop"}, {{"--loop", "7"}, "--loop"},
        {{"--shaders"}, "--shaders"},      {{"--frm", "3"}, "--frm"},
    };
    for (const Bad& b : bad) {
        EditOptions options;
        std::string why;
        EXPECT_FALSE(parse(b.args, options, why)) << b.named;
        EXPECT_NE(why.find(b.named), std::string::npos) << why;
    }
}

// The player's keys act in the edit build as they do in the player, so none of the edit build's
// own may be one of them: the keys of the debug controls, the camera, the timeline and the
// spline editor.
TEST(EditKeys, NoneIsAKeyOfThePlayers)
{
    std::set<int> player = {GLFW_KEY_EQUAL, GLFW_KEY_MINUS, GLFW_KEY_KP_ADD, GLFW_KEY_KP_SUBTRACT, GLFW_KEY_ESCAPE,
                            GLFW_KEY_LEFT, GLFW_KEY_RIGHT, GLFW_KEY_UP, GLFW_KEY_DOWN, GLFW_KEY_SPACE,
                            GLFW_KEY_LEFT_CONTROL, GLFW_KEY_PAGE_UP, GLFW_KEY_PAGE_DOWN, GLFW_KEY_HOME, GLFW_KEY_COMMA,
                            GLFW_KEY_PERIOD, GLFW_KEY_LEFT_SHIFT, GLFW_KEY_RIGHT_SHIFT};
    // GLFW numbers its letter keys in alphabetical order, so 'M' - 'A' = 12 gives GLFW_KEY_M. Of
    // the letters only E, H, J and L are left out here.
    for (const char letter : std::string("MOQUVGADWSKBPXYIFNTRCZ"))
        player.insert(GLFW_KEY_A + (letter - 'A'));
    // F1 to F9; the function keys from F10 on stay free for the edit build.
    for (int f = 0; f < 9; ++f)
        player.insert(GLFW_KEY_F1 + f);
    for (int digit = 0; digit <= 9; ++digit)
        player.insert(GLFW_KEY_0 + digit);

    std::set<int> seen;
    for (const EditKey& key : editKeys()) {
        EXPECT_EQ(player.count(key.key), 0u) << key.label;
        EXPECT_TRUE(seen.insert(key.key).second) << key.label << " twice";
        EditAction action;
        // An assertion, because `action` has no value until the lookup succeeds and the next line
        // reads it.
        ASSERT_TRUE(editActionOf(key.key, action));
        EXPECT_EQ(action, key.action);
    }
    EditAction none;
    // M is one of the player's keys above, so the lookup must turn it down.
    EXPECT_FALSE(editActionOf(GLFW_KEY_M, none));
    // --help lists every key.
    const std::string help = editUsage();
    for (const EditKey& key : editKeys())
        EXPECT_NE(help.find(key.what), std::string::npos) << key.label;
}
