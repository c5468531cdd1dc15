/*
 * Makes the colour table once for the process and checks its entries: the two ends, the sixteen
 * palette colours, the characters in use and one dithered colour. Colours reach their entry
 * through CellFor, and PlainColor turns an undithered cell back into a palette index.
 */
#include "color_table_maker.h"

#include <vector>

#include <gtest/gtest.h>

#include "core/palette.h"

namespace {

const std::vector<Cell>& Table()
{
    static const std::vector<Cell> table = [] {
        std::vector<Cell> t(COLOR_CELLS);
        MakeColorTable(t.data());
        return t;
    }();
    return table;
}

Cell CellFor(int red, int green, int blue)
{
    // Six bits per channel, red highest: white gives 63 * 4096 + 63 * 64 + 63 = 262143, the last
    // entry.
    return Table()[(red >> 2) * 4096 + (green >> 2) * 64 + (blue >> 2)];
}

// The colour a plain cell shows: a space shows its background, a full block its foreground.
int PlainColor(Cell cell)
{
    if (cell.character == ' ')
        return cell.attribute >> 4 & 15;
    if (cell.character == 0xDB)
        return cell.attribute & 15;
    // A shade block mixes two colours; -1 equals no palette index, so a dithered cell fails the
    // comparison.
    return -1;
}

}  // namespace

TEST(ColorTable, BlackIsTheFirstEntryAndWhiteTheLast)
{
    EXPECT_EQ(Table().front(), (Cell{' ', 0, 0x00}));
    EXPECT_EQ(PlainColor(Table().back()), 15);
}

TEST(ColorTable, EveryPaletteColourShowsAsItselfWithoutDither)
{
    for (int c = 0; c < 16; c++) {
        const PaletteColor p = CONSOLE_PALETTE[c];
        EXPECT_EQ(PlainColor(CellFor(p.red, p.green, p.blue)), c) << "palette colour " << c;
    }
}

TEST(ColorTable, UsesOnlyShadeBlocksAndSpaces)
{
    for (const Cell& cell : Table()) {
        ASSERT_TRUE(cell.character == ' ' || (cell.character >= 0xB0 && cell.character <= 0xB2) ||
                    cell.character == 0xDB)
            << (int)cell.character;
        ASSERT_EQ(cell.spare, 0);
        ASSERT_LT(cell.attribute, 0x100);
    }
}

// Between two far-apart palette colours only a dither of the two can do.
TEST(ColorTable, AColourBetweenPaletteColoursIsADitherOfThem)
{
    const Cell orange = CellFor(255, 128, 0);
    ASSERT_GE(orange.character, 0xB0);
    ASSERT_LE(orange.character, 0xB2);
    const int fg = orange.attribute & 15, bg = orange.attribute >> 4;
    // Either colour may be the foreground, since swapping the two only turns the shade's share
    // around.
    EXPECT_TRUE((fg == 12 && bg == 14) || (fg == 14 && bg == 12)) << fg << " on " << bg;
}
