/*
 * Covers the benchmark's statistics and its files. A made-up RunResult from twoEpisodes() is
 * written as a raw file and read back, and the copy that was read, not the original, then feeds
 * the summary CSVs and the text table. Any field lost on the way would therefore show up in the
 * later checks too. The fixture's numbers are chosen so that the expected rows can be worked out
 * by hand, which means that changing one of them changes the literal rows. The last test feeds the
 * reader broken input and expects a refusal.
 */
#include "bench/BenchReport.h"

#include "app/PassTimer.h"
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
    run.width = 64;
    run.height = 32;
    run.trivialPassMs = 0.5;
    // The episode numbers differ from their places in the vector, so mixing up number and index
    // shows.
    for (int e : {3, 4}) {
        EpisodeTimes t;
        t.episode = e;
        t.moment = 8.0 + e;
        // Episode 3 gets frames of 300, 301 and 302 ms and floors of 30, 31 and 32 ms: the medians
        // are 301 and 31, and the 90th percentile of three values is the largest, 302.
        for (int i = 0; i < 3; ++i) {
            t.frames.push_back(100.0 * e + i);
            t.passes.push_back({1.0, 0.0, 20.0 + i, 70.0, 0.0, 8.5, 0.5});
            t.floors.push_back(30.0 + i);
        }
        // Too large for 32 bits, so a narrower type anywhere between writing and reading would
        // change it.
        t.bladePatches = 123456789012ull + e;
        t.birds = 350000u * e;
        // Pass p: counter c counts 10 p + c, but the fragments: p / 2 per pixel of 64 x 32.
        for (int p = 0; p < kFramePassCount; ++p) {
            PipelineCounts counts;
            for (int c = 0; c < kPipelineCounterCount; ++c)
                counts.values[c] = 10u * p + c;
            // Replaces the value the loop just gave this counter, so it must come after the loop.
            // Pass 3 gets 3072 fragments, and 3072 / (64 x 32) = 1.5 per pixel.
            counts[PipelineCounter::FragmentShaderInvocations] = 1024u * p;
            t.work.push_back(counts);
        }
        run.episodes.push_back(t);
    }
    return run;
}

