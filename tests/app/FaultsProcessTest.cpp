// The program meeting broken files, one at a time: each missing or corrupt file is reported
// with its own message and the film still starts, runs and ends on Escape with exit 0.
#include "tests/support/Files.h"
#include "tests/support/PrivateDisplay.h"
#include "tests/support/Process.h"
#include "tests/support/RunFolder.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <thread>
#include <vector>

namespace fs = std::filesystem;

namespace {

const std::string kBuildDir = QUILLMERE_BINARY_DIR;
const std::string kProgram = kBuildDir + "/quillmere";

// The film started in the run folder, left running a moment, ended with a real Escape.
struct Outcome {
    bool started = false;
    int exitStatus = -1;
    std::string out, err;
};

// An empty display is the current one.
Outcome playUntilEscape(const RunFolder& run, int secondsRunning = 0, const std::string& display = "")
{
    std::vector<std::string> env;
    if (!display.empty())
        env.push_back("DISPLAY=" + display);
    Process p(kProgram, {}, run.path(), env);
    Outcome o;
    o.started = p.waitForOutput("Initialisation finished in ", 90.0);
    if (o.started) {
        std::this_thread::sleep_for(std::chrono::seconds(secondsRunning));
        pressEscapeIn(p.pid(), display);
    }
    o.exitStatus = p.wait(30.0);
    o.out = p.stdoutText();
    o.err = p.stderrText();
    return o;
}

// Every file below a folder of the build, relative to the build folder, in order.
std::vector<std::string> shippedFiles(const std::string& folder)
{
    std::vector<std::string> files;
    for (const std::string& file : filesUnder(kBuildDir + "/" + folder))
        files.push_back(folder + "/" + file);
    return files;
}

// Runs `play(case, display)` once per case, on a few private displays side by side (each
// program needs the keyboard focus of its own screen for its Escape). The screens are small:
// the window follows the screen, and these runs are about loading, not about the picture.
template <class Case, class Play>
void playSideBySide(std::vector<Case>& cases, Play play)
{
    const unsigned lanes = 3;
    std::vector<std::unique_ptr<PrivateDisplay>> displays;
    for (unsigned i = 0; i < lanes; ++i)
        displays.push_back(std::make_unique<PrivateDisplay>("640x360x24"));
    std::atomic<size_t> next{0};
    std::vector<std::thread> workers;
    for (unsigned lane = 0; lane < lanes; ++lane)
        workers.emplace_back([&, lane] {
            for (size_t i; (i = next++) < cases.size();)
                play(cases[i], displays[lane]->name());
        });
    for (std::thread& w : workers)
        w.join();
}

// One file missing or spoilt, and how the program took it.
struct FileInTurn {
    std::string file;
    bool missing;
    Outcome outcome;
};

// Each file missing, then spoilt to the bytes `spoilt(file)` gives, in turn: the program's
// outcome for each.
std::vector<FileInTurn> playEachInTurn(const std::vector<std::string>& files,
                                       const std::function<std::string(const std::string&)>& spoilt)
{
    std::vector<FileInTurn> cases;
    for (const std::string& file : files)
        for (const bool missing : {true, false})
            cases.push_back({file, missing, {}});
    playSideBySide(cases, [&](FileInTurn& c, const std::string& display) {
        RunFolder run;
        if (c.missing)
            run.remove(c.file);
        else
            run.spoil(c.file, spoilt(c.file));
        c.outcome = playUntilEscape(run, 0, display);
    });
    return cases;
}

// The film started and ended on the Escape with exit status 0.
::testing::AssertionResult startedAndEndedOnEscape(const Outcome& o)
{
    if (!o.started)
        return ::testing::AssertionFailure() << "did not start\n" << o.out << o.err;
    if (o.exitStatus != 0)
        return ::testing::AssertionFailure() << "exit status " << o.exitStatus << "\n" << o.err;
    return ::testing::AssertionSuccess();
}

// Bytes that are no picture, no model and no numbers.
const std::string kGarbage("\x7f\x01\xff garbage\0\n\x02", 14);

struct Fault {
    const char* what;
    const char* file;     // below the run folder
    bool missing;         // else its bytes become `bytes`
    std::string bytes;
    const char* message;  // in standard output or error; null: the fault is silent
    const char* absent = nullptr;  // a line that must not appear
    const char* also = nullptr;    // a second line that must appear
};

} // namespace

