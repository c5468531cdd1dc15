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
// In a game 85 runs in 100 follow the last one within 15 microseconds, the
// rest (after the serial steps between frames) after 150 or more. A worker
// that took part in a run waits this long for the next, then sleeps, so
// that it sleeps through what the caller does alone.
constexpr auto SPIN_TIME = std::chrono::microseconds(30);

struct ParallelRun {
    PartWork work;
    void* context;
    int32_t count, grain, parts;
    int32_t helpers;  // workers 0 .. helpers - 1 take parts
};

// A worker that found no run for a while, or takes no part, sleeps on its
// own condition until it is wanted: the caller wakes worker 0, and each
// worker woken wakes the next one the run wants. A worker marks itself
// asleep and looks at the run number under the lock, and a waker reads the
// mark after the run is published: no run can slip past a worker on its
// way to sleep.
struct Sleeper {
    std::condition_variable wake_up;
    std::atomic<bool> asleep{false};
};

// The run is published by its number. Before the caller writes the next
// one it sets the number to WRITING_RUN and waits until no worker is in a
// run; a worker counts itself in and then reads the number again, so it
// either holds the caller back or sees that a new run is on its way. A
// worker that joins late finds every part taken and never calls the work.
constexpr uint64_t WRITING_RUN = ~0ull;

// The pool's state, one record.
struct ThreadPool {
    ParallelRun current_run;
    std::atomic<uint64_t> run_number;
    std::atomic<int32_t> next_part;
    std::atomic<int32_t> parts_done;
    std::atomic<int32_t> workers_in_run;
    std::once_flag started;
    int32_t workers_started;
    std::atomic<int32_t> threads_taking_part{1};
    // Never destroyed: detached workers sleep on them until the process ends.
    std::mutex& sleep_lock = *new std::mutex;
    Sleeper* const sleepers = new Sleeper[MAX_THREADS];
};
static ThreadPool Pool;

static void CpuRelax()
{
#if defined(__x86_64__) || defined(__i386__)
    __builtin_ia32_pause();
#else
    std::this_thread::yield();
#endif
}

static void WakeIfAsleep(int32_t worker)
{
    Sleeper& sleeper = Pool.sleepers[worker];
    if (!sleeper.asleep.load())
        return;
    std::lock_guard<std::mutex> hold(Pool.sleep_lock);
    sleeper.wake_up.notify_one();
}

static void TakeParts(const ParallelRun& run)
{
    for (int32_t part; (part = Pool.next_part.fetch_add(1, std::memory_order_relaxed)) < run.parts;) {
        const int32_t first = part * run.grain;
        run.work(first, std::min(first + run.grain, run.count), run.context);
        Pool.parts_done.fetch_add(1, std::memory_order_release);
    }
}

static bool IsNewRun(uint64_t number, uint64_t seen)
{
    return number != seen && number != WRITING_RUN;
}

static bool SitsOut(int32_t index)
{
    return index + 1 >= Pool.threads_taking_part.load(std::memory_order_relaxed);
}

// Spins a while (unless this worker sits out every run), then sleeps,
// until a run other than `seen` is published.
static uint64_t AwaitRun(int32_t index, uint64_t seen)
{
    const auto until = std::chrono::steady_clock::now() + SPIN_TIME;
    for (int32_t i = 1; !SitsOut(index); i++) {
        const uint64_t number = Pool.run_number.load(std::memory_order_acquire);
        if (IsNewRun(number, seen))
            return number;
        CpuRelax();
        if (i % 64 == 0 && std::chrono::steady_clock::now() > until)
            break;
    }
    Sleeper& sleeper = Pool.sleepers[index];
    std::unique_lock<std::mutex> hold(Pool.sleep_lock);
    sleeper.asleep.store(true);
    uint64_t number;
    sleeper.wake_up.wait(hold, [&] { return IsNewRun(number = Pool.run_number.load(), seen); });
    sleeper.asleep.store(false);
    return number;
}

static void WorkerLoop(int32_t index)
{
    uint64_t seen = 0;
    for (;;) {
        const uint64_t number = AwaitRun(index, seen);
        seen = number;
        Pool.workers_in_run.fetch_add(1);
        if (Pool.run_number.load() == number && index < Pool.current_run.helpers) {
            if (index + 1 < Pool.current_run.helpers)
                WakeIfAsleep(index + 1);
            TakeParts(Pool.current_run);
        }
        Pool.workers_in_run.fetch_sub(1, std::memory_order_release);
    }
}

static void StartPool()
{
    const int32_t wanted = std::min(PlatformUsableCores(), MAX_THREADS) - 1;
    for (; Pool.workers_started < wanted; Pool.workers_started++) {
        try {
            std::thread(WorkerLoop, Pool.workers_started).detach();
        } catch (const std::system_error&) {
            break;  // the parts run on fewer threads
        }
    }
    Pool.threads_taking_part.store(Pool.workers_started + 1);
}

int32_t ParallelThreads()
{
    std::call_once(Pool.started, StartPool);
    return Pool.threads_taking_part.load(std::memory_order_relaxed);
}

void SetParallelThreads(int32_t threads)
{
    std::call_once(Pool.started, StartPool);
    Pool.threads_taking_part.store(std::clamp(threads, 1, Pool.workers_started + 1), std::memory_order_relaxed);
}

void RunParallel(int32_t count, int32_t grain, PartWork work, void* context)
{
    if (count <= 0)
        return;
    std::call_once(Pool.started, StartPool);
    grain = std::max(grain, 1);
    const int32_t parts = (count - 1) / grain + 1;
    const int32_t helpers = std::min(Pool.threads_taking_part.load(std::memory_order_relaxed), parts) - 1;
    if (helpers == 0) {
        for (int32_t first = 0; first < count; first += grain)
            work(first, std::min(first + grain, count), context);
        return;
    }
    const uint64_t number = Pool.run_number.load(std::memory_order_relaxed) + 1;
    Pool.run_number.store(WRITING_RUN);
    while (Pool.workers_in_run.load() != 0)
        CpuRelax();  // a late worker of the last run is on its way out
    Pool.current_run = {work, context, count, grain, parts, helpers};
    Pool.next_part.store(0, std::memory_order_relaxed);
    Pool.parts_done.store(0, std::memory_order_relaxed);
    Pool.run_number.store(number);
    WakeIfAsleep(0);
    TakeParts(Pool.current_run);
    while (Pool.parts_done.load(std::memory_order_acquire) != parts)
        CpuRelax();
}
