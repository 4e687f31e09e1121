// How long the edit build's seeks take: each moment reached the first time (the film run
// undrawn from the latest snapshot) and again from the snapshots, with the memory they hold.
// Run from the build folder: bench/seek-bench [--size WxH] [--fps N] [--out FILE]
#include "app/CommandLine.h"
#include "app/FrameComposition.h"
#include "app/Startup.h"
#include "bench/BenchStart.h"
#include "app/edit/EditStrip.h"
#include "app/edit/FilmTransport.h"
#include "app/record/ResourceProbe.h"

#include "text/TextRenderer.h"

#include <GLFW/glfw3.h>
#include <epoxy/gl.h>

#include <chrono>
#include <functional>

#include <cstdio>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

int main(int argc, char** argv)
{
    int width = 640, height = 360, fps = 24;
    std::string out;
    for (int i = 1; i + 1 < argc; i += 2) {
        const std::string option = argv[i];
        double number = 0.0;
        if (option == "--size" && parseSize(argv[i + 1], width, height))
            continue;
        if (option == "--fps" && parseNumber(argv[i + 1], number) && number >= 1) {
            fps = static_cast<int>(number);
            continue;
        }
        if (option == "--out") {
            out = argv[i + 1];
            continue;
        }
        std::cerr << "usage: seek-bench [--size WxH] [--fps N] [--out FILE]\n";
        return 2;
    }
    const StartedDemo started = startDemo(benchStartOptions(width, height));
    if (!started.window)
        return started.exitCode;
    FilmTransport transport(*started.composition, fps);

    const std::vector<double> moments = {30.0, 100.0, 150.0, 220.0, 280.0};
    // Also moments that fall between the snapshots inside the largest flock.
    const std::vector<double> between = {203.1, 222.4, 236.7};
    std::ostringstream table;
    char line[160];
    std::snprintf(line, sizeof line, "Seeks at %dx%d, %d frames a second (seconds)\n", width, height, fps);
    table << line;
    table << "moment      first visit   from the snapshots\n";
    std::vector<double> first;
    for (double m : moments)
        first.push_back(transport.seekTo(transport.frameAt(m)));
    std::vector<double> again;
    for (double m : moments)
        again.push_back(transport.seekTo(transport.frameAt(m)));
    for (size_t i = 0; i < moments.size(); ++i) {
        std::snprintf(line, sizeof line, "%7.1f s   %10.3f   %10.3f\n", moments[i], first[i], again[i]);
        table << line;
    }
    for (double m : between) {
        std::snprintf(line, sizeof line, "%7.1f s   %10s   %10.3f\n", m, "-", transport.seekTo(transport.frameAt(m)));
        table << line;
    }
    // Frames drawn in turn from 100 s: as the edit build plays them (the strip over each) and as
    // the recorder takes them (each read back from the window).
    GLFWwindow* window = started.window;
    const auto drawnRate = [&](const std::function<void()> after) {
        constexpr int kFrames = 48;
        transport.seekTo(transport.frameAt(100.0));
        const auto begin = std::chrono::steady_clock::now();
        for (int i = 0; i < kFrames; ++i) {
            transport.stepDrawn();
            after();
            glfwSwapBuffers(window);
        }
        glFinish();
        return kFrames / std::chrono::duration<double>(std::chrono::steady_clock::now() - begin).count();
    };
    const double edited = drawnRate([&] {
        StripState strip;
        strip.seconds = transport.seconds();
        strip.playing = true;
        if (textRenderer)
            drawEditStrip(*textRenderer, width, height, strip);
    });
    std::vector<uint8_t> pixels(static_cast<size_t>(width) * height * 4);
    const double recorded = drawnRate([&] {
        glReadBuffer(GL_BACK);
        glPixelStorei(GL_PACK_ALIGNMENT, 1);
        glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
    });
    std::snprintf(line, sizeof line, "drawn frames from 100 s: %.2f a second with the strip, %.2f read back as the recorder does\n",
                  edited, recorded);
    table << line;
    std::snprintf(line, sizeof line, "snapshots: %zu holding %.1f MiB; resident %.0f MiB\n", transport.snapshotCount(),
                  static_cast<double>(transport.snapshotBytes()) / (1 << 20), residentMiB());
    table << line;
    std::cout << table.str();
    if (!out.empty())
        std::ofstream(out) << table.str();
    glfwTerminate();
    return 0;
}
