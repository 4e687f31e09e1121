// quillmere-bench: the cost of the whole film, episode by episode, at 640x360 and 1280x720 (and
// 640x360 with shadows and ambient occlusion on), with the start-up, the memory and the content
// generator. Each configuration runs in a process of its own, so that its start-up and peak
// memory are its own; this process gathers them into a table, two CSV files and a chart.
// Run it from the build folder, where shaders/ and resources/ are (see bench/README.md).
#include "base/HugePageHeap.h"
#include "bench/BenchReport.h"
#include "bench/FilmRun.h"
#include "bench/ProcessStats.h"

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

namespace {

const char* const kUsage =
    "usage: quillmere-bench [--frames N] [--sizes WxH,...] [--episodes E,...] [--no-effects-run]\n"
    "                       [--no-content] [--out DIR]\n"
    "Plays every episode at a fixed moment and times its frames, pass by pass, and the same\n"
    "frames with the scene objects hidden (the floor). Writes DIR/quillmere-bench.csv,\n"
    "DIR/quillmere-bench-startup.csv and DIR/quillmere-bench.png (default DIR: bench-results).\n"
    "  --frames N        timed frames per episode (default 8), and as many floor frames\n"
    "  --sizes LIST      window sizes (default 640x360,1280x720)\n"
    "  --no-effects-run  skip the run at the first size with shadows and occlusion on\n"
    "  --no-content      do not time the content generator\n"
    "  --episodes LIST   time only these episodes, for example 0,13,16\n";

bool parseSize(const std::string& text, RunConfig& config)
{
    char x = 0;
    std::istringstream in(text);
    // eof() holds only when the second number ran to the end of the text: "640x360" passes,
    // "640x360p" leaves a letter unread and fails. The config's sizes may be overwritten even when
    // the answer is false, so callers stop on failure.
    return (in >> config.width >> x >> config.height) && x == 'x' && in.eof() && config.width >= 16 &&
           config.height >= 16 && config.width <= 7680 && config.height <= 4320;
}

// One configuration in this process: the hidden option the parent passes to its children.
int runChild(const RunConfig& config, const std::string& rawPath)
{
    // The result travels through the raw file; the exit code tells the parent only whether that
    // file can be read.
    RunResult result;
    if (!runFilm(config, result))
        return 1;
    return writeRawResult(rawPath, configName(config), result) ? 0 : 1;
}

// The content generator, timed into a scratch folder that is removed afterwards; -1 on failure.
double timeContentGenerator(const std::string& outDir)
{
    const std::string generator = executableDirectory() + "/../content/quillmere-content";
    const std::string scratch = outDir + "/content-scratch";
    // Removed before the clock starts too, so that a folder left by an interrupted run neither
    // changes the generator's work nor adds its removal to the time.
    std::filesystem::remove_all(scratch);
    const auto begin = std::chrono::steady_clock::now();
    const int status = runProgram(generator, {scratch}, outDir + "/content.log");
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - begin).count();
    std::filesystem::remove_all(scratch);
    // The negative value is what the table and the CSV writer take as "not measured".
    return status == 0 ? seconds : -1.0;
}

} // namespace