TEST(Faults, EachBrokenFileIsReportedAndTheFilmRunsOn)
{
    const std::string png = "\x89PNG\r\n\x1a\n";
    const Fault faults[] = {
        {"a vertex stage", "shaders/ObjectShader.vert", true, "",
         "Vertex shader file shaders/ObjectShader.vert does not exist."},
        {"a tessellation control stage", "shaders/GrassShader.tcs", true, "",
         "Tessellation Control shader file shaders/GrassShader.tcs does not exist."},
        {"a geometry stage", "shaders/BirdDrawShader.geom", true, "",
         "Geometry shader file shaders/BirdDrawShader.geom does not exist."},
        {"a fragment stage that does not compile", "shaders/WaterShader.frag", false, "#version 420 core\nvoid main( {",
         "Shader compilation failed."},
        {"a texture", "resources/textures/birdsnest/birdsnest.png", true, "",
         "Texture file resources/textures/birdsnest/birdsnest.png not found."},
        {"a texture that is no PNG", "resources/textures/birdsnest/birdsnest.png", false, "GIF89a",
         "Png signature check failed."},
        {"a PNG cut short", "resources/textures/birdsnest/birdsnest.png", false, png + std::string("\0\0\0\x0dIHDR\0\0", 10),
         "PNG: setjmp failed"},
        {"a sky face cut short", "resources/textures/skyboxgood/xneg.tga", false, std::string("\0\0\x02\0", 4),
         "image load failed: resources/textures/skyboxgood/"},
        {"the font", "resources/fonts/consola.ttf", false, "not a font", "File format not supported!"},
        {"the font missing", "resources/fonts/consola.ttf", true, "", "Error while loading Font file!"},
        // A model that cannot be read stays empty without a word; it is not reported as loaded.
        {"a model", "resources/models/birdsnest.obj", true, "", nullptr, "Loading: resources/models/birdsnest.obj"},
        {"a model that is no model", "resources/models/threebitches.obj", false, "v 1 2\nf 7 8 9\n\x01\x02", nullptr},
        {"a spline file", "resources/splines/Spline_Camera_Intro.spl", true, "",
         "Spline file resources/splines/Spline_Camera_Intro.spl could not be read."},
        // The grass's roots stand on the heights the texture phase loaded: the file is read, and
        // reported on, once.
        {"the heightmap", "resources/textures/ground/Heightmap4.png", true, "",
         "Texture file resources/textures/ground/Heightmap4.png not found.", nullptr,
         "Init grass started ... Finished\n"},
        {"the heightmap that is no PNG", "resources/textures/ground/Heightmap4.png", false, "GIF89a",
         "Png signature check failed.", nullptr, "Init grass started ... Finished\n"},
    };
    for (const Fault& f : faults) {
        SCOPED_TRACE(f.what);
        RunFolder run;
        ASSERT_TRUE(fs::exists(run.path() + "/" + f.file)) << f.file << " is not where the film looks for it";
        if (f.missing)
            run.remove(f.file);
        else
            run.spoil(f.file, f.bytes);
        const Outcome o = playUntilEscape(run, 1);  // a few frames with the fault
        ASSERT_TRUE(startedAndEndedOnEscape(o));
        const std::string all = o.out + o.err;
        if (f.message) {
            EXPECT_NE(all.find(f.message), std::string::npos) << all;
        }
        if (f.absent) {
            EXPECT_EQ(all.find(f.absent), std::string::npos) << all;
        }
        if (f.also) {
            EXPECT_NE(o.out.find(f.also), std::string::npos) << o.out;
        }
    }
}

