/*
 * Checks the colour code against fixed expected values: the nearest 256-colour index of console
 * colours, the mode chosen from three strings, and the SGR parameters each mode yields. The first
 * two tests walk tables and stream a row's inputs on failure, so a broken row can be told from its
 * neighbours. No test depends on another.
 */
#include "platform/terminal/terminal_colors.h"

#include <gtest/gtest.h>

TEST(TerminalColors, NearestFixedColoursOfThePalette)
{
    // Worked by hand: cube levels 0 95 135 175 215 255, greys 8 + 10 n.
    const struct {
        // Colour 7 is 192 192 192: grey 188 (n = 18, index 232 + 18 = 250) is nearer than the cube
        // levels 175 and 215.
        int attribute_color, index;
    } cases[] = {
        {0, 16}, {1, 18}, {2, 28}, {4, 88}, {6, 100}, {7, 250}, {8, 244}, {9, 21}, {12, 196}, {14, 226}, {15, 231},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Nearest256Color(CONSOLE_PALETTE[c.attribute_color]), c.index) << c.attribute_color;
}

TEST(TerminalColors, TheModeFollowsTheOverrideThenColortermThenTerm)
{
    // An unknown override such as "rainbow" falls through to the other two strings, and a null
    // term gives 256 colours, not 16.
    const struct {
        const char *override, *color_term, *term;
        ColorMode mode;
    } cases[] = {
        {nullptr, "truecolor", "xterm-256color", ColorModeTrue},
        {nullptr, "24bit", nullptr, ColorModeTrue},
        {nullptr, nullptr, "xterm-direct", ColorModeTrue},
        {nullptr, nullptr, "xterm-256color", ColorMode256},
        {nullptr, nullptr, "screen", ColorMode256},
        {nullptr, nullptr, nullptr, ColorMode256},
        {nullptr, nullptr, "linux", ColorMode16},
        {nullptr, "", "vt100", ColorMode16},
        {"16", "truecolor", "xterm-256color", ColorMode16},
        {"256", "truecolor", nullptr, ColorMode256},
        {"truecolor", nullptr, "linux", ColorModeTrue},
        {"rainbow", nullptr, "linux", ColorMode16},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ChooseColorMode(c.override, c.color_term, c.term), c.mode)
            << (c.override ? c.override : "-") << " " << (c.color_term ? c.color_term : "-") << " "
            << (c.term ? c.term : "-");
}

TEST(TerminalColors, ParamsOfEachMode)
{
    EXPECT_STREQ(BuildColorParams(ColorModeTrue).foreground[1].text, "38;2;0;0;128");
    EXPECT_STREQ(BuildColorParams(ColorModeTrue).background[7].text, "48;2;192;192;192");
    EXPECT_STREQ(BuildColorParams(ColorMode256).foreground[12].text, "38;5;196");
    // Console blue (1) is ANSI colour 4; bright red (12) is bright ANSI 1.
    EXPECT_STREQ(BuildColorParams(ColorMode16).foreground[1].text, "34");
    EXPECT_STREQ(BuildColorParams(ColorMode16).background[12].text, "101");
    // Console 6 is green 2 plus red 4, in ANSI 2 + 1 = 3, hence 33.
    EXPECT_STREQ(BuildColorParams(ColorMode16).foreground[6].text, "33");
}
