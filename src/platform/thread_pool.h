#pragma once

#include <cstdint>

// A few worker threads of our own, started by the first parallel run and
// kept for the life of the process. A run splits the items 0 .. count - 1
// into parts of `grain` items; the workers and the calling thread take
// parts until none is left, and the call returns when all are done.
// Between runs the workers wait a few microseconds, then sleep. Runs that
// keep ending later than the caller alone would have ended them take fewer
// workers for a while (platform/helper_backoff.h).
//
// Each part must write only what no other part touches, from inputs that
// no part changes: then the result is the same whatever the number of
// threads and however the parts fall to them.

using PartWork = void (*)(int32_t first, int32_t end, void* context);

void RunParallel(int32_t count, int32_t grain, PartWork work, void* context);

// work(first, end) with a lambda or a plain function.
template <typename Work>
void ParallelFor(int32_t count, int32_t grain, Work work)
{
    RunParallel(
        count, grain,
        [](int32_t first, int32_t end, void* context) { (*(const Work*)context)(first, end); },
        (void*)&work);
}

// Threads that take part in a run, the caller's included: at most eight,
// at most the cores the process may use. Setting 1 runs every part on the caller.
// A new count gives back the workers that runs gave up.
int32_t ParallelThreads();
void SetParallelThreads(int32_t threads);

// No run follows for longer than workers wait for one: they sleep now
// rather than spin through what the caller does alone.
void RestParallelWorkers();

// Threads the next run of many parts takes: fewer than set while the runs
// have given workers up. For the caller, to cut work into parts to match.
int32_t ThreadsForNextRun();

// For tests: whether each run with helpers was lost, in place of the clock's
// verdict; nullptr gives the clock back. Either gives back every worker.
using RunVerdict = bool (*)();
void SetParallelVerdictHook(RunVerdict lost);