TEST(Faults, EveryShaderStageFileMissingOrBrokenInTurnIsReportedAndTheFilmRunsOn)
{
    const std::map<std::string, std::string> stageNames = {{".vert", "Vertex"},
                                                          {".geom", "Geometry"},
                                                          {".tcs", "Tessellation Control"},
                                                          {".tes", "Tessellation Evaluation"},
                                                          {".frag", "Fragment"}};
    const std::vector<std::string> stages = shippedFiles("shaders");
    ASSERT_GT(stages.size(), 40u);
    for (const FileInTurn& c :
         playEachInTurn(stages, [](const std::string&) { return "#version 420 core\nthis is not GLSL\n"; })) {
        SCOPED_TRACE(c.file + (c.missing ? " missing" : " broken"));
        const Outcome& o = c.outcome;
        ASSERT_TRUE(startedAndEndedOnEscape(o));
        if (c.missing) {
            const std::string line =
                stageNames.at(fs::path(c.file).extension().string()) + " shader file " + c.file + " does not exist.";
            EXPECT_NE(o.err.find(line), std::string::npos) << o.err;
        } else {
            EXPECT_NE(o.out.find("Shader compilation failed."), std::string::npos) << o.out;
        }
    }
}

TEST(Faults, EveryModelMissingOrBrokenInTurnLeavesItEmptyAndTheFilmRunsOn)
{
    const std::vector<std::string> models = shippedFiles("resources/models");
    ASSERT_GE(models.size(), 7u);
    for (const FileInTurn& c :
         playEachInTurn(models, [](const std::string&) { return std::string("\x7f\x01 broken model \x02\0\x03", 19); })) {
        SCOPED_TRACE(c.file + (c.missing ? " missing" : " broken"));
        ASSERT_TRUE(startedAndEndedOnEscape(c.outcome));
        EXPECT_EQ(c.outcome.out.find("Loading: " + c.file), std::string::npos) << "not reported as loaded\n"
                                                                               << c.outcome.out;
    }
}

TEST(Faults, EveryTextureMissingOrCutShortInTurnIsReportedAndTheFilmRunsOn)
{
    const std::vector<std::string> textures = shippedFiles("resources/textures");
    ASSERT_GT(textures.size(), 300u) << "the fire's frames, the maps, the sky faces...";
    const auto cutShort = [](const std::string& file) {
        const std::string bytes = readBytes(kBuildDir + "/" + file);
        return bytes.substr(0, bytes.size() / 2);
    };
    for (const FileInTurn& c : playEachInTurn(textures, cutShort)) {
        SCOPED_TRACE(c.file + (c.missing ? " missing" : " cut short"));
        const Outcome& o = c.outcome;
        ASSERT_TRUE(startedAndEndedOnEscape(o));
        const bool tga = fs::path(c.file).extension() == ".tga";
        const std::string message = tga ? "image load failed: " + c.file
                                        : c.missing ? "Texture file " + c.file + " not found." : "PNG: setjmp failed";
        EXPECT_NE((o.out + o.err).find(message), std::string::npos) << o.out << o.err;
    }
}

