/*
 * Carries benchmark results from one process to another and turns them into reports.
 * writeRawResult() stores a run as comma-separated records that readRawResult() parses back
 * strictly; the table, the CSV files and the gnuplot script are then computed from the parsed
 * results. All reports share the same helpers for medians, fragments per pixel and units of the
 * trivial pass, so their figures agree up to rounding. Passes are identified by their index
 * throughout, and a measurement that was not taken shows as 0.
 */
#include "bench/BenchReport.h"

#include "app/PassTimer.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <sstream>

namespace {

// The pattern must consume exactly one double, so integers are converted by the caller. Text
// beyond 63 characters is cut off.
std::string format(const char* pattern, double value)
{
    char text[64];
    std::snprintf(text, sizeof text, pattern, value);
    return text;
}

// Text wider than the column is returned whole. The comparison comes before the subtraction
// because size_t would wrap round below zero.
std::string rightAligned(const std::string& text, size_t width)
{
    return std::string(width > text.size() ? width - text.size() : 0, ' ') + text;
}

// The median of each pass over an episode's frames.
std::vector<double> passMedians(const EpisodeTimes& e)
{
    // Always returns kFramePassCount values, 0 for a pass without samples, so callers may index it
    // by pass. Each median is taken on its own and they need not add up to the frame's: passes of
    // (1, 5), (2, 1) and (3, 2) ms have medians 2 and 2, while the frame sums 6, 3 and 5 have
    // median 5.
    std::vector<double> medians;
    for (int p = 0; p < kFramePassCount; ++p) {
        std::vector<double> column;
        for (const std::vector<double>& frame : e.passes)
            if (p < static_cast<int>(frame.size()))
                column.push_back(frame[p]);
        medians.push_back(median(column));
    }
    return medians;
}

// Fragment shader invocations of the pass in the last timed frame per pixel of the frame; 0
// when not counted.
double fragmentsPerPixel(const RunResult& run, const EpisodeTimes& e, int pass)
{
    // Multiplied as doubles so that a large frame cannot overflow int. At 1920 by 1080, 4147200
    // invocations give 2.0: on average each pixel was shaded twice.
    const double pixels = double(run.width) * double(run.height);
    if (pass >= static_cast<int>(e.work.size()) || pixels <= 0.0)
        return 0.0;
    return double(e.work[pass][PipelineCounter::FragmentShaderInvocations]) / pixels;
}

// The sum over all passes; those without counts add 0.
double fragmentsPerPixel(const RunResult& run, const EpisodeTimes& e)
{
    double sum = 0.0;
    for (int p = 0; p < kFramePassCount; ++p)
        sum += fragmentsPerPixel(run, e, p);
    return sum;
}

// A time in units of the cheapest full-screen pass at the run's size; 0 when it was not timed.
double inTrivialPasses(const RunResult& run, double ms)
{
    return run.trivialPassMs > 0.0 ? ms / run.trivialPassMs : 0.0;
}

// A chart's data file: a row per episode, its number and then its columns, a column per pass
// followed by those `moreColumns` names.
template <typename Columns>
void writeChartData(const std::string& path, const RunResult& run, const std::string& moreColumns, Columns columns)
{
    // Column 1 is the episode, pass p stands in column p + 2 and the extra columns follow. The
    // callable must return its values in that order, and as many as the header names.
    std::ofstream rows(path);
    // The header as a comment, so that every series counts its rows from the same first one.
    rows << "# episode";
    for (int p = 0; p < kFramePassCount; ++p)
        rows << " " << framePassName(static_cast<FramePass>(p));
    rows << moreColumns << "\n";
    for (const EpisodeTimes& e : run.episodes) {
        rows << e.episode;
        for (double value : columns(run, e))
            rows << " " << value;
        rows << "\n";
    }
}

// The plot of a data file's pass columns as one stacked bar per episode.
std::string plotStackedPasses(const std::string& data)
{
    // Update is written out first because it carries the file name and the tick labels from column
    // 1; the empty name in the later entries makes gnuplot reuse that file. Pass 1 reads column 3,
    // and so on.
    std::string plot = "plot '" + data + "' using 2:xtic(1) title '" + framePassName(FramePass::Update) + "'";
    for (int p = 1; p < kFramePassCount; ++p)
        plot += ", '' using " + std::to_string(p + 2) + " title '" + framePassName(static_cast<FramePass>(p)) + "'";
    return plot;
}

// Inverse of framePassName(); -1 for an unknown name, which can never equal a vector's size in
// readRawResult().
int passIndex(const std::string& name)
{
    for (int p = 0; p < kFramePassCount; ++p)
        if (name == framePassName(static_cast<FramePass>(p)))
            return p;
    return -1;
}

// How many times the floor the median frame costs: 30 ms over a floor of 20 ms is 1.5. Without
// floor samples it is 0, not a division by zero.
double ratio(const EpisodeTimes& e)
{
    const double floor = median(e.floors);
    return floor > 0.0 ? median(e.frames) / floor : 0.0;
}

} // namespace

