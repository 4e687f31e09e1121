/*
 * Draws two pictures of a stereo buffer on a canvas and saves them as PNG. Both plots keep the
 * same margins and share the helpers for lines, section markers and the time axis, which map
 * seconds linearly to x. The loudness plot joins measured levels with line segments, while the
 * spectrogram colours its pixels one by one from a column of levels. Curves and labels are drawn
 * after the background they lie on, so the order of the calls decides what stays visible.
 */
#include "content/music/Plots.h"

#include "content/fonts/PixelFont.h"
#include "content/music/Analysis.h"
#include "content/music/Mixer.h"
#include "content/shared/Canvas.h"

#include <glm/geometric.hpp>

#include <algorithm>
#include <cmath>

namespace music {
namespace {

// Margins in pixels around the plot area; they hold the axis labels, the marker names and the
// caption.
constexpr int Left = 50, Right = 20, Top = 30, Bottom = 40;

void segment(Canvas& canvas, glm::vec2 a, glm::vec2 b, glm::vec3 colour, float width)
{
    // The box round both ends, grown by the width plus 2 pixels, leaves room for the half width on
    // either side.
    const PixelRect area{int(std::min(a.x, b.x) - width - 2), int(std::min(a.y, b.y) - width - 2),
                         int(std::max(a.x, b.x) + width + 2), int(std::max(a.y, b.y) + width + 2)};
    canvas.fill(
        [&](glm::vec2 p) {
            const glm::vec2 ab = b - a;
            // Projects p onto the line and clamps to its ends. With a = (0, 0), b = (10, 0) and p
            // = (4, 3), t is 40 / 100 = 0.4 and the distance 3, less half the width. The 1e-6
            // avoids dividing by zero when both ends coincide, which gives a dot.
            const float t = glm::clamp(glm::dot(p - a, ab) / std::max(glm::dot(ab, ab), 1e-6f), 0.0f, 1.0f);
            return glm::length(p - (a + t * ab)) - 0.5f * width;
        },
        colour, 1.0f, area);
}

void markerLines(Canvas& canvas, const Markers& markers, double seconds, int plotWidth, int plotHeight)
{
    for (const auto& [time, label] : markers) {
        // A marker at 60 s of 240 s on a 1530 pixel wide plot lands at 50 + 0.25 * 1530 = 432.5.
        const float x = float(Left) + float(time / seconds) * float(plotWidth);
        segment(canvas, {x, float(Top)}, {x, float(Top + plotHeight)}, glm::vec3(0.6f, 0.6f, 0.6f), 1.0f);
        PixelFont::draw(canvas, label, {x + 3.0f, float(Top - 12)}, 1, glm::vec3(0.9f));
    }
    for (int s = 0; s <= int(seconds); s += 30) {
        const float x = float(Left) + float(double(s) / seconds) * float(plotWidth);
        PixelFont::draw(canvas, std::to_string(s), {x - 6.0f, float(Top + plotHeight + 8)}, 2, glm::vec3(0.8f));
    }
}

// Black through violet, red and orange to pale yellow, evenly spaced in level.
glm::vec3 heat(float v)
{
    static const glm::vec3 stops[] = {{0.0f, 0.0f, 0.0f},   {0.25f, 0.05f, 0.45f}, {0.75f, 0.1f, 0.35f},
                                      {0.98f, 0.5f, 0.05f}, {1.0f, 1.0f, 0.75f}};
    const float x = v * 4.0f;
    // Five stops make four intervals: v = 0.6 gives x = 2.4, so 40% of the way from stop 2 to stop
    // 3. The min keeps v = 1 in the last interval, where i + 1 is still a valid stop. Callers must
    // pass v within 0..1.
    const int i = std::min(3, int(x));
    return glm::mix(stops[i], stops[i + 1], x - float(i));
}

} // namespace

bool writeLoudnessPlot(const std::string& path, const StereoBuffer& pcm, const Markers& markers)
{
    constexpr int W = 1600, H = 520;
    constexpr double Window = 0.5;
    Canvas canvas(W, H, glm::vec4(0.08f, 0.08f, 0.1f, 1.0f));
    const int pw = W - Left - Right, ph = H - Top - Bottom;
    // At least one second, so that an empty buffer doesn't divide by zero in the x mapping.
    const double seconds = std::max(pcm.seconds(), 1.0);
    // 0 dB is the top edge and -60 dB the bottom: -15 dB lies a quarter down, at 30 + 0.25 * 450 =
    // 142.5. Levels outside the range stick to the edges.
    auto y = [&](float db) { return float(Top) + std::clamp(-db / 60.0f, 0.0f, 1.0f) * float(ph); };
    for (int db = 0; db >= -60; db -= 10) {
        segment(canvas, {float(Left), y(float(db))}, {float(Left + pw), y(float(db))}, glm::vec3(0.25f), 1.0f);
        PixelFont::draw(canvas, std::to_string(db), {4.0f, y(float(db)) - 6.0f}, 2, glm::vec3(0.8f));
    }
    for (int x = 0; x < pw; x += 12)
        segment(canvas, {float(Left + x), y(CeilingDb)}, {float(Left + x + 6), y(CeilingDb)}, glm::vec3(0.8f, 0.2f, 0.2f), 1.0f);
    markerLines(canvas, markers, seconds, pw, ph);
    PixelFont::draw(canvas, "RMS (BLUE) AND PEAK (ORANGE) PER HALF SECOND, DBFS. MUSIC SECONDS: DEMO TIME - 12",
                    {float(Left), float(H - 12)}, 1, glm::vec3(0.7f));

    const std::vector<float> rms = rmsCurveDb(pcm, Window);
    std::vector<float> peaks;
    for (double t = 0.0; t < pcm.seconds(); t += Window)
        peaks.push_back(peakDb(pcm, t, t + Window));
    // The half puts each point in the middle of its window, so the first one sits at 0.25 s.
    auto x = [&](size_t i) { return float(Left) + float((double(i) + 0.5) * Window / seconds) * float(pw); };
    for (size_t i = 1; i < peaks.size(); ++i)
        segment(canvas, {x(i - 1), y(peaks[i - 1])}, {x(i), y(peaks[i])}, glm::vec3(1.0f, 0.6f, 0.2f), 1.5f);
    // Drawn after the peaks, so the RMS line stays on top where they meet.
    for (size_t i = 1; i < rms.size(); ++i)
        segment(canvas, {x(i - 1), y(rms[i - 1])}, {x(i), y(rms[i])}, glm::vec3(0.4f, 0.7f, 1.0f), 2.5f);
    return writePng(path, canvas.toImage(3));
}

bool writeSpectrogramPlot(const std::string& path, const StereoBuffer& pcm, const Markers& markers, double hop)
{
    constexpr int FftSize = 4096;
    const auto columns = spectrogram(pcm, hop, FftSize);
    // One pixel per column; the minimum of 1 keeps a plot area even without columns.
    const int pw = std::max(1, int(columns.size())), ph = 420;
    const int W = pw + Left + Right, H = ph + Top + Bottom;
    Canvas canvas(W, H, glm::vec4(0.0f, 0.0f, 0.0f, 1.0f));
    const float lo = std::log(30.0f), hi = std::log(20000.0f);
    for (int px = 0; px < int(columns.size()); ++px)
        for (int py = 0; py < ph; ++py) {
            // Rows run from high to low frequency in equal ratios. Halfway down is the geometric
            // mean of 30 and 20000, about 775 Hz, which at 44.1 kHz is bin 71.9, cut to 71.
            const float hz = std::exp(lo + (hi - lo) * (1.0f - (float(py) + 0.5f) / float(ph)));
            const float bin = hz * float(FftSize) / SampleRateF;
            const size_t k = std::min(columns[size_t(px)].size() - 1, size_t(bin));
            // Maps -120 dB to 0 and -20 dB to 1, so -70 dB gives 0.5; the clamp also meets what
            // heat() requires.
            const float v = std::clamp((columns[size_t(px)][k] + 120.0f) / 100.0f, 0.0f, 1.0f);
            const glm::vec3 c = heat(v);
            canvas.at(Left + px, Top + py) = glm::vec4(c, 1.0f);
        }
    for (int hz : {50, 100, 200, 500, 1000, 2000, 5000, 10000}) {
        // The inverse of the row formula above; change both together or the labels drift from the
        // picture.
        const float py = float(Top) + (1.0f - (std::log(float(hz)) - lo) / (hi - lo)) * float(ph);
        segment(canvas, {float(Left - 6), py}, {float(Left), py}, glm::vec3(0.8f), 1.0f);
        PixelFont::draw(canvas, hz >= 1000 ? std::to_string(hz / 1000) + "K" : std::to_string(hz), {2.0f, py - 4.0f}, 1,
                        glm::vec3(0.8f));
    }
    // The length comes from the columns, not the buffer, so a marker at time t falls on column t /
    // hop.
    markerLines(canvas, markers, double(columns.size()) * hop, pw, ph);
    PixelFont::draw(canvas, "MID SIGNAL, 30 HZ TO 20 KHZ, -120 TO -20 DB. MUSIC SECONDS: DEMO TIME - 12",
                    {float(Left), float(H - 12)}, 1, glm::vec3(0.7f));
    return writePng(path, canvas.toImage(3));
}

} // namespace music
