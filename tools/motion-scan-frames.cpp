// Measures a folder of lossless frames (quillmere-record --png-frames) pair by pair and names
// the frames that stand out in motion: a jump far above the change around it, a pop of many
// pixels at once, pixels that change for one frame only, frames that repeat the one before
// while the film moves on, and stalls (a change far below the change around it). Writes a line per frame (CSV), the standouts, and a contact strip of
// five frames around each.
// usage: motion-scan-frames FRAMES_DIR OUT_DIR
#include "base/ImageWriter.h"
#include "gl/PngDecoder.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <deque>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

// A change of more than this many levels in a channel is a pixel that visibly changed.
constexpr int kVisible = 32;
// Back where it was: within this many levels.
constexpr int kReturned = 8;
// Frames on each side whose median change a frame is compared with.
constexpr int kWindow = 24;

struct Frame {
    long number = 0;
    PngImage image;
};

struct Pair {
    long frame = 0;         // the later frame of the pair
    double mean = 0.0;      // mean absolute change per channel, levels
    double visible = 0.0;   // share of pixels with a visible change
    double oneFrame = 0.0;  // share of pixels that change visibly and are back in the next frame
    bool repeats = false;   // equal to the frame before
};

int channelChange(const PngImage& a, const PngImage& b, size_t texel, int channels)
{
    int most = 0;
    for (int c = 0; c < 3; ++c)
        most = std::max(most, std::abs(int(a.pixels[texel * channels + c]) - int(b.pixels[texel * channels + c])));
    return most;
}

Pair measure(const Frame& before, const Frame& now, const Frame* after)
{
    Pair p;
    p.frame = now.number;
    const PngImage& a = before.image;
    const PngImage& b = now.image;
    const size_t texels = size_t(b.width) * b.height;
    const int channels = b.channels;
    double sum = 0.0;
    size_t visible = 0, oneFrame = 0;
    for (size_t t = 0; t < texels; ++t) {
        for (int c = 0; c < 3; ++c)
            sum += std::abs(int(a.pixels[t * channels + c]) - int(b.pixels[t * channels + c]));
        if (channelChange(a, b, t, channels) > kVisible) {
            ++visible;
            if (after && channelChange(a, after->image, t, channels) <= kReturned)
                ++oneFrame;
        }
    }
    p.mean = sum / (3.0 * double(texels));
    p.visible = double(visible) / double(texels);
    p.oneFrame = double(oneFrame) / double(texels);
    p.repeats = a.pixels == b.pixels;
    return p;
}

// Top row first, for the strip.
Image toImage(const PngImage& png)
{
    Image image(int(png.width), int(png.height), 3);
    for (uint32_t y = 0; y < png.height; ++y)
        for (uint32_t x = 0; x < png.width; ++x)
            for (int c = 0; c < 3; ++c)
                image.at(int(x), int(png.height - 1 - y))[c] =
                    png.pixels[(size_t(y) * png.width + x) * size_t(png.channels) + size_t(c)];
    return image;
}