// The sample is taken by value because it gets sorted; the caller's frame order stays intact. 3,
// 1, 2 gives 2, and 4, 1, 3, 2 gives 2.5, the mean of the middle two.
double median(std::vector<double> values)
{
    if (values.empty())
        return 0.0;
    std::sort(values.begin(), values.end());
    const size_t n = values.size();
    return n % 2 ? values[n / 2] : 0.5 * (values[n / 2 - 1] + values[n / 2]);
}

double percentile90(std::vector<double> values)
{
    if (values.empty())
        return 0.0;
    std::sort(values.begin(), values.end());
    // The rank counts from 1: for 15 values it is ceil(13.5) = 14, so index 13 is returned, always
    // a measured value and never an interpolated one.
    const size_t rank = static_cast<size_t>(std::ceil(0.9 * static_cast<double>(values.size())));
    return values[std::max<size_t>(rank, 1) - 1];
}

// Each line is a record whose first field names its kind. Field order and count must match what
// readRawResult() tests for, and since it splits at every comma, no name may contain one.
bool writeRawResult(const std::string& path, const std::string& name, const RunResult& run)
{
    std::ofstream out(path);
    out << "config," << name << "\n";
    for (const StartupPhase& s : run.startup)
        out << "startup," << s.name << "," << s.ms << "\n";
    out << "memory," << run.peakResidentMiB << "\n";
    out << "size," << run.width << "," << run.height << "\n";
    out << "trivial," << run.trivialPassMs << "\n";
    for (const EpisodeTimes& e : run.episodes) {
        for (size_t i = 0; i < e.frames.size(); ++i) {
            out << "frame," << e.episode << "," << e.moment << "," << e.frames[i];
            // passes runs parallel to frames, so it needs an entry for every frame. The reader
            // accepts the record only with exactly kFramePassCount pass times.
            for (double p : e.passes[i])
                out << "," << p;
            out << "\n";
        }
        for (double f : e.floors)
            out << "floor," << e.episode << "," << e.moment << "," << f << "\n";
        out << "counts," << e.episode << "," << e.moment << "," << e.bladePatches << "," << e.birds << "\n";
        // Written in index order from pass 0, which the reader insists on. An episode without
        // counters leaves no such records.
        for (size_t p = 0; p < e.work.size(); ++p) {
            out << "work," << e.episode << "," << e.moment << "," << framePassName(static_cast<FramePass>(p));
            for (uint64_t v : e.work[p].values)
                out << "," << v;
            out << "\n";
        }
    }
    return static_cast<bool>(out);
}

