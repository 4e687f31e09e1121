// The program meeting broken files, one at a time: each missing or corrupt file is reported
// with its own message and the film still starts, runs and ends on Escape with exit 0.
#include "tests/support/Process.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <thread>

namespace fs = std::filesystem;

namespace {

const std::string kBuildDir = QUILLMERE_BINARY_DIR;
const std::string kProgram = kBuildDir + "/quillmere";

// A run folder beside the build: the shaders copied, every resource a link to the built one,
// so that one file can be taken away or spoilt without touching the build.
class RunFolder {
public:
    RunFolder()
    {
        fs::copy(kBuildDir + "/shaders", dir.file("shaders"), fs::copy_options::recursive);
        for (const auto& entry : fs::recursive_directory_iterator(kBuildDir + "/resources")) {
            const fs::path target = fs::path(dir.file("resources")) / fs::relative(entry.path(), kBuildDir + "/resources");
            if (entry.is_directory())
                fs::create_directories(target);
            else
                fs::create_symlink(entry.path(), target);
        }
    }
    std::string path() const { return dir.path(); }
    void remove(const std::string& relative) { fs::remove(dir.file(relative)); }
    void spoil(const std::string& relative, const std::string& bytes)
    {
        fs::remove(dir.file(relative));
        std::ofstream(dir.file(relative), std::ios::binary) << bytes;
    }

private:
    TempDir dir;
};

struct Fault {
    const char* what;
    const char* file;     // below the run folder
    bool missing;         // else its bytes become `bytes`
    std::string bytes;
    const char* message;  // in standard output or error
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
        {"a spline file", "resources/splines/Spline_Camera_Intro.spl", true, "",
         "Spline file resources/splines/Spline_Camera_Intro.spl could not be read."},
    };
    for (const Fault& f : faults) {
        SCOPED_TRACE(f.what);
        RunFolder run;
        ASSERT_TRUE(fs::exists(run.path() + "/" + f.file)) << f.file << " is not where the film looks for it";
        if (f.missing)
            run.remove(f.file);
        else
            run.spoil(f.file, f.bytes);
        Process p(kProgram, {}, run.path());
        ASSERT_TRUE(p.waitForOutput("Initialisation finished in ", 90.0)) << p.stdoutText() << p.stderrText();
        std::this_thread::sleep_for(std::chrono::seconds(1));  // a few frames with the fault
        pressEscapeIn(p.pid());
        EXPECT_EQ(p.wait(30.0), 0) << p.stderrText();
        const std::string all = p.stdoutText() + p.stderrText();
        EXPECT_NE(all.find(f.message), std::string::npos) << all;
    }
}
