#pragma once
// The film benchmark's results: the raw file each configuration's run leaves, and what is made
// of them: the table, the CSV files and the chart.
#include "bench/FilmRun.h"

#include <string>
#include <vector>

struct ConfigResult {
    std::string name;  // configName
    RunResult run;
};

// The raw record of one run, every frame's times, so that the parent process can summarise.
bool writeRawResult(const std::string& path, const std::string& name, const RunResult& run);
bool readRawResult(const std::string& path, ConfigResult& result);

// Median and 90th percentile (nearest rank) of a sample; 0 for an empty one.
double median(std::vector<double> values);
double percentile90(std::vector<double> values);

// The table printed at the end: per configuration and episode the median, p90, floor and
// their ratio, the passes' medians; the fragments each pass shaded per pixel; the passes, the
// median and the floor in units of the cheapest full-screen pass; then start-up and memory. contentSeconds < 0: not measured.
std::string resultTable(const std::vector<ConfigResult>& results, double contentSeconds);

// quillmere-bench.csv (one row per configuration and episode), quillmere-bench-work.csv (every
// counter of every pass, a row per configuration, episode and pass) and
// quillmere-bench-startup.csv (start-up phases, peak memory, the content generator) in `directory`.
bool writeResultCsv(const std::string& directory, const std::vector<ConfigResult>& results, double contentSeconds);

// The gnuplot script for quillmere-bench.png: a row per configuration, each episode's median
// split by pass as a stacked bar with the floor as a mark, and beside it the fragments shaded
// per pixel stacked by pass. Its data files are written beside it.
bool writeChartScript(const std::string& directory, const std::vector<ConfigResult>& results);
