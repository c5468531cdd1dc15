/*
 * Turns a picture into console cells and shows them, either as coloured terminal text or as a
 * painted canvas. A table read from disk maps each 6-bit-per-channel colour to a cell;
 * PictureToCells samples the picture and looks each sample up there. PrintCells and PaintCells
 * both take the resulting row-by-row grid, so width and height must be the ones it was made with.
 */
#include "cell_picture.h"

#include <cstdio>

#include "core/palette.h"

bool ReadColorTableFile(const std::string& path, std::vector<Cell>& table)
{
    // Sized before the file is opened, so even after a failure every 6-bit colour index stays in
    // range.
    table.assign(64 * 64 * 64, Cell{});
    FILE* in = std::fopen(path.c_str(), "rb");
    if (!in)
        return false;
    const bool read = std::fread(table.data(), sizeof(Cell), table.size(), in) == table.size();
    std::fclose(in);
    return read;
}

std::vector<Cell> PictureToCells(const Canvas& picture, int width, int height, const std::vector<Cell>& table)
{
    std::vector<Cell> cells((size_t)width * height);
    for (int row = 0; row < height; row++)
        for (int col = 0; col < width; col++) {
            // Multiplying before dividing keeps the sample inside the picture: with 600 pixel rows
            // and 50 cell rows, row 49 reads pixel row 588.
            const Pixel24 p = picture.pixels[(size_t)(row * picture.height / height) * picture.width +
                                             (size_t)(col * picture.width / width)];
            // Dropping two bits gives levels 0 to 63, red slowest: (255, 128, 0) becomes 63 * 4096
            // + 32 * 64 + 0 = 260096.
            cells[(size_t)row * width + col] = table[(p.red >> 2) * 4096 + (p.green >> 2) * 64 + (p.blue >> 2)];
        }
    return cells;
}

// Null means the character is printable ASCII and can be written as it is.
static const char* Glyph(uint8_t character)
{
    switch (character) {
    case 0xB0: return "\u2591";
    case 0xB1: return "\u2592";
    case 0xB2: return "\u2593";
    case 0xDB: return "\u2588";
    case 0xDC: return "\u2584";
    case 0xDF: return "\u2580";
    case 0xDD: return "\u258C";
    case 0xDE: return "\u2590";
    default: return character >= 0x20 && character < 0x7F ? nullptr : "?";
    }
}

void PrintCells(const std::vector<Cell>& cells, int width, int height)
{
    for (int row = 0; row < height; row++) {
        for (int col = 0; col < width; col++) {
            const Cell c = cells[(size_t)row * width + col];
            // The low four bits pick the foreground, the high four the background: 0x1E gives 14
            // on 1.
            const PaletteColor f = CONSOLE_PALETTE[c.attribute & 15], b = CONSOLE_PALETTE[c.attribute >> 4 & 15];
            std::printf("\x1b[38;2;%d;%d;%dm\x1b[48;2;%d;%d;%dm", f.red, f.green, f.blue, b.red, b.green, b.blue);
            const char* glyph = Glyph(c.character);
            if (glyph)
                std::fputs(glyph, stdout);
            else
                std::putchar(c.character);
        }
        // Resetting before the newline keeps the last cell's background from spilling past the
        // row.
        std::printf("\x1b[0m\n");
    }
}

// Whether the foreground covers pixel (x, y) of the cell's 8 x 16 pattern.
static bool Covers(uint8_t character, int x, int y)
{
    switch (character) {
    // One pixel in four, shifted down a row in every other pair of columns; 0xB2 leaves out one in
    // four likewise.
    case 0xB0: return x % 2 == 0 && y % 2 == (x / 2) % 2;
    case 0xB1: return (x + y) % 2 == 0;
    case 0xB2: return !(x % 2 == 1 && y % 2 == (x / 2) % 2);
    case 0xDB: return true;
    case 0xDC: return y >= 8;
    case 0xDF: return y < 8;
    case 0xDD: return x < 4;
    case 0xDE: return x >= 4;
    default: return false;
    }
}

Canvas PaintCells(const std::vector<Cell>& cells, int width, int height)
{
    Canvas canvas = MakeCanvas(width * 8, height * 16, {0, 0, 0});
    for (int row = 0; row < height; row++)
        for (int col = 0; col < width; col++) {
            const Cell c = cells[(size_t)row * width + col];
            const PaletteColor f = CONSOLE_PALETTE[c.attribute & 15], b = CONSOLE_PALETTE[c.attribute >> 4 & 15];
            for (int y = 0; y < 16; y++)
                for (int x = 0; x < 8; x++) {
                    const PaletteColor p = Covers(c.character, x, y) ? f : b;
                    At(canvas, col * 8 + x, row * 16 + y) = {p.blue, p.green, p.red};
                }
        }
    return canvas;
}
