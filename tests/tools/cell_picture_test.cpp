/*
 * Checks the two conversions between pictures and console cells: a 2 x 2 canvas stretched to 4 x 2
 * cells through a freshly made colour table, and two cells painted back into pixels.
 */
#include "cell_picture.h"

#include <vector>

#include <gtest/gtest.h>

#include "color_table_maker.h"

namespace {

std::vector<Cell> RealTable()
{
    std::vector<Cell> table(COLOR_CELLS);
    MakeColorTable(table.data());
    return table;
}

int Background(Cell c) { return c.attribute >> 4; }

}  // namespace

// A picture drawn over the whole console: each cell takes the nearest
// pixel, as the sprite blitter picks it, through the colour table.
TEST(CellPicture, StretchesThePictureOverTheCellsAndLooksEachPixelUp)
{
    Canvas picture = MakeCanvas(2, 2, {0, 0, 0});
    // Pixel24 lists blue, green, red, so the 255 in third place is red.
    At(picture, 0, 0) = {0, 0, 255};      // red
    At(picture, 1, 0) = {0, 255, 0};      // green
    At(picture, 0, 1) = {255, 0, 0};      // blue
    At(picture, 1, 1) = {255, 255, 255};  // white
    const std::vector<Cell> cells = PictureToCells(picture, 4, 2, RealTable());
    // Four columns over two pixels: columns 0 and 1 take pixel 0, columns 2 and 3 take pixel 1.
    const int expected[2][4] = {{12, 12, 10, 10}, {9, 9, 15, 15}};
    for (int row = 0; row < 2; row++)
        for (int col = 0; col < 4; col++) {
            const Cell c = cells[row * 4 + col];
            EXPECT_EQ(c.character, ' ') << row << ", " << col;
            EXPECT_EQ(Background(c), expected[row][col]) << row << ", " << col;
        }
}

TEST(CellPicture, PaintsAShadeAsItsShareOfForeground)
{
    // Attribute 0x44 has equal foreground and background, 0x0F is white on black. A cell paints 8
    // x 16 = 128 pixels, so a half shade gives 64 white ones.
    const std::vector<Cell> cells = {{' ', 0, 0x44}, {0xB1, 0, 0x0F}};
    const Canvas painted = PaintCells(cells, 2, 1);
    ASSERT_EQ(painted.width, 16);
    ASSERT_EQ(painted.height, 16);
    int white = 0;
    for (int y = 0; y < 16; y++)
        for (int x = 0; x < 8; x++) {
            EXPECT_EQ(painted.pixels[y * 16 + x], (Pixel24{0, 0, 128})) << "dark red space";
            white += painted.pixels[y * 16 + 8 + x] == Pixel24{255, 255, 255};
        }
    EXPECT_EQ(white, 64) << "half of the medium shade's cell is foreground";
}
