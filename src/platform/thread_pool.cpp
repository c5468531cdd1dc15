#include "platform/thread_pool.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <system_error>
#include <thread>

#include "platform/helper_backoff.h"
#include "platform/platform.h"

constexpr int32_t MAX_THREADS = 8;
// In a game 85 runs in 100 follow the last one within 15 microseconds, the
// rest (after the serial steps between frames) after 150 or more. A worker
// that took part in a run waits this long for the next, then sleeps, so
// that it sleeps through what the caller does alone.
constexpr auto SPIN_TIME = std::chrono::microseconds(30);

// Parts are claimed from one word: the run's tag above, the next part
// below. A worker reads the run's record between loading the word and
// claiming with it, as a reader of a sequence lock does; the caller closes
// the word under a new tag before it rewrites the record (each field a
// release store, read back with acquire: a worker that reads any new field
// fails its claim). So a worker late from the last run never claims a part
// of the next with the last one's record, and the caller never waits for
// it to leave.
constexpr uint64_t CLOSED_RUN = 0xffffffffull;

struct ParallelRun {
    std::atomic<PartWork> work;
    std::atomic<void*> context;
    std::atomic<int32_t> count, grain, parts;
    std::atomic<int32_t> helpers;  // workers 0 .. helpers - 1 take parts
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

// The pool's state, one record.
struct ThreadPool {
    ParallelRun current_run;
    std::atomic<uint64_t> claim{CLOSED_RUN};
    std::atomic<uint64_t> run_number{0};
    std::atomic<uint64_t> rest_after_run{0};  // the last run before the caller goes on alone
    std::atomic<int32_t> parts_done;
    std::once_flag started;
    int32_t workers_started;
    std::atomic<int32_t> threads_taking_part{1};
    HelperBackoff backoff = FullBackoff(MAX_THREADS - 1);  // read and written by the calling thread only
    RunVerdict verdict_hook = nullptr;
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

struct ClaimedPart {
    PartWork work;
    void* context;
    int32_t first, end;
};

// The next part for the thread `index` (-1: the caller), or false when the
// run it finds has none left for it.
static bool ClaimPart(int32_t index, ClaimedPart& claimed)
{
    const ParallelRun& run = Pool.current_run;
    uint64_t word = Pool.claim.load(std::memory_order_acquire);
    for (;;) {
        if ((word & CLOSED_RUN) == CLOSED_RUN)
            return false;
        const int32_t part = (int32_t)(word & CLOSED_RUN);
        const int32_t grain = run.grain.load(std::memory_order_acquire);
        const int32_t count = run.count.load(std::memory_order_acquire);
        const int32_t parts = run.parts.load(std::memory_order_acquire);
        const int32_t helpers = run.helpers.load(std::memory_order_acquire);
        claimed = {run.work.load(std::memory_order_acquire), run.context.load(std::memory_order_acquire), part * grain,
                   0};
        claimed.end = std::min(claimed.first + grain, count);
        if (part >= parts || index >= helpers)
            return false;
        if (Pool.claim.compare_exchange_weak(word, word + 1, std::memory_order_acq_rel, std::memory_order_acquire))
            return true;
    }
}

// Parts taken until none is left; returns how many.
static int32_t TakeParts(int32_t index)
{
    int32_t taken = 0;
    for (ClaimedPart part; ClaimPart(index, part); taken++) {
        part.work(part.first, part.end, part.context);
        Pool.parts_done.fetch_add(1, std::memory_order_release);
    }
    return taken;
}

static bool SitsOut(int32_t index)
{
    return index + 1 >= Pool.threads_taking_part.load(std::memory_order_relaxed);
}

// Spins a while (unless this worker sits out every run, or the caller
// goes on alone after `seen`), then sleeps, until a run other than `seen`
// is published.
static uint64_t AwaitRun(int32_t index, uint64_t seen)
{
    const auto until = std::chrono::steady_clock::now() + SPIN_TIME;
    for (int32_t i = 1; !SitsOut(index) && Pool.rest_after_run.load(std::memory_order_relaxed) != seen; i++) {
        const uint64_t number = Pool.run_number.load(std::memory_order_acquire);
        if (number != seen)
            return number;
        CpuRelax();
        if (i % 64 == 0 && std::chrono::steady_clock::now() > until)
            break;
    }
    Sleeper& sleeper = Pool.sleepers[index];
    std::unique_lock<std::mutex> hold(Pool.sleep_lock);
    sleeper.asleep.store(true);
    uint64_t number;
    sleeper.wake_up.wait(hold, [&] { return (number = Pool.run_number.load()) != seen; });
    sleeper.asleep.store(false);
    return number;
}

static void WorkerLoop(int32_t index)
{
    for (uint64_t seen = 0;;) {
        seen = AwaitRun(index, seen);
        if (index + 1 < Pool.current_run.helpers.load(std::memory_order_relaxed))
            WakeIfAsleep(index + 1);
        TakeParts(index);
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
    const int32_t clamped = std::clamp(threads, 1, Pool.workers_started + 1);
    if (Pool.threads_taking_part.exchange(clamped, std::memory_order_relaxed) != clamped)
        Pool.backoff = FullBackoff(MAX_THREADS - 1);
}

void RestParallelWorkers()
{
    Pool.rest_after_run.store(Pool.run_number.load(std::memory_order_relaxed), std::memory_order_relaxed);
}

int32_t ThreadsForNextRun()
{
    return std::min(ParallelThreads(), Pool.backoff.cap + 1);
}

void SetParallelVerdictHook(RunVerdict lost)
{
    Pool.verdict_hook = lost;
    Pool.backoff = FullBackoff(MAX_THREADS - 1);
}

// The record is rewritten only under a closed word, and the parts open
// before the workers are told of the run.
static void PublishRun(PartWork work, void* context, int32_t count, int32_t grain, int32_t parts, int32_t helpers)
{
    const uint64_t number = Pool.run_number.load(std::memory_order_relaxed) + 1;
    const uint64_t tag = number << 32;
    Pool.claim.store(tag | CLOSED_RUN, std::memory_order_relaxed);
    ParallelRun& run = Pool.current_run;
    run.work.store(work, std::memory_order_release);
    run.context.store(context, std::memory_order_release);
    run.count.store(count, std::memory_order_release);
    run.grain.store(grain, std::memory_order_release);
    run.parts.store(parts, std::memory_order_release);
    run.helpers.store(helpers, std::memory_order_release);
    Pool.parts_done.store(0, std::memory_order_relaxed);
    Pool.claim.store(tag, std::memory_order_release);
    Pool.run_number.store(number, std::memory_order_release);
}

static int64_t Nanoseconds(std::chrono::steady_clock::duration span)
{
    return std::chrono::duration_cast<std::chrono::nanoseconds>(span).count();
}

// The caller takes parts beside the helpers, then waits for the parts that
// others still hold; how long each took tells whether the helpers paid.
static bool RunWithHelpers(PartWork work, void* context, int32_t count, int32_t grain, int32_t parts, int32_t helpers)
{
    const auto start = std::chrono::steady_clock::now();
    PublishRun(work, context, count, grain, parts, helpers);
    WakeIfAsleep(0);
    const int32_t callerParts = TakeParts(-1);
    const auto callerDone = std::chrono::steady_clock::now();
    while (Pool.parts_done.load(std::memory_order_acquire) != parts)
        CpuRelax();
    if (Pool.verdict_hook != nullptr)
        return Pool.verdict_hook();
    return RunWasLost(Nanoseconds(std::chrono::steady_clock::now() - start), Nanoseconds(callerDone - start),
                      callerParts, parts);
}

void RunParallel(int32_t count, int32_t grain, PartWork work, void* context)
{
    if (count <= 0)
        return;
    std::call_once(Pool.started, StartPool);
    grain = std::max(grain, 1);
    const int32_t parts = (count - 1) / grain + 1;
    const int32_t mostHelpers = Pool.threads_taking_part.load(std::memory_order_relaxed) - 1;
    const int32_t helpers = std::min({mostHelpers, Pool.backoff.cap, parts - 1});
    bool lost = false;
    if (helpers > 0)
        lost = RunWithHelpers(work, context, count, grain, parts, helpers);
    else
        for (int32_t first = 0; first < count; first += grain)
            work(first, std::min(first + grain, count), context);
    if (mostHelpers > 0 && parts > 1)
        NoteRun(Pool.backoff, lost, mostHelpers);
}
