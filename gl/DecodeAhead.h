#pragma once
// Runs the GL-free half of a loading phase on worker threads while the calling thread, the one
// that owns the GL context, takes the results in their own order as each becomes ready.
//
// The program is otherwise single-threaded. Decoding some 350 image files one after another
// was the larger part of the start-up, and it needs neither the context nor any shared state,
// so it alone is spread over the cores; everything the rest of the program sees (the GL calls,
// the console lines, the registrations) still happens on the main thread in the same order.
#include <algorithm>
#include <condition_variable>
#include <cstddef>
#include <exception>
#include <functional>
#include <mutex>
#include <optional>
#include <system_error>
#include <thread>
#include <type_traits>
#include <utility>
#include <vector>

// As many workers as the machine has cores, up to four: start-up measured the same with six and
// fifteen on a 15-core machine, at more processor time.
inline unsigned decodeWorkerCount()
{
    return std::clamp(std::thread::hardware_concurrency(), 1u, 4u);
}

// Starts one worker. A system may refuse a thread (a user's process limit): that throws
// std::system_error, and the work goes on with the workers it has.
inline std::thread startWorkerThread(std::function<void()> work)
{
    return std::thread(std::move(work));
}
using WorkerStart = std::function<std::thread(std::function<void()>)>;

// Calls decode(i) for i = 0 ... count - 1 on up to `workers` threads and use(i, result) on this
// thread in increasing i, each as soon as its result is ready. Workers stay at most a few items
// ahead of use, which bounds the decoded data held at once. An exception from decode is
// rethrown here at its item; one from use stops the workers. Either leaves the call only once
// every worker has been joined. With no worker (none asked for, or none that `start` could
// start) each item is decoded here, just before its use.
template <typename Decode, typename Use, typename Start = decltype(&startWorkerThread)>
void decodeAheadInOrder(size_t count, unsigned workers, Decode decode, Use use, Start start = &startWorkerThread)
{
    using Result = std::invoke_result_t<Decode&, size_t>;
    struct Slot {
        std::optional<Result> result;
        std::exception_ptr failure;
        bool ready = false;
    };
    std::vector<Slot> slots(count);
    std::mutex mutex;
    std::condition_variable readyChanged;
    std::condition_variable roomChanged;
    size_t nextToDecode = 0;
    size_t nextToUse = 0;
    bool stopping = false;
    const size_t threadCount = std::min<size_t>(workers, count);
    const size_t lookahead = 4 * threadCount;

    const auto work = [&] {
        for (;;) {
            size_t i = 0;
            {
                std::unique_lock<std::mutex> lock(mutex);
                roomChanged.wait(lock, [&] {
                    return stopping || nextToDecode >= count || nextToDecode < nextToUse + lookahead;
                });
                if (stopping || nextToDecode >= count)
                    return;
                i = nextToDecode++;
            }
            Slot done;
            try {
                done.result.emplace(decode(i));
            } catch (...) {
                done.failure = std::current_exception();
            }
            {
                const std::lock_guard<std::mutex> lock(mutex);
                slots[i] = std::move(done);
                slots[i].ready = true;
            }
            readyChanged.notify_all();
        }
    };

    // Joins the workers on every way out, telling them to stop first.
    struct Joiner {
        std::vector<std::thread> threads;
        std::mutex& mutex;
        bool& stopping;
        std::condition_variable& roomChanged;
        ~Joiner()
        {
            {
                const std::lock_guard<std::mutex> lock(mutex);
                stopping = true;
            }
            roomChanged.notify_all();
            for (std::thread& t : threads)
                t.join();
        }
    } joiner{{}, mutex, stopping, roomChanged};
    for (size_t t = 0; t < threadCount; ++t) {
        try {
            joiner.threads.push_back(start(work));
        } catch (const std::system_error&) {
            break;
        }
    }
    if (joiner.threads.empty()) {
        for (size_t i = 0; i < count; ++i)
            use(i, decode(i));
        return;
    }

    for (size_t i = 0; i < count; ++i) {
        Slot slot;
        {
            std::unique_lock<std::mutex> lock(mutex);
            readyChanged.wait(lock, [&] { return slots[i].ready; });
            slot = std::move(slots[i]);
            nextToUse = i + 1;
        }
        roomChanged.notify_all();
        if (slot.failure)
            std::rethrow_exception(slot.failure);
        use(i, std::move(*slot.result));
    }
}
