#include <gtest/gtest.h>

#ifdef __linux__
#include <dirent.h>
#include <unistd.h>
#endif

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <fstream>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "platform/helper_backoff.h"
#include "platform/platform.h"
#include "platform/thread_pool.h"

namespace {

bool NeverLost()
{
    return false;
}

bool AlwaysLost()
{
    return true;
}

// Every run is judged won, so that a slow machine never takes workers away
// from a test that counts them.
class ThreadPool : public testing::Test {
protected:
    int32_t most = 0;
    void SetUp() override
    {
        SetParallelVerdictHook(NeverLost);
        SetParallelThreads(1000);
        most = ParallelThreads();
    }
    void TearDown() override
    {
        SetParallelThreads(most);
        SetParallelVerdictHook(nullptr);
    }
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

// The parts of one run of 64 that workers took. Awaiting a worker, the
// caller holds on to its parts until a worker has taken one: a busy machine
// may be slow to wake a worker, never unable to. Else it holds each for
// 0.1 ms, time enough for a woken worker to take some. A worker quick off
// the mark may take every part.
int32_t PartsOfWorkers(const char* round, bool awaitWorker = true)
{
    const std::thread::id caller = std::this_thread::get_id();
    std::vector<std::thread::id> ids(64);
    std::atomic<int32_t> partsOfWorkers{0};
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    ParallelFor(64, 1, [&](int32_t first, int32_t) {
        ids[(size_t)first] = std::this_thread::get_id();
        if (ids[(size_t)first] != caller)
            partsOfWorkers++;
        else if (!awaitWorker)
            std::this_thread::sleep_for(std::chrono::microseconds(100));
        while (awaitWorker && ids[(size_t)first] == caller && partsOfWorkers == 0 &&
               std::chrono::steady_clock::now() < until)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
    });
    EXPECT_EQ(std::count(ids.begin(), ids.end(), std::thread::id()), 0) << round;
    return partsOfWorkers;
}

// Workers sleep after a pause longer than they wait, or at once when told
// that the caller goes on alone; either way the next run wakes them.
TEST_F(ThreadPool, WorkersThatWentToSleepTakePartsAgain)
{
    if (most < 2)
        GTEST_SKIP() << "one core: every part runs on the caller";
    for (const char* round : {"pause 0", "rest 0", "pause 1", "rest 1", "pause 2", "rest 2"}) {
        if (round[0] == 'r') {
            ParallelFor(64, 1, [](int32_t, int32_t) {});
            RestParallelWorkers();
        } else {
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        EXPECT_GT(PartsOfWorkers(round), 0) << "no worker woke after " << round;
    }
}

// Runs that keep ending later than the caller alone would have end up on the
// caller alone, one window of runs a worker; a new count of threads gives
// the workers back at once.
TEST_F(ThreadPool, RunsThatKeepLosingFallBackOnTheCaller)
{
    if (most < 2)
        GTEST_SKIP() << "one core: every part runs on the caller";
    SetParallelVerdictHook(AlwaysLost);
    for (int32_t run = 1; run < LOST_RUNS_TO_DROP * (most - 1); run++)
        ParallelFor(64, 1, [](int32_t, int32_t) {});
    EXPECT_GT(PartsOfWorkers("the last run with a worker"), 0);
    EXPECT_EQ(PartsOfWorkers("every run lost", false), 0);
    SetParallelThreads(1);
    SetParallelThreads(most);
    EXPECT_GT(PartsOfWorkers("the threads set again"), 0);
}

// Each part holds its thread until every thread has one: only when every
// worker, asleep before the run, wakes for it do all of them take part.
TEST_F(ThreadPool, EveryWorkerWakesForARunThatNeedsThemAll)
{
    if (most < 2)
        GTEST_SKIP() << "one core: every part runs on the caller";
    for (int round = 0; round < 3; round++) {
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        std::mutex lock;
        std::set<std::thread::id> ids;
        const auto arrived = [&] {
            std::lock_guard<std::mutex> hold(lock);
            return (int32_t)ids.size();
        };
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        ParallelFor(most, 1, [&](int32_t, int32_t) {
            {
                std::lock_guard<std::mutex> hold(lock);
                ids.insert(std::this_thread::get_id());
            }
            while (arrived() < most && std::chrono::steady_clock::now() < until)
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
        });
        ASSERT_EQ(arrived(), most) << "threads that took part in round " << round;
    }
}

// However many workers there are, no more threads than were set take parts.
TEST_F(ThreadPool, NoMoreThreadsTakePartsThanSet)
{
    for (int32_t threads = 2; threads <= most; threads++) {
        SetParallelThreads(threads);
        std::mutex lock;
        std::set<std::thread::id> ids;
        for (int run = 0; run < 200; run++)
            ParallelFor(64, 1, [&](int32_t, int32_t) {
                std::lock_guard<std::mutex> hold(lock);
                ids.insert(std::this_thread::get_id());
            });
        EXPECT_LE((int32_t)ids.size(), threads);
    }
}

#ifdef __linux__
// The scheduler's state of each thread of this process but the ones named:
// 'R' running or ready to, 'S' asleep.
std::vector<char> ThreadStates(const std::vector<pid_t>& besides)
{
    std::vector<char> states;
    DIR* tasks = opendir("/proc/self/task");
    if (tasks == nullptr)
        return states;
    while (const dirent* entry = readdir(tasks)) {
        const pid_t tid = (pid_t)std::atoi(entry->d_name);
        if (tid == 0 || std::find(besides.begin(), besides.end(), tid) != besides.end())
            continue;
        std::ifstream stat(std::string("/proc/self/task/") + entry->d_name + "/stat");
        std::string line;
        std::getline(stat, line);
        const size_t end = line.rfind(')');  // the name may hold spaces
        if (end != std::string::npos && end + 2 < line.size())
            states.push_back(line[end + 2]);
    }
    closedir(tasks);
    return states;
}

int32_t CountRunning(const std::vector<char>& states)
{
    return (int32_t)std::count(states.begin(), states.end(), 'R');
}

TEST_F(ThreadPool, IdleWorkersSleep)
{
    ParallelFor(1000, 1, [](int32_t, int32_t) {});
    const pid_t caller = gettid();
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (CountRunning(ThreadStates({caller})) > 0 && std::chrono::steady_clock::now() < until)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    EXPECT_EQ(CountRunning(ThreadStates({caller})), 0) << "workers still running 30 s after the last run";
}

// While runs follow each other without pause, the workers set to sit out
// sleep: most of the time no more than the one taking part runs. Now and
// then a run of every thread wakes them all.
TEST_F(ThreadPool, WorkersThatSitOutSleepThroughRuns)
{
    if (most < 3)
        GTEST_SKIP() << "needs a worker that sits out";
    const pid_t caller = gettid();
    constexpr int32_t SAMPLES = 100;
    std::atomic<int32_t> quietSamples{0};
    std::atomic<int32_t> runs{0};
    std::atomic<bool> done{false};
    std::thread watcher([&] {
        const pid_t self = gettid();
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        while (runs < 2 && std::chrono::steady_clock::now() < until)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));  // until the workers have woken
        for (int32_t sample = 0; sample < SAMPLES; sample++) {
            if (CountRunning(ThreadStates({caller, self})) <= 1)
                quietSamples++;
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        done = true;
    });
    for (; !done; runs++) {
        SetParallelThreads(runs % 1000 == 0 ? most : 2);
        ParallelFor(64, 1, [](int32_t, int32_t) {});
    }
    watcher.join();
    EXPECT_GE(quietSamples.load(), SAMPLES / 2)
        << "of " << SAMPLES << " looks, workers that take no part ran in the others";
}
#endif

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