// A file that can't be opened gives an empty string, so the searches in it fail rather than the
// read itself.
std::string slurp(const std::string& path)
{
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
    // The values are deliberately unsorted. An even count averages the middle two, (1 + 4) / 2 =
    // 2.5, while the percentile picks an existing value: rank 0.9 x 2 rounded up is the 2nd, 4. No
    // values give 0 for both.
    const Case cases[] = {
        {{}, 0.0, 0.0},
        {{7.0}, 7.0, 7.0},
        {{4.0, 1.0}, 2.5, 4.0},
        {{5.0, 1.0, 3.0}, 3.0, 5.0},
        {{10, 1, 9, 2, 8, 3, 7, 4, 6, 5}, 5.5, 9.0},  // nearest rank: the 9th of 10
    };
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
    // The size checks are ASSERTs because the lines after them index into the vectors; going on
    // with a short one would read out of bounds.
    ASSERT_EQ(read.run.startup.size(), 3u);
    EXPECT_EQ(read.run.startup[2].name, "launch to first frame");
    EXPECT_DOUBLE_EQ(read.run.startup[1].ms, 600.25);
    EXPECT_DOUBLE_EQ(read.run.peakResidentMiB, 512.5);
    ASSERT_EQ(read.run.episodes.size(), 2u);
    for (size_t e = 0; e < 2; ++e) {
        EXPECT_EQ(read.run.episodes[e].episode, written.episodes[e].episode);
        // Compared exactly, not within a tolerance: the raw file must keep enough digits of these
        // values.
        EXPECT_EQ(read.run.episodes[e].moment, written.episodes[e].moment);
        EXPECT_EQ(read.run.episodes[e].frames, written.episodes[e].frames);
        EXPECT_EQ(read.run.episodes[e].passes, written.episodes[e].passes);
        EXPECT_EQ(read.run.episodes[e].floors, written.episodes[e].floors);
        EXPECT_EQ(read.run.episodes[e].bladePatches, written.episodes[e].bladePatches);
        EXPECT_EQ(read.run.episodes[e].birds, written.episodes[e].birds);
        ASSERT_EQ(read.run.episodes[e].work.size(), size_t(kFramePassCount));
        for (int p = 0; p < kFramePassCount; ++p)
            EXPECT_EQ(read.run.episodes[e].work[p].values, written.episodes[e].work[p].values) << p;
    }
    EXPECT_EQ(read.run.width, 64);
    EXPECT_EQ(read.run.height, 32);
    EXPECT_DOUBLE_EQ(read.run.trivialPassMs, 0.5);

    // The summary: medians of frames and floors and their ratio, one row per episode.
    ASSERT_TRUE(writeResultCsv(dir.path(), {read}, 15.5));
    // The row for episode 3 has the ratio 301 / 31 = 9.710. The fragments per pixel run from 0 to
    // 3 in steps of 0.5 and add up to 10.5. With a trivial pass of 0.5 ms, the mirrored pass's
    // median of 21 ms becomes 42, the frame's 301 ms becomes 602 and the floor's 31 ms becomes 62.
    const std::string csv = slurp(dir.path() + "/quillmere-bench.csv");
    EXPECT_NE(csv.find("config,episode,moment_s,median_ms,p90_ms,floor_ms,ratio,blade_patches,birds,update_ms,shadow_ms,mirrored_ms,"
                       "main_ms,ssao_ms,bloom_ms,present_ms,update_fs_per_px,shadow_fs_per_px,mirrored_fs_per_px,main_fs_per_px,"
                       "ssao_fs_per_px,bloom_fs_per_px,present_fs_per_px,fs_per_px,trivial_ms,update_trivial,shadow_trivial,"
                       "mirrored_trivial,main_trivial,ssao_trivial,bloom_trivial,present_trivial,median_trivial,floor_trivial\n"),
              std::string::npos);
    // Then the fragments per pixel of each pass and of the frame, the cheapest full-screen pass,
    // and each pass, the median and the floor in units of it.
    EXPECT_NE(csv.find("640x360+fx,3,11,301.00,302.00,31.00,9.710,123456789015,1050000,1.00,0.00,21.00,70.00,0.00,8.50,0.50,"
                       "0.000,0.500,1.000,1.500,2.000,2.500,3.000,10.500,0.500,"
                       "2.00,0.00,42.00,140.00,0.00,17.00,1.00,602.00,62.00\n"),
              std::string::npos)
        << csv;
    const std::string work = slurp(dir.path() + "/quillmere-bench-work.csv");
    EXPECT_NE(work.find("config,episode,pass,vertices,primitives,vs,tcs_patches,tes,gs,gs_primitives,clip_in,clip_out,fs,"
                        "fs_per_px,median_ms,trivial\n"),
              std::string::npos);
    // The main pass has index 3, so its counters run from 30 to 38 until the fragments, 3072. Its
    // 70 ms are 140 trivial passes of 0.5 ms.
    EXPECT_NE(work.find("640x360+fx,3,main,30,31,32,33,34,35,36,37,38,3072,1.500,70.00,140.00\n"), std::string::npos)
        << work;
    EXPECT_NE(resultTable({read}, -1.0).find("one fetch, one write: 0.500 ms"), std::string::npos);
    // The 15.5 handed to writeResultCsv comes out here, as a row in seconds.
    EXPECT_NE(slurp(dir.path() + "/quillmere-bench-startup.csv").find("content,content generator,15.50,s\n"),
              std::string::npos);
}

TEST(BenchReport, ATruncatedOrForeignRawFileIsRefused)
{
    TempDir dir;
    const std::string raw = dir.path() + "/raw.csv";
    // The last: a pass's counts out of their order, which would be read as another pass's.
    for (const char* text : {"", "config,a\nframe,1,2,3\n", "config,a\nmemory,lots\n", "hello\n",
                             "config,a\nwork,1,2,shadow,0,0,0,0,0,0,0,0,0,0\n"}) {
        // The temporary stream closes at the end of the statement, so the text is on disk before
        // the read. Opening it also empties the file, so nothing of the previous case remains.
        std::ofstream(raw) << text;
        // A new result for each case, so nothing read from one text carries over to the next.
        ConfigResult read;
        EXPECT_FALSE(readRawResult(raw, read)) << text;
    }
    ConfigResult missing;
    EXPECT_FALSE(readRawResult(dir.path() + "/none.csv", missing));
}
