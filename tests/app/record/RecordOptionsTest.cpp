/*
 * Runs the recorder's command line parser on argument lists and checks the options it fills in or
 * the error it reports. The cases cover the defaults, the forms of the stills list, and mistakes,
 * whose message must point at what is wrong. Parsing starts from a fresh RecordOptions each time,
 * so values seen in one case cannot come from another.
 */
#include "app/record/RecordOptions.h"

#include "base/Episode.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// Puts a program name in front, since the parser takes a full argv. args is a copy, so the
// caller's table keeps its own list.
bool parse(std::vector<const char*> args, RecordOptions& options, std::string& error)
{
    args.insert(args.begin(), "quillmere-record");
    return parseRecordOptions(static_cast<int>(args.size()), args.data(), options, error);
}

} // namespace

TEST(RecordOptions, DefaultsAndEveryOption)
{
    RecordOptions o;
    std::string error;
    ASSERT_TRUE(parse({"film.mp4"}, o, error)) << error;
    EXPECT_EQ(o.width, 640);
    EXPECT_EQ(o.height, 360);
    EXPECT_EQ(o.fps, 24);
    EXPECT_EQ(o.from, 0.0);
    EXPECT_EQ(o.to, 300.0);
    EXPECT_TRUE(o.stills.empty());
    EXPECT_EQ(o.output, "film.mp4");
    EXPECT_FALSE(o.shadows);
    EXPECT_FALSE(o.ssao);
    EXPECT_TRUE(o.bloom);
    EXPECT_FALSE(o.reportResources);
    EXPECT_FALSE(o.pngFrames);
    EXPECT_TRUE(o.music);

    RecordOptions p;
    ASSERT_TRUE(parse({"--size", "1280x720", "--fps", "30", "--from", "11.5", "--to", "40", "--stills", "3,27.5,90",
                       "--shadows", "--ssao", "--no-bloom", "--report-resources", "out/sheet.png"},
                      p, error))
        << error;
    EXPECT_EQ(p.width, 1280);
    EXPECT_EQ(p.height, 720);
    EXPECT_EQ(p.fps, 30);
    EXPECT_EQ(p.from, 11.5);
    EXPECT_EQ(p.to, 40.0);
    EXPECT_EQ(p.stills, (std::vector<double>{3.0, 27.5, 90.0}));
    EXPECT_EQ(p.output, "out/sheet.png");
    EXPECT_TRUE(p.shadows);
    EXPECT_TRUE(p.ssao);
    EXPECT_FALSE(p.bloom);
    EXPECT_TRUE(p.reportResources);

    RecordOptions f;
    ASSERT_TRUE(parse({"--png-frames", "--from", "20", "--to", "21", "--no-music", "frames"}, f, error)) << error;
    EXPECT_TRUE(f.pngFrames);
    EXPECT_FALSE(f.music);
    EXPECT_EQ(f.output, "frames");

    RecordOptions h;
    // Help succeeds although no output is given, which is otherwise a mistake.
    ASSERT_TRUE(parse({"--help"}, h, error));
    EXPECT_TRUE(h.help);
    EXPECT_NE(recordUsage().find("--stills"), std::string::npos);
    EXPECT_NE(recordUsage().find("--stills episodes"), std::string::npos);
}

TEST(RecordOptions, StillsAreDemoSecondsOrTheEpisodesMiddles)
{
    // Repeating --stills adds to the list in the order given, so this is 2 followed by the
    // episodes' middles.
    std::vector<double> middlesAfterTwo = {2.0};
    const std::vector<double> middles = episodeMiddles();
    middlesAfterTwo.insert(middlesAfterTwo.end(), middles.begin(), middles.end());
    const struct {
        std::vector<const char*> args;
        std::vector<double> stills;
    } cases[] = {
        {{"--stills", "57", "a.png"}, {57.0}},
        {{"--stills", "3,27.5,90", "a.png"}, {3.0, 27.5, 90.0}},
        {{"--stills", "episodes", "a.png"}, middles},
        {{"--stills", "2", "--stills", "episodes", "a.png"}, middlesAfterTwo},
    };
    for (const auto& c : cases) {
        RecordOptions o;
        std::string error;
        ASSERT_TRUE(parse(c.args, o, error)) << c.args[1] << ": " << error;
        EXPECT_EQ(o.stills, c.stills) << c.args[1];
    }
}

TEST(RecordOptions, MistakesAreNamed)
{
    // mentions only has to occur somewhere in the message, so the wording around it may change. It
    // also labels a failure, as the first case has no argument to show. 641x360 is well formed and
    // refused for its value. A lone --to must be reported as lacking its value, not for the output
    // that is missing too. The word episodes is accepted only as the whole value, so "episodes,3"
    // fails.
    const struct {
        std::vector<const char*> args;
        const char* mentions;
    } cases[] = {
        {{}, "output"},
        {{"--size", "641x360", "a.mp4"}, "--size"},
        {{"--size", "640by360", "a.mp4"}, "--size"},
        {{"--fps", "0", "a.mp4"}, "--fps"},
        {{"--fps", "23.5", "a.mp4"}, "--fps"},
        {{"--from", "-1", "a.mp4"}, "--from"},
        {{"--from", "20", "--to", "10", "a.mp4"}, "--to"},
        {{"--stills", "3,x", "a.png"}, "--stills"},
        {{"--stills", "episode", "a.png"}, "--stills"},
        {{"--stills", "episodes,3", "a.png"}, "--stills"},
        {{"--to"}, "needs a value"},
        {{"--colour", "a.mp4"}, "unknown option --colour"},
        {{"a.mp4", "b.mp4"}, "only one output"},
        {{"--png-frames", "--stills", "3", "frames"}, "--png-frames"},
    };
    for (const auto& c : cases) {
        RecordOptions o;
        std::string error;
        EXPECT_FALSE(parse(c.args, o, error)) << c.mentions;
        EXPECT_NE(error.find(c.mentions), std::string::npos) << error;
    }
}