// Plays two roles. Without --child it is the parent: it starts itself once per configuration,
// reads back the raw files and writes the reports. With --child it times one configuration and
// exits. Both roles go through the same option loop.
int main(int argc, char** argv)
{
    // As the program and the recorder start, so that the start-up timed is theirs.
    restartWithHugePageHeap(argv);
    RunConfig base;
    std::vector<RunConfig> configs;
    std::string outDir = "bench-results";
    std::string sizes = "640x360,1280x720";
    bool effectsRun = true, content = true;
    std::string childRaw;
    std::string episodeList;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        // A value option that stands last on the command line matches no branch and ends in the
        // "unknown or incomplete" message, so argv is not read past its end.
        const bool hasValue = i + 1 < argc;
        if (arg == "--frames" && hasValue) {
            // std::atoi gives 0 for text that is not a number, and the range check below refuses
            // it.
            base.frames = std::atoi(argv[++i]);
            if (base.frames < 1 || base.frames > 1000) {
                std::cerr << "--frames wants a number from 1 to 1000\n";
                return 2;
            }
        } else if (arg == "--episodes" && hasValue) {
            episodeList = argv[++i];
            std::istringstream list(episodeList);
            std::string item;
            while (std::getline(list, item, ',')) {
                char* end = nullptr;
                const long e = std::strtol(item.c_str(), &end, 10);
                // strtol leaves end at the first character it did not use, so "13a" is refused
                // because *end is 'a'. An empty item, as in "0,,13", is refused as well.
                if (item.empty() || *end || e < 0 || e > 18) {
                    std::cerr << "--episodes wants episode numbers from 0 to 18, for example 0,13,16\n";
                    return 2;
                }
                // The numbers serve a child's own run; the parent keeps the text in episodeList to
                // hand it on unchanged.
                base.episodes.push_back(static_cast<int>(e));
            }
        } else if (arg == "--sizes" && hasValue) {
            sizes = argv[++i];
        } else if (arg == "--out" && hasValue) {
            outDir = argv[++i];
        } else if (arg == "--no-effects-run") {
            effectsRun = false;
        } else if (arg == "--no-content") {
            content = false;
        } else if (arg == "--child" && i + 3 < argc) {
            // --child WxH effects(0|1) RAWFILE
            if (!parseSize(argv[i + 1], base))
                return 2;
            // These values go into the same base that --frames and --episodes fill, so a child
            // ends up with one complete configuration.
            base.allEffects = std::string(argv[i + 2]) == "1";
            childRaw = argv[i + 3];
            i += 3;
        } else if (arg == "--help" || arg == "-h") {
            std::cout << kUsage;
            return 0;
        } else {
            std::cerr << "quillmere-bench: unknown or incomplete option " << arg << "\n" << kUsage;
            return 2;
        }
    }
    // A raw file name is what marks a child. It leaves here, before the size list is read and
    // before it could start children of its own.
    if (!childRaw.empty())
        return runChild(base, childRaw);

    std::istringstream sizeList(sizes);
    std::string size;
    while (std::getline(sizeList, size, ',')) {
        // Each size starts as a copy of base, so that all configurations share the frame count and
        // the episodes.
        RunConfig c = base;
        if (!parseSize(size, c)) {
            std::cerr << "quillmere-bench: --sizes wants WxH,WxH,... (" << size << ")\n";
            return 2;
        }
        configs.push_back(c);
    }
    // Reached with an empty --sizes value; the front() below needs at least one configuration.
    if (configs.empty()) {
        std::cerr << "quillmere-bench: no sizes\n";
        return 2;
    }
    if (effectsRun) {
        // Repeats the first size with the effects on. With the defaults this makes three runs:
        // 640x360, 1280x720, then 640x360 with effects.
        RunConfig fx = configs.front();
        fx.allEffects = true;
        configs.push_back(fx);
    }
    // Must exist before the first child starts, since the child writes its raw file there.
    std::filesystem::create_directories(outDir);

    const std::string self = executableDirectory() + "/quillmere-bench";
    std::vector<ConfigResult> results;
    for (const RunConfig& c : configs) {
        const std::string name = configName(c);
        const std::string raw = outDir + "/raw-" + name + ".csv";
        std::cerr << "quillmere-bench: " << name << ", " << c.frames << " frames per episode" << std::endl;
        std::ostringstream dimensions;
        dimensions << c.width << "x" << c.height;
        // A default first run gets --frames 8 --child 640x360 0 and the raw file's path. --child
        // takes exactly three values, in the order the option loop reads them.
        std::vector<std::string> args = {"--frames", std::to_string(c.frames)};
        if (!episodeList.empty())
            args.insert(args.end(), {"--episodes", episodeList});
        args.insert(args.end(), {"--child", dimensions.str(), c.allEffects ? "1" : "0", raw});
        const int status = runProgram(self, args);
        ConfigResult result;
        // The status is tested first, so a raw file left by an earlier benchmark is not taken for
        // the result of a failed run. One failed configuration ends the whole benchmark before a
        // report is written.
        if (status != 0 || !readRawResult(raw, result)) {
            std::cerr << "quillmere-bench: the " << name << " run failed (status " << status << ")" << std::endl;
            return 1;
        }
        results.push_back(std::move(result));
    }
    // Stays negative with --no-content or when the generator fails; the reports then leave its
    // line out. A failure here does not stop the benchmark.
    double contentSeconds = -1.0;
    if (content) {
        std::cerr << "quillmere-bench: the content generator" << std::endl;
        contentSeconds = timeContentGenerator(outDir);
        if (contentSeconds < 0.0)
            std::cerr << "quillmere-bench: the content generator failed; see " << outDir << "/content.log" << std::endl;
    }

    // Built once, so that the console and the text file show the same table.
    const std::string table = resultTable(results, contentSeconds);
    std::cout << table;
    std::ofstream(outDir + "/quillmere-bench.txt") << table;
    if (!writeResultCsv(outDir, results, contentSeconds) || !writeChartScript(outDir, results)) {
        std::cerr << "quillmere-bench: cannot write into " << outDir << std::endl;
        return 1;
    }
    // gnuplot runs in the results folder, where its script names its files.
    const std::filesystem::path here = std::filesystem::current_path();
    std::filesystem::current_path(outDir);
    const int plotted = runProgram("/usr/bin/gnuplot", {"quillmere-bench.gp"});
    // Goes back to the starting folder, so that a relative path again means what it did before.
    std::filesystem::current_path(here);
    if (plotted != 0)
        std::cerr << "quillmere-bench: gnuplot failed; the chart is missing (the table and CSV are written)" << std::endl;
    std::cout << "\nWrote " << outDir << "/quillmere-bench.csv, quillmere-bench-startup.csv"
              << (plotted == 0 ? ", quillmere-bench.png" : "") << std::endl;
    // A missing chart alone also gives 1, though the table and CSV files are there. Bad options
    // give 2, so a calling script can tell the two apart.
    return plotted == 0 ? 0 : 1;
}
