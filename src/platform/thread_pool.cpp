#include "platform/thread_pool.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <system_error>
#include <thread>

#include "platform/platform.h"

constexpr int32_t MAX_THREADS = 8;
// The parallel passes of a frame follow each other within microseconds;
// a worker waits this long for the next before it goes to sleep.
constexpr auto SPIN_TIME = std::chrono::microseconds(300);

struct ParallelRun {
    PartWork work;
    void* context;
    int32_t count, grain, parts;
};

// The run is published by its number. Before the caller writes the next
// one it sets the number to WRITING_RUN and waits until no worker is in a
// run; a worker counts itself in and then reads the number again, so it
// either holds the caller back or sees that a new run is on its way. A
// worker that joins late finds every part taken and never calls the work.
constexpr uint64_t WRITING_RUN = ~0ull;
static ParallelRun currentRun;
static std::atomic<uint64_t> runNumber;
static std::atomic<int32_t> nextPart;
static std::atomic<int32_t> partsDone;
static std::atomic<int32_t> workersInRun;

static std::once_flag poolStarted;
static int32_t workersStarted;
static std::atomic<int32_t> threadsTakingPart{1};

// Workers that found no run for a while sleep here. A worker counts itself
// asleep and looks at the run number under the lock, and the caller reads
// the count under it after publishing a run: no run can slip past a worker
// on its way to sleep.
// Never destroyed: detached workers sleep on them until the process ends.
static std::mutex& sleepLock = *new std::mutex;
static std::condition_variable& wakeUp = *new std::condition_variable;
static int32_t workersAsleep;  // guarded by sleepLock

static void CpuRelax()
{
#if defined(__x86_64__) || defined(__i386__)
    __builtin_ia32_pause();
#else
    std::this_thread::yield();
#endif
}

static bool AnyWorkerAsleep()
{
    std::lock_guard<std::mutex> hold(sleepLock);
    return workersAsleep > 0;
}

static void TakeParts(const ParallelRun& run)
{
    for (int32_t part; (part = nextPart.fetch_add(1, std::memory_order_relaxed)) < run.parts;) {
        const int32_t first = part * run.grain;
        run.work(first, std::min(first + run.grain, run.count), run.context);
        partsDone.fetch_add(1, std::memory_order_release);
    }
}

static bool IsNewRun(uint64_t number, uint64_t seen)
{
    return number != seen && number != WRITING_RUN;
}

// Spins a while, then sleeps, until a run other than `seen` is published.
static uint64_t AwaitRun(uint64_t seen)
{
    const auto until = std::chrono::steady_clock::now() + SPIN_TIME;
    for (int32_t i = 1;; i++) {
        const uint64_t number = runNumber.load(std::memory_order_acquire);
        if (IsNewRun(number, seen))
            return number;
        CpuRelax();
        if (i % 64 == 0 && std::chrono::steady_clock::now() > until)
            break;
    }
    std::unique_lock<std::mutex> hold(sleepLock);
    workersAsleep++;
    uint64_t number;
    wakeUp.wait(hold, [&] { return IsNewRun(number = runNumber.load(), seen); });
    // The caller woke one worker; that one wakes the rest, so the caller is
    // back at its own parts at once.
    const bool othersAsleep = --workersAsleep > 0;
    hold.unlock();
    if (othersAsleep)
        wakeUp.notify_all();
    return number;
}

static void WorkerLoop(int32_t index)
{
    uint64_t seen = 0;
    for (;;) {
        const uint64_t number = AwaitRun(seen);
        seen = number;
        if (index + 1 >= threadsTakingPart.load(std::memory_order_relaxed))
            continue;  // this worker sits out
        workersInRun.fetch_add(1);
        if (runNumber.load() == number)
            TakeParts(currentRun);
        workersInRun.fetch_sub(1, std::memory_order_release);
    }
}

static void StartPool()
{
    const int32_t wanted = std::min(PlatformUsableCores(), MAX_THREADS) - 1;
    for (; workersStarted < wanted; workersStarted++) {
        try {
            std::thread(WorkerLoop, workersStarted).detach();
        } catch (const std::system_error&) {
            break;  // the parts run on fewer threads
        }
    }
    threadsTakingPart.store(workersStarted + 1);
}

int32_t ParallelThreads()
{
    std::call_once(poolStarted, StartPool);
    return threadsTakingPart.load(std::memory_order_relaxed);
}

void SetParallelThreads(int32_t threads)
{
    std::call_once(poolStarted, StartPool);
    threadsTakingPart.store(std::clamp(threads, 1, workersStarted + 1), std::memory_order_relaxed);
}

void RunParallel(int32_t count, int32_t grain, PartWork work, void* context)
{
    if (count <= 0)
        return;
    std::call_once(poolStarted, StartPool);
    grain = std::max(grain, 1);
    const ParallelRun run = {work, context, count, grain, (count - 1) / grain + 1};
    if (threadsTakingPart.load(std::memory_order_relaxed) == 1 || run.parts == 1) {
        for (int32_t first = 0; first < count; first += grain)
            work(first, std::min(first + grain, count), context);
        return;
    }
    const uint64_t number = runNumber.load(std::memory_order_relaxed) + 1;
    runNumber.store(WRITING_RUN);
    while (workersInRun.load() != 0)
        CpuRelax();  // a late worker of the last run is on its way out
    currentRun = run;
    nextPart.store(0, std::memory_order_relaxed);
    partsDone.store(0, std::memory_order_relaxed);
    runNumber.store(number);
    if (AnyWorkerAsleep())
        wakeUp.notify_one();
    TakeParts(run);
    while (partsDone.load(std::memory_order_acquire) != run.parts)
        CpuRelax();
}
