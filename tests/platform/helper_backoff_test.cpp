#include "platform/helper_backoff.h"

#include <gtest/gtest.h>

namespace {

struct Timing {
    int64_t runNs, callerNs;
    int32_t callerParts, parts;
    bool lost;
};

TEST(HelperBackoff, ARunIsLostWhenTheCallerAloneWouldHaveEndedSooner)
{
    const Timing timings[] = {
        {500, 500, 4, 8, false},   // half the parts in the run's time: twice as fast
        {1000, 500, 4, 8, false},  // as fast as the caller alone
        {1001, 500, 4, 8, true},   // a nanosecond behind it
        {900, 100, 1, 8, true},    // the caller waited long for the others' parts
        {5000, 0, 0, 8, false},    // the workers took every part: nothing to compare
        {100, 100, 8, 8, false},   // the caller took every part
    };
    for (const Timing& t : timings)
        EXPECT_EQ(RunWasLost(t.runNs, t.callerNs, t.callerParts, t.parts), t.lost)
            << t.runNs << " ns, caller " << t.callerNs << " ns for " << t.callerParts << " of " << t.parts;
}

// A window of runs of which `lost` were lost.
void NoteWindow(HelperBackoff& backoff, int32_t lost, int32_t mostHelpers)
{
    for (int32_t run = 0; run < BACKOFF_WINDOW_RUNS; run++)
        NoteRun(backoff, run < lost, mostHelpers);
}

constexpr int32_t MOST = 7;
constexpr int32_t MANY_LOST = BACKOFF_WINDOW_RUNS / LOST_SHARE + 1;

TEST(HelperBackoff, LostWindowsGiveUpAWorkerEachDownToTheCallerAlone)
{
    HelperBackoff backoff{MOST};
    for (int32_t window = 1; window <= MOST + 2; window++) {
        NoteWindow(backoff, MANY_LOST, MOST);
        EXPECT_EQ(backoff.cap, std::max(MOST - window, 0)) << "after " << window << " lost windows";
    }
}

TEST(HelperBackoff, APassingStallKeepsTheWorkers)
{
    HelperBackoff backoff{MOST};
    for (int32_t window = 0; window < 3 * CLEAN_WINDOWS_TO_RAISE; window++)
        NoteWindow(backoff, MANY_LOST - 1, MOST);
    EXPECT_EQ(backoff.cap, MOST);
}

// After a busy spell, each run of clean windows tries one worker more, up
// to what the threads set allow; one lost window takes the try back.
TEST(HelperBackoff, CleanWindowsTryOneMoreWorkerAtATime)
{
    HelperBackoff backoff{MOST};
    for (int32_t window = 0; window < MOST; window++)
        NoteWindow(backoff, BACKOFF_WINDOW_RUNS, MOST);
    ASSERT_EQ(backoff.cap, 0);
    for (int32_t tries = 1; tries <= MOST + 1; tries++) {
        for (int32_t window = 1; window < CLEAN_WINDOWS_TO_RAISE; window++)
            NoteWindow(backoff, 0, MOST);
        EXPECT_EQ(backoff.cap, std::min(tries - 1, MOST)) << "a window before try " << tries;
        NoteWindow(backoff, 0, MOST);
        EXPECT_EQ(backoff.cap, std::min(tries, MOST)) << "try " << tries;
    }
    NoteWindow(backoff, MANY_LOST, MOST);
    EXPECT_EQ(backoff.cap, MOST - 1);
}

TEST(HelperBackoff, FewerThreadsSetLowerTheCapAtTheWindowsEnd)
{
    HelperBackoff backoff{MOST};
    NoteWindow(backoff, 0, 2);
    EXPECT_EQ(backoff.cap, 2);
    NoteWindow(backoff, MANY_LOST, 2);
    EXPECT_EQ(backoff.cap, 1);
}

}  // namespace