// Appends to result, so it has to be passed in fresh; after a false return it may be partly
// filled. Any unknown record, wrong field count or unreadable number rejects the whole file.
bool readRawResult(const std::string& path, ConfigResult& result)
{
    std::ifstream in(path);
    if (!in)
        return false;
    std::string line;
    // Finds or opens the episode a record belongs to. Only the last one is compared, so an
    // episode's records must stand together, and its moment comes from the first of them. The
    // reference holds only until the next episode is added.
    const auto episode = [&](int index, double moment) -> EpisodeTimes& {
        if (result.run.episodes.empty() || result.run.episodes.back().episode != index) {
            result.run.episodes.emplace_back();
            result.run.episodes.back().episode = index;
            result.run.episodes.back().moment = moment;
        }
        return result.run.episodes.back();
    };
    while (std::getline(in, line)) {
        std::vector<std::string> f;
        std::istringstream fields(line);
        std::string item;
        // A trailing empty field is not produced, so a config record without a name has one field
        // and is rejected below.
        while (std::getline(fields, item, ','))
            f.push_back(item);
        if (f.empty())
            continue;
        // The std::sto functions throw on text that is not a number or is out of range; the
        // handler below turns that into a false return.
        try {
            if (f[0] == "config" && f.size() == 2) {
                result.name = f[1];
            } else if (f[0] == "startup" && f.size() == 3) {
                result.run.startup.push_back({f[1], std::stod(f[2])});
            } else if (f[0] == "memory" && f.size() == 2) {
                result.run.peakResidentMiB = std::stod(f[1]);
            } else if (f[0] == "frame" && f.size() == 4 + kFramePassCount) {
                EpisodeTimes& e = episode(std::stoi(f[1]), std::stod(f[2]));
                e.frames.push_back(std::stod(f[3]));
                std::vector<double> passes;
                for (int p = 0; p < kFramePassCount; ++p)
                    passes.push_back(std::stod(f[4 + p]));
                e.passes.push_back(passes);
            } else if (f[0] == "floor" && f.size() == 4) {
                episode(std::stoi(f[1]), std::stod(f[2])).floors.push_back(std::stod(f[3]));
            } else if (f[0] == "counts" && f.size() == 5) {
                // Goes through episode() like the other records, so counts may also be the first
                // record of an episode that has no frame times.
                EpisodeTimes& e = episode(std::stoi(f[1]), std::stod(f[2]));
                e.bladePatches = std::stoull(f[3]);
                e.birds = std::stoull(f[4]);
            } else if (f[0] == "size" && f.size() == 3) {
                result.run.width = std::stoi(f[1]);
                result.run.height = std::stoi(f[2]);
            } else if (f[0] == "trivial" && f.size() == 2) {
                result.run.trivialPassMs = std::stod(f[1]);
            } else if (f[0] == "work" && f.size() == 4 + static_cast<size_t>(kPipelineCounterCount)) {
                // The order test below keeps an index in work equal to the pass number: with two
                // entries present, only pass 2 is accepted. fragmentsPerPixel() and the CSV writer
                // index by it, and work can never outgrow kFramePassCount.
                EpisodeTimes& e = episode(std::stoi(f[1]), std::stod(f[2]));
                // The passes in order, each once.
                if (passIndex(f[3]) != static_cast<int>(e.work.size()))
                    return false;
                PipelineCounts counts;
                for (int c = 0; c < kPipelineCounterCount; ++c)
                    counts.values[c] = std::stoull(f[4 + c]);
                e.work.push_back(counts);
            } else {
                return false;
            }
        } catch (const std::exception&) {
            return false;
        }
    }
    // The name is the only record that must be present; a file without frames still reads as a
    // result.
    return !result.name.empty();
}

// Prints three blocks per configuration: times, shaded fragments, and times in trivial passes.
// Headings and number patterns are matched by width, so a changed pattern needs its heading
// changed too; the pass names are padded to 9 to stand over a space and 8 digits.
std::string resultTable(const std::vector<ConfigResult>& results, double contentSeconds)
{
    std::ostringstream t;
    for (const ConfigResult& r : results) {
        t << "\n" << r.name << " (ms; passes are medians)\n";
        t << "ep  moment  median     p90   floor  ratio   blades    birds";
        for (int p = 0; p < kFramePassCount; ++p)
            t << rightAligned(framePassName(static_cast<FramePass>(p)), 9);
        t << "\n";
        for (const EpisodeTimes& e : r.run.episodes) {
            t << format("%2.0f", e.episode) << format(" %7.1f", e.moment) << format(" %7.1f", median(e.frames))
              << format(" %7.1f", percentile90(e.frames)) << format(" %7.1f", median(e.floors))
              << format(" %6.2f", ratio(e)) << format(" %8.0f", double(e.bladePatches))
              << format(" %8.0f", double(e.birds));
            for (double p : passMedians(e))
                t << format(" %8.1f", p);
            t << "\n";
        }
        // These counts come from a single frame, unlike the medians above, so the two blocks need
        // not describe the same frame.
        t << "fragments shaded per pixel of the frame, last timed frame\nep";
        for (int p = 0; p < kFramePassCount; ++p)
            t << rightAligned(framePassName(static_cast<FramePass>(p)), 9);
        t << "    frame\n";
        for (const EpisodeTimes& e : r.run.episodes) {
            t << format("%2.0f", e.episode);
            for (int p = 0; p < kFramePassCount; ++p)
                t << format(" %8.2f", fragmentsPerPixel(r.run, e, p));
            t << format(" %8.2f", fragmentsPerPixel(r.run, e)) << "\n";
        }
        // Dividing by a pass timed at the same size makes the costs relative: 4 ms against a
        // trivial pass of 0.5 ms prints as 8.0.
        t << "in units of the cheapest full-screen pass (one fetch, one write: "
          << format("%.3f", r.run.trivialPassMs) << " ms)\nep";
        for (int p = 0; p < kFramePassCount; ++p)
            t << rightAligned(framePassName(static_cast<FramePass>(p)), 9);
        t << "   median    floor\n";
        for (const EpisodeTimes& e : r.run.episodes) {
            t << format("%2.0f", e.episode);
            for (double p : passMedians(e))
                t << format(" %8.1f", inTrivialPasses(r.run, p));
            t << format(" %8.1f", inTrivialPasses(r.run, median(e.frames)))
              << format(" %8.1f", inTrivialPasses(r.run, median(e.floors))) << "\n";
        }
        t << "start-up:";
        for (const StartupPhase& s : r.run.startup)
            t << "  " << s.name << " " << format("%.0f", s.ms);
        t << " ms\npeak resident memory: " << format("%.0f", r.run.peakResidentMiB) << " MiB\n";
    }
    // Zero seconds still counts as measured and is printed.
    if (contentSeconds >= 0.0)
        t << "\ncontent generator: " << format("%.1f", contentSeconds) << " s\n";
    return t.str();
}

