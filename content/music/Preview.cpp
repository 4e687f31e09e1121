// quillmere-music-preview OUTPUT_DIR: renders the soundtrack as the content tool does and
// writes what is needed to judge it without listening: Soundtrack.wav and .mp3, a loudness
// plot and a spectrogram, and a table of levels per section on standard output.
#include "content/music/Analysis.h"
#include "content/music/Composition.h"
#include "content/music/Mp3Reader.h"
#include "content/music/Mp3Writer.h"
#include "content/music/Plots.h"
#include "content/music/Renderer.h"
#include "content/music/Sections.h"
#include "content/music/WavWriter.h"
#include "content/music/Dsp.h"

#include <chrono>
#include <cstdio>
#include <iostream>
#include <string>
#include <utility>

using namespace music;

namespace {

// The steady clock doesn't jump when the system time is adjusted, so the difference can't be
// negative.
double secondsSince(std::chrono::steady_clock::time_point start)
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

} // namespace

// Exits with 2 on a wrong argument count, and with 1 when the MP3 can't be written or doesn't
// decode. The MP3 is written first: writeMp3() creates the output folder if needed, and the file
// is read back near the end.
int main(int argc, char** argv)
{
    if (argc != 2) {
        std::cerr << "usage: quillmere-music-preview OUTPUT_DIR" << std::endl;
        return 2;
    }
    const std::string dir = argv[1];
    namespace S = sections;

    auto clock = std::chrono::steady_clock::now();
    const Score score = composeSoundtrack();
    const double composeTime = secondsSince(clock);
    // Restarted before each stage, so that a time covers that stage alone.
    clock = std::chrono::steady_clock::now();
    const StereoBuffer pcm = renderScore(score);
    const double renderTime = secondsSince(clock);
    clock = std::chrono::steady_clock::now();
    if (!writeMp3(dir + "/Soundtrack.mp3", pcm))
        return 1;
    // Includes writing the file, as writeMp3() encodes and saves in one call.
    const double encodeTime = secondsSince(clock);
    std::printf("%zu notes; compose %.2f s, render %.2f s, encode %.2f s for %.1f s of music\n", score.notes.size(),
                composeTime, renderTime, encodeTime, pcm.seconds());

    writeWav(dir + "/Soundtrack.wav", pcm);
    // Times are in music seconds, as the plots expect, and need no demo offset.
    const Markers markers = {{S::BeatEntry, "BEAT"},     {S::Theme, "THEME"},   {S::Climax, "CLIMAX"},
                             {S::Breakdown, "LAKE"},     {S::Rise, "RISE"},     {S::Slowing, "SLOW"},
                             {S::Frozen, "STILL"},       {S::Matrix, "MATRIX"}, {S::Breakup, "BREAK"},
                             {S::Reloaded, "RELOADED"},  {S::Fade, "FADE"}};
    writeLoudnessPlot(dir + "/loudness.png", pcm, markers);
    writeSpectrogramPlot(dir + "/spectrogram.png", pcm, markers);
    // Close-ups where the motif is heard: over the titles, and in the return.
    for (const auto& [name, from] : {std::pair<const char*, double>{"intro", 0.0}, {"reloaded", S::Reloaded}}) {
        StereoBuffer part;
        // Starting at 0, this takes frames 0 to 30 * 44100 = 1323000. The end is limited to what
        // was rendered, so an excerpt can be shorter than 30 s.
        const size_t a = size_t(from * SampleRate), b = std::min(pcm.left.size(), size_t((from + 30.0) * SampleRate));
        part.left.assign(pcm.left.begin() + long(a), pcm.left.begin() + long(b));
        part.right.assign(pcm.right.begin() + long(a), pcm.right.begin() + long(b));
        // A hop of 0.025 s gives eight times as many columns per second as the default 0.2. The
        // excerpt's time axis starts again at 0, so the markers, counted from the start of the
        // music, are left out.
        writeSpectrogramPlot(dir + "/spectrogram-" + name + ".png", part, {}, 0.025);
    }

    // Each row starts where the one before ends, so the table has no gaps or overlaps; the fade
    // row stops 20 s early because the last row measures those seconds by themselves.
    const struct {
        const char* name;
        double from, to;
    } parts[] = {{"intro", S::Intro, S::BeatEntry},     {"beat", S::BeatEntry, S::Theme},
                 {"theme", S::Theme, S::Climax},        {"climax", S::Climax, S::Breakdown},
                 {"breakdown", S::Breakdown, S::Rise},  {"rise", S::Rise, S::Slowing},
                 {"slowing", S::Slowing, S::Frozen},    {"frozen", S::Frozen, S::Matrix},
                 {"matrix", S::Matrix, S::Breakup},     {"breakup", S::Breakup, S::Reloaded},
                 {"reloaded", S::Reloaded, S::Fade},    {"fade", S::Fade, S::End - 20.0},
                 {"last 20 s", S::End - 20.0, S::End}};
    std::printf("%-10s %8s %8s %8s %8s %8s %8s %9s\n", "section", "demo s", "rms dB", "peak dB", "<150Hz", ">6kHz",
                "side/mid", "silence s");
    // Levels are measured in music time, while the printed range is shifted to demo time. The
    // range takes 3 + 1 + 4 characters to fill the 8 of its heading.
    for (const auto& p : parts)
        std::printf("%-10s %3.0f-%-4.0f %8.1f %8.1f %8.1f %8.1f %8.1f %9.2f\n", p.name, p.from + S::DemoOffset,
                    p.to + S::DemoOffset, rmsDb(pcm, p.from, p.to), peakDb(pcm, p.from, p.to),
                    lowBandDb(pcm, p.from, p.to, 150.0f), highBandDb(pcm, p.from, p.to, 6000.0f),
                    sideToMidDb(pcm, p.from, p.to), longestSilence(pcm, p.from, p.to, -60.0f));
    // The DC offset is given for left and right separately, as one channel's offset could
    // otherwise cancel the other's.
    std::printf("whole: peak %.2f dBFS, rms %.1f dB, dc %.2e / %.2e\n", peakDb(pcm), rmsDb(pcm), dcOffset(pcm.left),
                dcOffset(pcm.right));

    // Decodes the file just written, so the peak shows what encoding did to the level; compare it
    // with the peak of the whole render above.
    const DecodedMp3 decoded = readMp3(dir + "/Soundtrack.mp3");
    // Printed on failure too; a file that could not be opened shows 0 Hz and 0 channels.
    std::printf("mp3: %s, %ld Hz, %d channels, %.2f s, decoded peak %.2f dBFS\n", decoded.ok ? "decodes" : "FAILS",
                decoded.rate, decoded.channels, decoded.pcm.seconds(), peakDb(decoded.pcm));

    std::printf("loudness per second (demo time: dB):\n");
    const std::vector<float> curve = rmsCurveDb(pcm, 1.0);
    // One value per second, ten to a line, labelled in demo time: i = 0 prints as 12, and i = 9
    // prints as 21 and ends the first line.
    for (size_t i = 0; i < curve.size(); ++i)
        std::printf("%3zu:%5.1f%s", i + 12, curve[i], i % 10 == 9 ? "\n" : "  ");
    std::printf("\n");
    return decoded.ok ? 0 : 1;
}
