#pragma once

#include <cstdint>

// How many workers a parallel run may take, learnt from the runs before it.
// A run is lost when it ends later than the caller alone would have ended
// it: a worker that lost its core holds a part, or joins late and takes
// the last one. A machine busier than its cores loses run after run; then
// the runs give up a worker at a time, down to the caller alone, and now
// and then try one more again. Which thread takes which part never changes
// what a part computes, so every count draws the same frame.
struct HelperBackoff {
    int32_t cap;  // helpers a run may take
    int32_t runs = 0, lost = 0;
    int32_t clean_windows = 0;
    int32_t raise_after;  // clean windows before the next try
    bool trying = false;  // this window tries one worker more
};

// Runs judged together, about three frames' worth.
constexpr int32_t BACKOFF_WINDOW_RUNS = 32;
// More than a quarter of a window lost gives up a worker at once; a passing
// stall costs a few runs, not a worker.
constexpr int32_t LOST_RUNS_TO_DROP = BACKOFF_WINDOW_RUNS / 4 + 1;
// Clean windows in a row before one more worker is tried. Each try that
// fails doubles the wait, up to the most: on a machine that stays busy the
// tries cost about one window in that many.
constexpr int32_t CLEAN_WINDOWS_TO_RAISE = 8;
constexpr int32_t MOST_CLEAN_WINDOWS_TO_RAISE = 64;

HelperBackoff FullBackoff(int32_t mostHelpers);

// Lost when the run took longer than the caller's own parts' time spread
// over all the parts. A caller that took no part cannot tell.
bool RunWasLost(int64_t runNs, int64_t callerNs, int32_t callerParts, int32_t parts);

// One run that could have split its parts; `mostHelpers` is what the
// threads set allow.
void NoteRun(HelperBackoff& backoff, bool lost, int32_t mostHelpers);
