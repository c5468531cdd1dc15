#include <sched.h>

#include <gtest/gtest.h>

#include "platform/platform.h"

namespace {

// Pinned as taskset pins a run, the process sees only those cores.
TEST(UsableCores, AreTheCoresTheProcessIsPinnedTo)
{
    cpu_set_t all;
    ASSERT_EQ(sched_getaffinity(0, sizeof all, &all), 0);
    EXPECT_EQ(PlatformUsableCores(), CPU_COUNT(&all));
    cpu_set_t pinned = all;
    for (int core = 0, kept = 0; core < CPU_SETSIZE; core++)
        if (CPU_ISSET(core, &pinned) && ++kept > 1)
            CPU_CLR(core, &pinned);
    ASSERT_EQ(sched_setaffinity(0, sizeof pinned, &pinned), 0);
    const int32_t onOne = PlatformUsableCores();
    ASSERT_EQ(sched_setaffinity(0, sizeof all, &all), 0);
    EXPECT_EQ(onOne, 1);
}

}  // namespace
