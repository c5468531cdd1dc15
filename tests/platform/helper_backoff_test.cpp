#include "platform/helper_backoff.h"

#include <gtest/gtest.h>

namespace {

struct Timing {
    int64_t run_ns, caller_ns;
    int32_t caller_parts, parts;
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
        EXPECT_EQ(RunWasLost(t.run_ns, t.caller_ns, t.caller_parts, t.parts), t.lost)
            << t.run_ns << " ns, caller " << t.caller_ns << " ns for " << t.caller_parts << " of " << t.parts;
}

void NoteRuns(HelperBackoff& backoff, int32_t runs, bool lost, int32_t mostHelpers)
{
    for (int32_t run = 0; run < runs; run++)
        NoteRun(backoff, lost, mostHelpers);
}

// A whole window of which `lost` runs (too few to end it early) were lost.
void NoteWindow(HelperBackoff& backoff, int32_t lost, int32_t mostHelpers)
{
    NoteRuns(backoff, lost, true, mostHelpers);
    NoteRuns(backoff, BACKOFF_WINDOW_RUNS - lost, false, mostHelpers);
}

// A window that ends early, lost.
void NoteLostWindow(HelperBackoff& backoff, int32_t mostHelpers)
{
    NoteRuns(backoff, LOST_RUNS_TO_DROP, true, mostHelpers);
}

constexpr int32_t MOST = 7;

TEST(HelperBackoff, LostWindowsGiveUpAWorkerEachDownToTheCallerAlone)
{
    HelperBackoff backoff = FullBackoff(MOST);
    for (int32_t window = 1; window <= MOST + 2; window++) {
        NoteRuns(backoff, LOST_RUNS_TO_DROP - 1, true, MOST);
        EXPECT_EQ(backoff.cap, std::max(MOST - window + 1, 0)) << "a run before lost window " << window << " ends";
        NoteRun(backoff, true, MOST);
        EXPECT_EQ(backoff.cap, std::max(MOST - window, 0)) << "after " << window << " lost windows";
    }
}

TEST(HelperBackoff, APassingStallKeepsTheWorkers)
{
    HelperBackoff backoff = FullBackoff(MOST);
    for (int32_t window = 0; window < 3 * CLEAN_WINDOWS_TO_RAISE; window++)
        NoteWindow(backoff, LOST_RUNS_TO_DROP - 1, MOST);
    EXPECT_EQ(backoff.cap, MOST);
}

// Clean windows from a raise, or from the last lost window, to the next raise.
int32_t WindowsToRaise(HelperBackoff& backoff, int32_t mostHelpers)
{
    const int32_t cap = backoff.cap;
    for (int32_t window = 1; window <= 2 * MOST_CLEAN_WINDOWS_TO_RAISE; window++) {
        NoteWindow(backoff, 0, mostHelpers);
        if (backoff.cap != cap)
            return window;
    }
    return 0;
}

// After a busy spell, each run of clean windows tries one worker more, up
// to what the threads set allow; one lost window takes the try back.
TEST(HelperBackoff, CleanWindowsTryOneMoreWorkerAtATime)
{
    HelperBackoff backoff = FullBackoff(MOST);
    for (int32_t window = 0; window < MOST; window++)
        NoteLostWindow(backoff, MOST);
    ASSERT_EQ(backoff.cap, 0);
    for (int32_t tries = 1; tries <= MOST; tries++) {
        EXPECT_EQ(WindowsToRaise(backoff, MOST), CLEAN_WINDOWS_TO_RAISE) << "try " << tries;
        EXPECT_EQ(backoff.cap, tries);
    }
    EXPECT_EQ(WindowsToRaise(backoff, MOST), 0) << "more than the threads set";
    NoteLostWindow(backoff, MOST);
    EXPECT_EQ(backoff.cap, MOST - 1);
}

// On a machine that stays busy each failed try doubles the wait for the
// next, up to the most; a try that holds brings the wait back.
TEST(HelperBackoff, FailedTriesComeEverMoreRarely)
{
    HelperBackoff backoff = FullBackoff(1);
    NoteLostWindow(backoff, 1);
    ASSERT_EQ(backoff.cap, 0);
    for (const int32_t windows : {8, 16, 32, 64, 64}) {
        EXPECT_EQ(WindowsToRaise(backoff, 1), windows);
        NoteLostWindow(backoff, 1);
    }
    EXPECT_EQ(WindowsToRaise(backoff, 1), MOST_CLEAN_WINDOWS_TO_RAISE);
    NoteWindow(backoff, 0, 1);  // the try holds
    NoteLostWindow(backoff, 1);
    EXPECT_EQ(WindowsToRaise(backoff, 1), CLEAN_WINDOWS_TO_RAISE);
}

TEST(HelperBackoff, FewerThreadsSetLowerTheCapAtTheWindowsEnd)
{
    HelperBackoff backoff = FullBackoff(MOST);
    NoteWindow(backoff, 0, 2);
    EXPECT_EQ(backoff.cap, 2);
    NoteLostWindow(backoff, 2);
    EXPECT_EQ(backoff.cap, 1);
}

}  // namespace
