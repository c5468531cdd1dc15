#include <windows.h>

#include <bit>

#include <gtest/gtest.h>

#include "platform/platform.h"

namespace {

// Limited as start /affinity limits a process, it sees only those cores.
TEST(UsableCores, AreTheCoresTheProcessMayRunOn)
{
    DWORD_PTR all, system;
    ASSERT_TRUE(GetProcessAffinityMask(GetCurrentProcess(), &all, &system));
    EXPECT_EQ(PlatformUsableCores(), std::popcount((uint64_t)all));
    const DWORD_PTR lowest = all & (~all + 1);
    ASSERT_TRUE(SetProcessAffinityMask(GetCurrentProcess(), lowest));
    const int32_t onOne = PlatformUsableCores();
    ASSERT_TRUE(SetProcessAffinityMask(GetCurrentProcess(), all));
    EXPECT_EQ(onOne, 1);
}

}  // namespace
