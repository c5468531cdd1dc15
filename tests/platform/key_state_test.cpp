#include <gtest/gtest.h>

#include "platform/key_state.h"

TEST(KeyState, HeldKeyAnswersEveryQuery)
{
    KeyStateTable table{};
    PressKey(table, 'W');
    EXPECT_NE(QueryKey(table, 'W'), 0);
    EXPECT_NE(QueryKey(table, 'W'), 0);
    ReleaseKey(table, 'W');
    EXPECT_EQ(QueryKey(table, 'W'), 0);
}

TEST(KeyState, PressReleasedBeforeTheQueryIsLatchedOnce)
{
    KeyStateTable table{};
    PressKey(table, KeyEnter);
    ReleaseKey(table, KeyEnter);
    EXPECT_NE(QueryKey(table, KeyEnter), 0) << "a short press between two queries still counts";
    EXPECT_EQ(QueryKey(table, KeyEnter), 0) << "the query clears the latch";
}

TEST(KeyState, AskingOnceAndIgnoringClearsTheLatchOfAHeldKey)
{
    KeyStateTable table{};
    PressKey(table, KeyEnter);
    EXPECT_EQ(QueryKey(table, KeyEnter), (int16_t)0x8001);
    EXPECT_EQ(QueryKey(table, KeyEnter), (int16_t)0x8000);
}

TEST(KeyState, KeysOutsideTheTableAreNeverPressed)
{
    KeyStateTable table{};
    PressKey(table, 300);
    PressKey(table, -1);
    EXPECT_EQ(QueryKey(table, 300), 0);
    EXPECT_EQ(QueryKey(table, -1), 0);
}
