/*
 * Tests the benchmark's statistics and its two kinds of file. A made-up run is written as a raw
 * file, read back and compared field by field, and the result read back, not the original, then
 * feeds the summary files, so their rows depend on the round trip as well. Unreadable raw files
 * must be refused.
 */
#include "bench/BenchReport.h"

#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

namespace {

RunResult twoEpisodes()
{
    RunResult run;
    run.startup = {{"launch", 12.5}, {"textures", 600.25}, {"launch to first frame", 1400.0}};
    run.peakResidentMiB = 512.5;
    for (int e : {3, 4}) {
        EpisodeTimes t;
        t.episode = e;
        t.moment = 8.0 + e;
        for (int i = 0; i < 3; ++i) {
            t.frames.push_back(100.0 * e + i);
            // Seven passes in the order of the summary's columns from update_ms to present_ms;
            // only the third varies by frame.
            t.passes.push_back({1.0, 0.0, 20.0 + i, 70.0, 0.0, 8.5, 0.5});
            t.floors.push_back(30.0 + i);
        }
        // Too large for 32 bits, so a count narrowed on its way through the file would show.
        t.bladePatches = 123456789012ull + e;
        t.birds = 350000u * e;
        run.episodes.push_back(t);
    }
    return run;
}

std::string slurp(const std::string& path)
{
    // A file that can't be opened gives an empty string, so the searches for text in it fail.
    std::ifstream in(path);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

} // namespace

TEST(BenchReport, MedianAndNinetiethPercentile)
{
    struct Case {
        std::vector<double> values;
        double median, p90;
    };
    const Case cases[] = {
        {{}, 0.0, 0.0},
        {{7.0}, 7.0, 7.0},
        {{4.0, 1.0}, 2.5, 4.0},
        {{5.0, 1.0, 3.0}, 3.0, 5.0},
        {{10, 1, 9, 2, 8, 3, 7, 4, 6, 5}, 5.5, 9.0},  // nearest rank: the 9th of 10
    };
    // The values are unsorted on purpose. For 4 and 1 the median is the mean, 2.5, while the
    // percentile takes rank ceil(0.9 * 2) = 2, the value 4.
    for (const Case& c : cases) {
        EXPECT_DOUBLE_EQ(median(c.values), c.median) << c.values.size() << " values";
        EXPECT_DOUBLE_EQ(percentile90(c.values), c.p90) << c.values.size() << " values";
    }
}

TEST(BenchReport, WhatAChildWritesTheParentReadsBackWhole)
{
    TempDir dir;
    const std::string raw = dir.path() + "/raw.csv";
    const RunResult written = twoEpisodes();
    ASSERT_TRUE(writeRawResult(raw, "640x360+fx", written));
    ConfigResult read;
    ASSERT_TRUE(readRawResult(raw, read));
    EXPECT_EQ(read.name, "640x360+fx");
    ASSERT_EQ(read.run.startup.size(), 3u);
    EXPECT_EQ(read.run.startup[2].name, "launch to first frame");
    EXPECT_DOUBLE_EQ(read.run.startup[1].ms, 600.25);
    EXPECT_DOUBLE_EQ(read.run.peakResidentMiB, 512.5);
    ASSERT_EQ(read.run.episodes.size(), 2u);
    for (size_t e = 0; e < 2; ++e) {
        EXPECT_EQ(read.run.episodes[e].episode, written.episodes[e].episode);
        // Exact comparison works because the times are binary fractions that short decimals hold
        // in full.
        EXPECT_EQ(read.run.episodes[e].moment, written.episodes[e].moment);
        EXPECT_EQ(read.run.episodes[e].frames, written.episodes[e].frames);
        EXPECT_EQ(read.run.episodes[e].passes, written.episodes[e].passes);
        EXPECT_EQ(read.run.episodes[e].floors, written.episodes[e].floors);
        EXPECT_EQ(read.run.episodes[e].bladePatches, written.episodes[e].bladePatches);
        EXPECT_EQ(read.run.episodes[e].birds, written.episodes[e].birds);
    }

    // The summary: medians of frames and floors and their ratio, one row per episode.
    ASSERT_TRUE(writeResultCsv(dir.path(), {read}, 15.5));
    const std::string csv = slurp(dir.path() + "/quillmere-bench.csv");
    EXPECT_NE(csv.find("config,episode,moment_s,median_ms,p90_ms,floor_ms,ratio,blade_patches,birds,update_ms,shadow_ms,mirrored_ms,"
                       "main_ms,ssao_ms,bloom_ms,present_ms\n"),
              std::string::npos);
    // Episode 3: moment 8 + 3, frames 300 to 302 with median 301, floors 30 to 32 with median 31,
    // and 301 / 31 = 9.710.
    EXPECT_NE(csv.find("640x360+fx,3,11,301.00,302.00,31.00,9.710,123456789015,1050000,1.00,0.00,21.00,70.00,0.00,8.50,0.50\n"),
              std::string::npos)
        << csv;
    EXPECT_NE(slurp(dir.path() + "/quillmere-bench-startup.csv").find("content,content generator,15.50,s\n"),
              std::string::npos);
}

TEST(BenchReport, ATruncatedOrForeignRawFileIsRefused)
{
    TempDir dir;
    const std::string raw = dir.path() + "/raw.csv";
    for (const char* text : {"", "config,a\nframe,1,2,3\n", "config,a\nmemory,lots\n", "hello\n"}) {
        // The temporary stream closes at the end of this statement, so the text is on file before
        // it is read, and each case replaces the last.
        std::ofstream(raw) << text;
        ConfigResult read;
        EXPECT_FALSE(readRawResult(raw, read)) << text;
    }
    ConfigResult missing;
    EXPECT_FALSE(readRawResult(dir.path() + "/none.csv", missing));
}