// Writes three files into a directory that must already exist, since opening a stream does not
// create one.
bool writeResultCsv(const std::string& directory, const std::vector<ConfigResult>& results, double contentSeconds)
{
    std::ofstream frames(directory + "/quillmere-bench.csv");
    // The heading is built in the same order as the row below: nine fixed columns, then a group
    // per pass for milliseconds, for fragments and for trivial units, with totals between. A
    // column added to one must be added to the other at the same place.
    frames << "config,episode,moment_s,median_ms,p90_ms,floor_ms,ratio,blade_patches,birds";
    for (int p = 0; p < kFramePassCount; ++p)
        frames << "," << framePassName(static_cast<FramePass>(p)) << "_ms";
    for (int p = 0; p < kFramePassCount; ++p)
        frames << "," << framePassName(static_cast<FramePass>(p)) << "_fs_per_px";
    frames << ",fs_per_px,trivial_ms";
    for (int p = 0; p < kFramePassCount; ++p)
        frames << "," << framePassName(static_cast<FramePass>(p)) << "_trivial";
    frames << ",median_trivial,floor_trivial\n";
    for (const ConfigResult& r : results)
        for (const EpisodeTimes& e : r.run.episodes) {
            frames << r.name << "," << e.episode << "," << e.moment << "," << format("%.2f", median(e.frames)) << ","
                   << format("%.2f", percentile90(e.frames)) << "," << format("%.2f", median(e.floors)) << ","
                   << format("%.3f", ratio(e)) << "," << e.bladePatches << "," << e.birds;
            // Computed once and used for both the millisecond group and the trivial-unit group, as
            // each call sorts every pass again.
            const std::vector<double> passes = passMedians(e);
            for (double p : passes)
                frames << "," << format("%.2f", p);
            for (int p = 0; p < kFramePassCount; ++p)
                frames << "," << format("%.3f", fragmentsPerPixel(r.run, e, p));
            frames << "," << format("%.3f", fragmentsPerPixel(r.run, e)) << "," << format("%.3f", r.run.trivialPassMs);
            for (double p : passes)
                frames << "," << format("%.2f", inTrivialPasses(r.run, p));
            frames << "," << format("%.2f", inTrivialPasses(r.run, median(e.frames))) << ","
                   << format("%.2f", inTrivialPasses(r.run, median(e.floors))) << "\n";
        }
    // Every counter of every pass, one row each.
    std::ofstream work(directory + "/quillmere-bench-work.csv");
    work << "config,episode,pass";
    for (int c = 0; c < kPipelineCounterCount; ++c)
        work << "," << pipelineCounterName(static_cast<PipelineCounter>(c));
    work << ",fs_per_px,median_ms,trivial\n";
    for (const ConfigResult& r : results)
        for (const EpisodeTimes& e : r.run.episodes) {
            const std::vector<double> passes = passMedians(e);
            // Runs over the counted passes, so an episode without counters gets no rows here. p
            // also indexes passes, which holds because work has at most kFramePassCount entries in
            // a result that was read back.
            for (size_t p = 0; p < e.work.size(); ++p) {
                work << r.name << "," << e.episode << "," << framePassName(static_cast<FramePass>(p));
                for (uint64_t v : e.work[p].values)
                    work << "," << v;
                work << "," << format("%.3f", fragmentsPerPixel(r.run, e, static_cast<int>(p))) << ","
                     << format("%.2f", passes[p]) << "," << format("%.2f", inTrivialPasses(r.run, passes[p])) << "\n";
            }
        }
    std::ofstream startup(directory + "/quillmere-bench-startup.csv");
    startup << "config,what,value,unit\n";
    for (const ConfigResult& r : results) {
        for (const StartupPhase& s : r.run.startup)
            startup << r.name << "," << s.name << "," << format("%.1f", s.ms) << ",ms\n";
        // Memory shares the startup file, which is why each row names its own unit.
        startup << r.name << ",peak resident memory," << format("%.1f", r.run.peakResidentMiB) << ",MiB\n";
    }
    if (contentSeconds >= 0.0)
        startup << "content,content generator," << format("%.2f", contentSeconds) << ",s\n";
    // All three files are attempted before the check, so one that fails to open does not stop the
    // others from being written.
    return frames.good() && startup.good() && work.good();
}

