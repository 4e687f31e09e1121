// The edit build as a maker uses it: started at a moment, paused, looked at, and its shader and
// spline files changed on disk while it runs, in a run folder of its own.
#include "app/edit/EditStrip.h"
#include "base/ImageWriter.h"
#include "tests/support/Files.h"
#include "tests/support/Process.h"
#include "tests/support/Readback.h"
#include "tests/support/RunFolder.h"
#include "tests/support/Screenshot.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <png.h>
#include <sstream>
#include <thread>

namespace {

const std::string kBuildDir = QUILLMERE_BINARY_DIR;
constexpr int kWidth = 320;
constexpr int kHeight = 180;
// Rows above the strip: the film's frame as the recorder writes it.
constexpr int kFilmRows = kHeight - kEditStripHeight;

// A PNG as RGB, top row first.
Image readPng(const std::string& path)
{
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    Image out;
    if (!png_image_begin_read_from_file(&image, path.c_str()))
        return out;
    image.format = PNG_FORMAT_RGB;
    out = Image(int(image.width), int(image.height), 3);
    if (!png_image_finish_read(&image, nullptr, out.pixels.data(), 0, nullptr))
        return Image();
    return out;
}

// Whether the two pictures agree, pixel for pixel, in their first `rows` rows.
bool sameRows(const Image& a, const Image& b, int rows)
{
    if (a.width != b.width || a.height < rows || b.height < rows)
        return false;
    const size_t bytes = size_t(a.width) * 3 * size_t(rows);
    return std::equal(a.pixels.begin(), a.pixels.begin() + long(bytes), b.pixels.begin());
}

// Looks at the window until the test passes or the time is up; the last picture either way.
Image waitForPicture(const std::string& window, const std::function<bool(const Image&)>& test, double seconds)
{
    const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    Image image = grabWindow(window);
    while (!test(image) && std::chrono::steady_clock::now() < end) {
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
        image = grabWindow(window);
    }
    return image;
}

std::string withLine(std::string text, const std::string& line)
{
    const size_t end = text.rfind('}');
    return text.insert(end, line + "\n");
}

} // namespace

TEST(EditBuild, AMomentShowsTheRecordersFrameAndChangedFilesReloadWhilePaused)
{
    RunFolder run;
    // The recorder's lossless frame at 100 s, from the same run folder.
    {
        Process record(kBuildDir + "/quillmere-record",
                       {"--size", "320x180", "--from", "100", "--to", "100.04", "--png-frames", run.file("frames")},
                       run.path());
        ASSERT_EQ(record.wait(240.0), 0) << record.stderrText();
    }
    const Image recorded = readPng(run.file("frames/frame-002400.png"));
    ASSERT_EQ(recorded.width, kWidth);

    const std::string shader = run.file("shaders/AddShader.frag");
    const std::string original = readBytes(shader);
    const std::string spline = "resources/splines/Spline_Camera_BirdsGotFire.spl";
    const std::string splineText = readBytes(run.file(spline));
    run.spoil(spline, splineText);  // a file of its own, to edit

    Process edit(kBuildDir + "/quillmere-edit",
                 {"--size", "320x180", "--from", "100", "--paused", "--shaders", run.file("shaders")}, run.path());
    ASSERT_TRUE(edit.waitForOutput("Seek to 100.000 s: ", 240.0)) << edit.stdoutText() << edit.stderrText();
    const std::string window = windowOfProcess(edit.pid());
    ASSERT_FALSE(window.empty());
    const Image first = waitForPicture(window, [&](const Image& i) { return sameRows(i, recorded, kFilmRows); }, 10.0);
    saveTestImage("edit-build-at-100", first);
    EXPECT_TRUE(sameRows(first, recorded, kFilmRows)) << "the frame above the strip is the recorder's";

    // An edit: the glow's program draws magenta, and the frame shown changes while paused.
    std::ofstream(shader, std::ios::trunc) << withLine(original, "    color = vec4(1.0, 0.0, 1.0, 1.0);");
    ASSERT_TRUE(edit.waitForOutput("Reloaded AddShader from AddShader.frag", 20.0)) << edit.stdoutText();
    const auto magenta = [](const Image& i) {
        const uint8_t* p = i.at(kWidth / 2, kFilmRows / 2);
        return i.width == kWidth && p[0] > 200 && p[1] < 40 && p[2] > 200;
    };
    EXPECT_TRUE(magenta(waitForPicture(window, magenta, 10.0)));

    // Broken: the log is shown and printed with the file's name, and the last good program stays.
    std::ofstream(shader, std::ios::trunc) << "#version 420 core\nthis is not GLSL\n";
    ASSERT_TRUE(edit.waitForOutput("AddShader.frag: ", 20.0)) << edit.stdoutText();
    std::this_thread::sleep_for(std::chrono::milliseconds(700));
    EXPECT_TRUE(magenta(grabWindow(window)));

    // Reverted: the frame as it was.
    std::ofstream(shader, std::ios::trunc) << original;
    const Image reverted = waitForPicture(window, [&](const Image& i) { return sameRows(i, first, kFilmRows); }, 20.0);
    EXPECT_TRUE(sameRows(reverted, first, kFilmRows));

    // A vertex stage whose attribute would move is refused.
    const std::string vertex = run.file("shaders/ObjectShader.vert");
    std::string moved = readBytes(vertex);
    moved.replace(moved.find("layout(location = 0) in vec3 position"), 37, "layout(location = 3) in vec3 position");
    std::ofstream(vertex, std::ios::trunc) << moved;
    EXPECT_TRUE(edit.waitForOutput("ObjectShader kept as it was", 20.0)) << edit.stdoutText();

    // The camera's spline of the shot, raised: read again, and the shot changes.
    std::istringstream records(splineText);
    std::ostringstream raised;
    for (float v[10]; records >> v[0] >> v[1] >> v[2] >> v[3] >> v[4] >> v[5] >> v[6] >> v[7] >> v[8] >> v[9];) {
        v[1] += 15.0f;
        for (float x : v)
            raised << x << " ";
        raised << "\n";
    }
    std::ofstream(run.file(spline), std::ios::trunc) << raised.str();
    ASSERT_TRUE(edit.waitForOutput("Reloaded spline Spline_Camera_BirdsGotFire", 20.0)) << edit.stdoutText();
    const Image higher = waitForPicture(window, [&](const Image& i) { return !sameRows(i, first, kFilmRows); }, 10.0);
    saveTestImage("edit-build-camera-raised", higher);
    EXPECT_FALSE(sameRows(higher, first, kFilmRows));

    pressEscapeIn(edit.pid());
    EXPECT_EQ(edit.wait(30.0), 0);
    EXPECT_EQ(edit.stderrText().find("GL: "), std::string::npos) << edit.stderrText();
}
