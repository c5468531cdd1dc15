/*
 * Moves the helper cap one step at a time, with NoteRun counting runs into a window and EndWindow
 * judging it.
 */
#include "platform/helper_backoff.h"

#include <algorithm>

HelperBackoff FullBackoff(int32_t mostHelpers)
{
    return {.cap = mostHelpers, .raise_after = CLEAN_WINDOWS_TO_RAISE};
}

bool RunWasLost(int64_t runNs, int64_t callerNs, int32_t callerParts, int32_t parts)
{
    // Multiplied out to avoid a division: a caller that did 2 of 8 parts in 10 ns would need 40
    // alone, so 41 is lost and 40 is not.
    return callerParts > 0 && runNs * callerParts > callerNs * parts;
}

static void EndWindow(HelperBackoff& backoff, bool lostWindow, int32_t mostHelpers)
{
    backoff.runs = backoff.lost = 0;
    backoff.cap = std::min(backoff.cap, mostHelpers);
    // Only a try changes the wait: failures take it from 8 to 16, 32 and 64, a success back to 8.
    if (backoff.trying)
        backoff.raise_after =
            lostWindow ? std::min(2 * backoff.raise_after, MOST_CLEAN_WINDOWS_TO_RAISE) : CLEAN_WINDOWS_TO_RAISE;
    backoff.trying = false;
    if (lostWindow) {
        backoff.cap = std::max(backoff.cap - 1, 0);
        backoff.clean_windows = 0;
    } else if (backoff.cap < mostHelpers && ++backoff.clean_windows >= backoff.raise_after) {
        backoff.cap++;
        backoff.clean_windows = 0;
        backoff.trying = true;
    }
}

void NoteRun(HelperBackoff& backoff, bool lost, int32_t mostHelpers)
{
    backoff.runs++;
    backoff.lost += lost ? 1 : 0;
    if (backoff.lost >= LOST_RUNS_TO_DROP || backoff.runs >= BACKOFF_WINDOW_RUNS)
        EndWindow(backoff, backoff.lost >= LOST_RUNS_TO_DROP, mostHelpers);
}
