// murkmoor_preview PICTURE.bmp WIDTH HEIGHT [OUT.bmp] [--table color.oxa]
// Shows a picture the way the console will: stretched to WIDTH x HEIGHT
// cells like a full-screen sprite, each pixel turned into a cell through the
// colour table. Without OUT it writes the cells to this terminal; with OUT
// it paints them into a picture, 8 x 16 pixels per cell.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "canvas.h"
#include "cell_picture.h"

int main(int argc, char** argv)
{
    std::string table = "data/color.oxa", out;
    std::vector<const char*> args;
    for (int i = 1; i < argc; i++) {
        if (!std::strcmp(argv[i], "--table") && i + 1 < argc)
            table = argv[++i];
        else
            args.push_back(argv[i]);
    }
    if (args.size() < 3) {
        std::fprintf(stderr, "usage: murkmoor_preview PICTURE.bmp WIDTH HEIGHT [OUT.bmp] [--table color.oxa]\n");
        return 2;
    }
    Canvas picture;
    std::vector<Cell> colorTable;
    if (!ReadBmp(args[0], picture) || !ReadColorTableFile(table, colorTable)) {
        std::fprintf(stderr, "murkmoor_preview: cannot read %s or %s\n", args[0], table.c_str());
        return 1;
    }
    const int width = std::atoi(args[1]), height = std::atoi(args[2]);
    const std::vector<Cell> cells = PictureToCells(picture, width, height, colorTable);
    if (args.size() == 3) {
        PrintCells(cells, width, height);
        return 0;
    }
    return WriteBmp(args[3], PaintCells(cells, width, height)) ? 0 : 1;
}
