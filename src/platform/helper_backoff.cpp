#include "platform/helper_backoff.h"

#include <algorithm>

bool RunWasLost(int64_t runNs, int64_t callerNs, int32_t callerParts, int32_t parts)
{
    return callerParts > 0 && runNs * callerParts > callerNs * parts;
}

void NoteRun(HelperBackoff& backoff, bool lost, int32_t mostHelpers)
{
    backoff.runs++;
    backoff.lost += lost ? 1 : 0;
    if (backoff.runs < BACKOFF_WINDOW_RUNS)
        return;
    const bool lostWindow = backoff.lost * LOST_SHARE > backoff.runs;
    backoff.runs = backoff.lost = 0;
    backoff.cap = std::min(backoff.cap, mostHelpers);
    if (lostWindow) {
        backoff.cap = std::max(backoff.cap - 1, 0);
        backoff.clean_windows = 0;
    } else if (backoff.cap < mostHelpers && ++backoff.clean_windows >= CLEAN_WINDOWS_TO_RAISE) {
        backoff.cap++;
        backoff.clean_windows = 0;
    }
}
