/*
 * Exercises decodeAheadInOrder(), which runs a decode function on worker threads and hands each
 * result to a use function in item order. The tests record from inside these two callbacks which
 * threads ran, how many decoded at once and how far decoding ran ahead, then check the records
 * after the call returns. They also cover a decode that throws, an empty list, zero workers and
 * threads that cannot be started. State written by the decode callbacks is atomic or under a
 * mutex, since several workers may be in them together.
 */
#include "gl/DecodeAhead.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <functional>
#include <mutex>
#include <system_error>
#include <chrono>
#include <set>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

namespace {

// Early items take longest, so that later ones are ready first.
void slowerEarly(size_t i, size_t count)
{
    // With 24 items the first sleeps 48 ms and the last 2 ms. The subtraction is unsigned, so i
    // must stay below count.
    std::this_thread::sleep_for(std::chrono::milliseconds(2 * (count - i)));
}

} // namespace

TEST(DecodeAhead, ResultsAreUsedInOrderOnTheCallingThreadWhileDecodesRunOnOthers)
{
    constexpr size_t kCount = 24;
    for (const unsigned workers : {1u, 2u, 4u}) {
        SCOPED_TRACE(workers);
        const std::thread::id caller = std::this_thread::get_id();
        std::mutex decoders;
        std::set<std::thread::id> decodingThreads;
        std::atomic<int> decodingNow{0};
        std::atomic<int> mostAtOnce{0};
        std::vector<size_t> used;
        decodeAheadInOrder(
            kCount, workers,
            [&](size_t i) {
                {
                    const std::lock_guard<std::mutex> lock(decoders);
                    decodingThreads.insert(std::this_thread::get_id());
                }
                const int now = ++decodingNow;
                // Raises the shared maximum without a lock: a failed exchange reloads most with
                // the current value, and the loop ends once that is no smaller than now.
                for (int most = mostAtOnce; now > most && !mostAtOnce.compare_exchange_weak(most, now);) {
                }
                slowerEarly(i, kCount);
                --decodingNow;
                return "item " + std::to_string(i);
            },
            [&](size_t i, std::string result) {
                EXPECT_EQ(std::this_thread::get_id(), caller);
                EXPECT_EQ(result, "item " + std::to_string(i));
                used.push_back(i);
            });
        std::vector<size_t> expected(kCount);
        for (size_t i = 0; i < kCount; ++i)
            expected[i] = i;
        EXPECT_EQ(used, expected);
        EXPECT_EQ(decodingThreads.count(caller), 0u);
        // The sleeps keep every worker busy long enough for each to take at least one item.
        EXPECT_EQ(decodingThreads.size(), workers);
        EXPECT_EQ(mostAtOnce, int(workers)) << "the workers decode side by side";
    }
}

TEST(DecodeAhead, WorkersStayAFewItemsAheadOfUse)
{
    constexpr size_t kCount = 64;
    constexpr unsigned kWorkers = 2;
    std::atomic<size_t> furthestDecoded{0};
    size_t worstLead = 0;
    decodeAheadInOrder(
        kCount, kWorkers,
        [&](size_t i) {
            for (size_t seen = furthestDecoded; i > seen && !furthestDecoded.compare_exchange_weak(seen, i);) {
            }
            return i;
        },
        [&](size_t i, size_t) {
            // Use is slow: without a bound the workers would finish everything meanwhile.
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
            // Cannot wrap below zero: item i was decoded before its use, so the furthest decoded
            // index is at least i. Only the use callback touches worstLead, so it needs no atomic.
            worstLead = std::max(worstLead, furthestDecoded - i);
        });
    // The bound is 8 items here, far below the 63 that unchecked workers could reach.
    EXPECT_LE(worstLead, 4u * kWorkers);
    EXPECT_EQ(furthestDecoded, kCount - 1);
}

TEST(DecodeAhead, AFailedDecodeIsRethrownAtItsItemAfterTheOnesBefore)
{
    std::vector<size_t> used;
    EXPECT_THROW(decodeAheadInOrder(
                     10, 2,
                     [](size_t i) {
                         if (i == 6)
                             throw std::runtime_error("broken");
                         return i;
                     },
                     [&](size_t i, size_t) { used.push_back(i); }),
                 std::runtime_error);
    // The second worker may already have decoded items after 6, but none of them may be used.
    EXPECT_EQ(used, (std::vector<size_t>{0, 1, 2, 3, 4, 5}));
}

TEST(DecodeAhead, NothingToDecodeStartsNoWorkAndZeroWorkersDecodeOnTheCallingThread)
{
    int calls = 0;
    // Both callbacks raise the same counter, so a call to either one shows.
    decodeAheadInOrder(0, 4, [&](size_t i) { return ++calls + int(i); }, [&](size_t, int) { ++calls; });
    EXPECT_EQ(calls, 0);
    const std::thread::id caller = std::this_thread::get_id();
    std::vector<size_t> used;
    decodeAheadInOrder(
        3, 0,
        [&](size_t i) {
            EXPECT_EQ(std::this_thread::get_id(), caller);
            return i;
        },
        [&](size_t i, size_t) { used.push_back(i); });
    EXPECT_EQ(used, (std::vector<size_t>{0, 1, 2}));
}

// A process limit lets the system refuse threads: the work goes on with those it started, or on
// the calling thread alone, with the same results in the same order.
TEST(DecodeAhead, ThreadsTheSystemRefusesLeaveTheWorkToTheOthers)
{
    constexpr size_t kCount = 20;
    for (const unsigned granted : {0u, 1u, 3u}) {
        SCOPED_TRACE(granted);
        unsigned started = 0;
        const auto start = [&](std::function<void()> work) {
            // Four workers are asked for and at most three granted, so each round meets a refusal.
            if (started == granted)
                throw std::system_error(std::make_error_code(std::errc::resource_unavailable_try_again));
            ++started;
            return std::thread(std::move(work));
        };
        std::mutex decoders;
        std::set<std::thread::id> decodingThreads;
        std::vector<size_t> used;
        decodeAheadInOrder(
            kCount, 4,
            [&](size_t i) {
                const std::lock_guard<std::mutex> lock(decoders);
                decodingThreads.insert(std::this_thread::get_id());
                return i * i;
            },
            [&](size_t i, size_t square) {
                EXPECT_EQ(square, i * i);
                used.push_back(i);
            },
            start);
        EXPECT_EQ(used.size(), kCount);
        EXPECT_TRUE(std::is_sorted(used.begin(), used.end()));
        EXPECT_EQ(started, granted);
        // With no thread granted the caller must do all decoding. Otherwise the count is only an
        // upper limit, because a thread may find no items left when it starts.
        if (granted == 0)
            EXPECT_EQ(decodingThreads, std::set<std::thread::id>{std::this_thread::get_id()});
        else
            EXPECT_LE(decodingThreads.size(), granted);
    }
}