TEST(Faults, EveryEpisodeIsDrawnWithAllTexturesSplinesOrModelsBroken)
{
    // Most files are used only when their object is drawn or their shot comes, often late in
    // the film: the recorder draws a still in every stretch of it with a whole kind broken.
    enum class Damage { Missing, CutShort, Garbage };
    struct Case {
        const char* folder;
        Damage damage;
    };
    const Case cases[] = {
        {"textures", Damage::Missing}, {"textures", Damage::CutShort}, {"splines", Damage::Missing},
        {"splines", Damage::Garbage},  {"models", Damage::Missing},    {"models", Damage::Garbage},
    };
    const std::string recorder = kBuildDir + "/quillmere-record";
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.folder) + (c.damage == Damage::Missing    ? " missing"
                                              : c.damage == Damage::CutShort ? " cut short"
                                                                             : " garbage"));
        RunFolder run;
        for (const std::string& file : shippedFiles(std::string("resources/") + c.folder)) {
            if (c.damage == Damage::Missing) {
                run.remove(file);
            } else if (c.damage == Damage::CutShort) {
                const std::string bytes = readBytes(kBuildDir + "/" + file);
                run.spoil(file, bytes.substr(0, bytes.size() / 2));
            } else {
                run.spoil(file, kGarbage);
            }
        }
        const std::string sheet = run.path() + "/sheet.png";
        Process p(recorder,
                  {"--size", "160x90", "--fps", "4", "--shadows", "--ssao", "--stills",
                   "1,4,7,10,13,16,19,22,25,30,45,90,110,140,175,210,225,250,280", sheet},
                  run.path());
        ASSERT_EQ(p.wait(600.0), 0) << p.stderrText();
        EXPECT_NE(p.stdoutText().find("Still at 280 s: episode 18\n"), std::string::npos) << p.stdoutText();
        EXPECT_TRUE(fs::exists(sheet));
        // Start-up reports the mip levels it could not build from missing pictures; once the
        // frames run (their progress goes to standard error too) no OpenGL error is reported.
        const std::string err = p.stderrText();
        const size_t framesStart = err.find(" frames ");
        ASSERT_NE(framesStart, std::string::npos) << err;
        EXPECT_EQ(err.find("GL: ", framesStart), std::string::npos) << "no OpenGL error while drawing\n" << err;
    }
}

TEST(Faults, EverySplineFileMissingOrCorruptInTurnIsReportedAndTheFilmRunsOn)
{
    struct Case {
        std::string file;
        const char* damage;
        std::string bytes;
        std::string message;  // empty: silent
        Outcome outcome;
    };
    std::vector<Case> cases;
    for (const std::string& file : shippedFiles("resources/splines")) {
        cases.push_back({file, "missing", "", "Spline file " + file + " could not be read.", {}});
        // Bytes that are no numbers: no control points at all.
        cases.push_back({file, "garbage", kGarbage, "", {}});
        // Ten numbers, the last a repeat count no curve has.
        cases.push_back({file, "a huge repeat count", "1 2 3 0 0 0 1 1 1 2000000000\n",
                         "Spline file " + file + ": a control point repeated 2000000000 times is left out.", {}});
    }
    ASSERT_EQ(cases.size(), 3 * 15u);

    playSideBySide(cases, [](Case& c, const std::string& display) {
        RunFolder run;
        if (std::string(c.damage) == "missing")
            run.remove(c.file);
        else
            run.spoil(c.file, c.bytes);
        c.outcome = playUntilEscape(run, 1, display);
    });

    for (const Case& c : cases) {
        SCOPED_TRACE(c.file + ": " + c.damage);
        const Outcome& o = c.outcome;
        ASSERT_TRUE(startedAndEndedOnEscape(o));
        if (!c.message.empty()) {
            EXPECT_NE(o.out.find(c.message), std::string::npos) << o.out;
        }
    }
}

TEST(Faults, AMissingOrCorruptSoundtrackEndsTheProgramWithTheAudioLayersMessage)
{
    // Every failing audio call ends the demo: the film is timed to its music.
    const std::string file = "resources/sounds/Soundtrack.mp3";
    const std::pair<bool, const char*> cases[] = {{true, "FMOD error! (4) File not found.\n"},
                                                  {false, "FMOD error! (5) Unsupported or corrupt sound file.\n"}};
    for (const auto& [missing, message] : cases) {
        SCOPED_TRACE(missing ? "missing" : "corrupt");
        RunFolder run;
        if (missing)
            run.remove(file);
        else
            run.spoil(file, kGarbage);
        Process p(kProgram, {}, run.path());
        EXPECT_EQ(p.wait(90.0), 255) << p.stderrText();
        EXPECT_NE(p.stdoutText().find(message), std::string::npos) << p.stdoutText();
    }
}
