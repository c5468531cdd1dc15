/*
 * Checks the table that turns key presses and releases into the 16-bit answer a game gets when it
 * asks about a key. Each test starts from an empty table, presses keys in it and reads them back
 * with QueryKey. A query takes the current time and also clears the latch, so the order of queries
 * matters.
 */
#include "platform/key_state.h"

#include <gtest/gtest.h>

TEST(KeyState, HeldKeyAnswersEveryQuery)
{
    KeyStateTable table{};
    PressKey(table, 'W');
    EXPECT_NE(QueryKey(table, 'W', 0), 0);
    EXPECT_NE(QueryKey(table, 'W', 0), 0);
    ReleaseKey(table, 'W');
    EXPECT_EQ(QueryKey(table, 'W', 0), 0);
}

TEST(KeyState, PressReleasedBeforeTheQueryIsLatchedOnce)
{
    KeyStateTable table{};
    PressKey(table, KeyEnter);
    ReleaseKey(table, KeyEnter);
    EXPECT_NE(QueryKey(table, KeyEnter, 0), 0) << "a short press between two queries still counts";
    EXPECT_EQ(QueryKey(table, KeyEnter, 0), 0) << "the query clears the latch";
}

TEST(KeyState, AskingOnceAndIgnoringClearsTheLatchOfAHeldKey)
{
    KeyStateTable table{};
    PressKey(table, KeyEnter);
    // 0x8000 says the key is down now, 0x0001 that it was pressed since the last query. The cast
    // gives both sides the same sign.
    EXPECT_EQ(QueryKey(table, KeyEnter, 0), (int16_t)0x8001);
    EXPECT_EQ(QueryKey(table, KeyEnter, 0), (int16_t)0x8000);
}

TEST(KeyState, KeysOutsideTheTableAreNeverPressed)
{
    KeyStateTable table{};
    PressKey(table, 300);
    PressKey(table, -1);
    EXPECT_EQ(QueryKey(table, 300, 0), 0);
    EXPECT_EQ(QueryKey(table, -1, 0), 0);
}

// The game may ask after the estimate's end and before the input source has
// come round to releasing the key: it is let go all the same.
TEST(KeyState, AnEstimatedHoldEndsAtItsTimeWhateverTheSourceDoes)
{
    KeyStateTable table{};
    PressKeyUntil(table, KeyEscape, 0xFFFFFF00u + 150);  // across the clock's wrap
    EXPECT_EQ(QueryKey(table, KeyEscape, 0xFFFFFF00u), (int16_t)0x8001);
    EXPECT_EQ(QueryKey(table, KeyEscape, 0xFFFFFF00u + 149), (int16_t)0x8000);
    EXPECT_EQ(QueryKey(table, KeyEscape, 0xFFFFFF00u + 150), 0) << "held past the end of its estimate";
    PressKey(table, KeyEscape);
    // The clock wraps 256 past 0xFFFFFF00, so this time is 744.
    EXPECT_EQ(QueryKey(table, KeyEscape, 0xFFFFFF00u + 1000), (int16_t)0x8001) << "an exact press has no end";
}