// The script names its data files and its picture without the directory, so gnuplot has to be run
// from inside it. Configuration names end up in file names and in single-quoted strings: they must
// be distinct and free of slashes and quotes.
bool writeChartScript(const std::string& directory, const std::vector<ConfigResult>& results)
{
    std::ofstream script(directory + "/quillmere-bench.gp");
    // Each panel row gets 360 pixels, so three configurations make a picture 1080 high. std::max
    // below keeps the size and the layout valid when there are no results.
    const int panels = static_cast<int>(results.size());
    // Each configuration a row: its times on the left, the fragments its passes shaded on the right.
    script << "set terminal pngcairo size 2200," << 360 * std::max(panels, 1) << " font 'DejaVu Sans,10'\n"
           << "set output 'quillmere-bench.png'\n"
           << "set datafile separator whitespace\n"
           << "set style data histograms\n"
           << "set style histogram rowstacked\n"
           << "set style fill solid 0.85 border -1\n"
           << "set boxwidth 0.75\n"
           << "set key outside right top vertical\n"
           << "set xlabel 'episode'\n"
           << "set grid ytics\n"
           << "set multiplot layout " << std::max(panels, 1) << ",2\n";
    // The multiplot fills its cells row by row, so the times must be plotted before the fragments
    // for them to land on the left.
    for (size_t i = 0; i < results.size(); ++i) {
        const ConfigResult& r = results[i];
        const std::string data = "chart-" + r.name + ".dat";
        writeChartData(directory + "/" + data, r.run, " floor", [](const RunResult&, const EpisodeTimes& e) {
            std::vector<double> columns = passMedians(e);
            columns.push_back(median(e.floors));
            return columns;
        });
        // The floor follows the passes in the data file, at column kFramePassCount + 2: with five
        // passes they fill columns 2 to 6 and it is column 7. Column 0 is gnuplot's row number,
        // which puts each mark on its episode's bar.
        script << "set ylabel 'ms per frame'\n"
               << "set title '" << r.name << ": median frame split by pass; x = floor (scene objects hidden)'\n"
               << plotStackedPasses(data) << ", '' using 0:" << kFramePassCount + 2
               << " with points pt 2 ps 1.5 lc rgb 'black' title 'floor'\n";

        const std::string workData = "chart-" + r.name + "-work.dat";
        // No floor column here, so the extra heading is empty and the rows hold just the episode
        // and its passes.
        writeChartData(directory + "/" + workData, r.run, "", [](const RunResult& run, const EpisodeTimes& e) {
            std::vector<double> columns;
            for (int p = 0; p < kFramePassCount; ++p)
                columns.push_back(fragmentsPerPixel(run, e, p));
            return columns;
        });
        script << "set ylabel 'fragments shaded per pixel'\n"
               << "set title '" << r.name << ": fragments shaded per pixel of the frame, by pass (last timed frame)'\n"
               << plotStackedPasses(workData) << "\n";
    }
    script << "unset multiplot\n";
    return script.good();
}
