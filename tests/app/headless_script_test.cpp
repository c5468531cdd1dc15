/*
 * Feeds small scripts to ParseScript and single names to ParseKeyName, and compares the events,
 * the line number that heads the error, or the key code that comes back.
 */
#include "app/headless_script.h"

#include <gtest/gtest.h>

#include "platform/keys.h"

TEST(HeadlessScript, ReadsEveryKindOfEventInFileOrder)
{
    // The comment, the blank line and the leading spaces yield no event of their own. Frame 3
    // follows frame 20 on purpose: events keep the file's order and are not sorted by frame.
    const std::string text =
        "# walk, turn and throw\n"
        "\n"
        "5 key W down\n"
        "  12 mouse -40\n"
        "20 key 0x20 up\n"
        "3 step 100\n"
        "7 key ESCAPE down\n";
    std::vector<ScriptEvent> events;
    std::string error;
    ASSERT_TRUE(ParseScript(text, &events, &error)) << error;
    const ScriptEvent expected[] = {{5, ScriptKeyDown, 'W'},  {12, ScriptMouse, -40}, {20, ScriptKeyUp, KeySpace},
                                    {3, ScriptStep, 100},     {7, ScriptKeyDown, KeyEscape}};
    // Ends the test on a wrong count, because the loop below indexes expected by the size of
    // events.
    ASSERT_EQ(events.size(), std::size(expected));
    for (size_t i = 0; i < events.size(); i++) {
        EXPECT_EQ(events[i].frame, expected[i].frame) << "event " << i;
        EXPECT_EQ(events[i].action, expected[i].action) << "event " << i;
        EXPECT_EQ(events[i].value, expected[i].value) << "event " << i;
    }
}

TEST(HeadlessScript, NamesTheFirstLineItCannotRead)
{
    const char* faults[] = {
        "5 key W sideways", "5 key WW down", "x key W down", "-1 key W down", "5 mouse",
        "5 mouse 3.5",      "5 step -2",     "5 jump",       "5 key W down extra",
    };
    for (const char* fault : faults) {
        std::vector<ScriptEvent> events;
        std::string error;
        EXPECT_FALSE(ParseScript(std::string("1 key W down\n") + fault + "\n", &events, &error)) << fault;
        EXPECT_EQ(error.rfind("line 2:", 0), 0u) << fault << ": " << error;
    }
}

TEST(HeadlessScript, KeyNames)
{
    // Hexadecimal codes end at 0xff; 0x100, a bare 0x, a small w and an empty name give -1.
    const struct {
        const char* name;
        int code;
    } cases[] = {{"W", 'W'},         {"7", '7'},         {"SPACE", KeySpace}, {"ENTER", KeyEnter},
                 {"ESCAPE", KeyEscape}, {"LEFT", KeyLeft}, {"0x26", KeyUp},    {"0xff", 0xFF},
                 {"0x100", -1},      {"w", -1},          {"", -1},            {"0x", -1}};
    for (const auto& c : cases)
        EXPECT_EQ(ParseKeyName(c.name), c.code) << "\"" << c.name << "\"";
}