bool load(const fs::path& path, Frame& frame)
{
    std::ostringstream quiet;
    return decodePng(path.string(), false, frame.image, quiet);
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 3) {
        std::cerr << "usage: motion-scan-frames FRAMES_DIR OUT_DIR\n";
        return 2;
    }
    const fs::path frames = argv[1], out = argv[2];
    std::vector<std::pair<long, fs::path>> files;
    std::error_code failed;
    for (const auto& entry : fs::directory_iterator(frames, failed)) {
        long k = 0;
        if (std::sscanf(entry.path().filename().c_str(), "frame-%ld.png", &k) == 1 &&
            entry.path().extension() == ".png")
            files.push_back({k, entry.path()});
    }
    std::sort(files.begin(), files.end());
    if (files.size() < 3) {
        std::cerr << "motion-scan-frames: fewer than three frames in " << frames << "\n";
        return 1;
    }
    fs::create_directories(out);

    // Three frames in memory at a time: the pair and the frame after it.
    std::vector<Pair> pairs;
    std::deque<Frame> held;
    for (size_t i = 0; i < files.size(); ++i) {
        Frame f;
        f.number = files[i].first;
        if (!load(files[i].second, f)) {
            std::cerr << "motion-scan-frames: cannot read " << files[i].second << "\n";
            return 1;
        }
        held.push_back(std::move(f));
        if (held.size() == 3) {
            pairs.push_back(measure(held[0], held[1], &held[2]));
            held.pop_front();
        }
    }
    pairs.push_back(measure(held[0], held[1], nullptr));

    std::ofstream csv(out / "pairs.csv");
    csv << "frame,mean_change,visible_share,one_frame_share,repeats\n";
    for (const Pair& p : pairs)
        csv << p.frame << "," << p.mean << "," << p.visible << "," << p.oneFrame << "," << (p.repeats ? 1 : 0) << "\n";

    // Stand-outs: against the median change of the frames around.
    std::ostringstream report;
    std::vector<long> marked;
    for (size_t i = 0; i < pairs.size(); ++i) {
        std::vector<double> around;
        for (size_t j = i > size_t(kWindow) ? i - kWindow : 0; j < std::min(pairs.size(), i + kWindow + 1); ++j)
            if (j != i)
                around.push_back(pairs[j].mean);
        std::nth_element(around.begin(), around.begin() + long(around.size() / 2), around.end());
        const double median = around[around.size() / 2];
        const Pair& p = pairs[i];
        std::vector<std::string> why;
        if (p.mean > 2.0 && p.mean > 4.0 * median)
            why.push_back("jump");
        if (p.visible > 0.25)
            why.push_back("pop");
        if (p.oneFrame > 0.005)
            why.push_back("one-frame pixels");
        const bool movingAround = median > 0.5;
        if (p.repeats && movingAround)
            why.push_back("repeats the frame before");
        else if (movingAround && p.mean < 0.25 * median && i > 0 && p.mean < 0.25 * pairs[i - 1].mean &&
                 pairs[i - 1].mean < 2.0 * median)
            why.push_back("stall");  // the view stops at once (not just after a cut) while the film moves
        if (why.empty())
            continue;
        char line[200];
        std::snprintf(line, sizeof line, "frame %6ld (%.3f s at 24 fps): mean %.2f (around %.2f), visible %.1f %%, one-frame %.2f %% -",
                      p.frame, p.frame / 24.0, p.mean, median, 100.0 * p.visible, 100.0 * p.oneFrame);
        report << line;
        for (const std::string& w : why)
            report << " " << w;
        report << "\n";
        marked.push_back(p.frame);
    }

    // A strip of the five frames around each, the marked one in the middle.
    for (long k : marked) {
        std::vector<Image> strip;
        for (long j = k - 2; j <= k + 2; ++j) {
            const auto found = std::find_if(files.begin(), files.end(), [&](const auto& f) { return f.first == j; });
            Frame f;
            if (found != files.end() && load(found->second, f))
                strip.push_back(toImage(f.image));
        }
        if (strip.empty())
            continue;
        Image sheet(strip[0].width * int(strip.size()), strip[0].height, 3);
        for (size_t s = 0; s < strip.size(); ++s)
            for (int y = 0; y < strip[s].height && y < sheet.height; ++y)
                for (int x = 0; x < strip[s].width; ++x)
                    std::copy_n(strip[s].at(x, y), 3, sheet.at(int(s) * strip[0].width + x, y));
        char name[40];
        std::snprintf(name, sizeof name, "strip-%06ld.png", k);
        writePng((out / name).string(), sheet);
    }
    std::ofstream(out / "report.txt") << report.str();
    std::cout << report.str();
    std::cout << pairs.size() << " pairs measured, " << marked.size() << " frames stand out; " << (out / "report.txt").string()
              << "\n";
    return 0;
}
