#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <thread>
#include <vector>

#include "platform/platform.h"
#include "platform/thread_pool.h"

namespace {

class ThreadPool : public testing::Test {
protected:
    int32_t most = 0;
    void SetUp() override
    {
        SetParallelThreads(1000);
        most = ParallelThreads();
    }
    void TearDown() override { SetParallelThreads(most); }
};

TEST_F(ThreadPool, TakesAtMostEightThreadsAndNoMoreThanTheCores)
{
    const int32_t cores = PlatformUsableCores();
    EXPECT_GE(most, 1);
    EXPECT_LE(most, std::min(cores, 8));
    SetParallelThreads(0);
    EXPECT_EQ(ParallelThreads(), 1);
    SetParallelThreads(2);
    EXPECT_EQ(ParallelThreads(), std::min(most, 2));
}

struct Split {
    int32_t count, grain;
};

// Every item is handed out exactly once, in parts that start at multiples
// of the grain, whatever the number of threads.
TEST_F(ThreadPool, EveryItemFallsInExactlyOnePartOfTheGrain)
{
    const Split splits[] = {{0, 4}, {1, 4}, {4, 4}, {5, 4}, {1000, 7}, {31200, 2048}, {17, 0}, {3, 100}};
    for (int32_t threads : {1, most}) {
        SetParallelThreads(threads);
        for (const Split split : splits) {
            std::vector<std::atomic<int32_t>> taken((size_t)split.count);
            std::atomic<int32_t> badParts{0};
            const int32_t grain = std::max(split.grain, 1);
            ParallelFor(split.count, split.grain, [&](int32_t first, int32_t end) {
                if (first % grain != 0 || end - first > grain || end <= first || end > split.count)
                    badParts++;
                for (int32_t i = first; i < end; i++)
                    taken[(size_t)i]++;
            });
            EXPECT_EQ(badParts.load(), 0) << split.count << " by " << split.grain;
            for (int32_t i = 0; i < split.count; i++)
                ASSERT_EQ(taken[(size_t)i].load(), 1) << i << " of " << split.count << " by " << split.grain;
        }
    }
}

// Runs follow each other without pause, as the passes of a frame do: each
// must see what the one before wrote and leave all its own writes seen.
TEST_F(ThreadPool, BackToBackRunsSeeEachOthersResults)
{
    std::vector<int32_t> values(4096, 0);
    for (int32_t run = 1; run <= 3000; run++) {
        ParallelFor((int32_t)values.size(), 64, [&](int32_t first, int32_t end) {
            for (int32_t i = first; i < end; i++)
                values[(size_t)i] = values[(size_t)i] + 1;
        });
        ASSERT_EQ(values.front(), run);
        ASSERT_EQ(values.back(), run);
    }
    EXPECT_EQ(std::count(values.begin(), values.end(), 3000), (long)values.size());
}

TEST_F(ThreadPool, WorkersThatWentToSleepTakePartsAgain)
{
    if (most < 2)
        GTEST_SKIP() << "one core: every part runs on the caller";
    const std::thread::id caller = std::this_thread::get_id();
    for (int round = 0; round < 3; round++) {
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        std::vector<std::thread::id> ids(64);
        std::atomic<int32_t> partsOfWorkers{0};
        // The caller holds on to its parts until a worker has taken one: a
        // busy machine may be slow to wake a worker, never unable to.
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        ParallelFor(64, 1, [&](int32_t first, int32_t) {
            ids[(size_t)first] = std::this_thread::get_id();
            if (ids[(size_t)first] != caller)
                partsOfWorkers++;
            while (ids[(size_t)first] == caller && partsOfWorkers == 0 && std::chrono::steady_clock::now() < until)
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
        });
        // A worker quick off the mark may take every part, the caller none.
        EXPECT_GT(partsOfWorkers.load(), 0) << "no worker woke in round " << round;
        EXPECT_EQ(std::count(ids.begin(), ids.end(), std::thread::id()), 0) << "round " << round;
    }
}

TEST_F(ThreadPool, OneThreadRunsEveryPartOnTheCaller)
{
    SetParallelThreads(1);
    std::vector<std::thread::id> ids(40);
    ParallelFor(40, 3, [&](int32_t first, int32_t end) {
        for (int32_t i = first; i < end; i++)
            ids[(size_t)i] = std::this_thread::get_id();
    });
    EXPECT_EQ(std::count(ids.begin(), ids.end(), std::this_thread::get_id()), 40);
}

}  // namespace
