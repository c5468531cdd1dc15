// murkmoor_icon OUTPUT.ico: writes the Windows program's icon.

#include <cstdio>
#include <vector>

#include "bomb_icon.h"
#include "ico_file.h"

// The sizes Windows shows in Explorer, the taskbar and title bars.
constexpr int ICON_SIZES[] = {16, 24, 32, 48, 64};

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: murkmoor_icon OUTPUT.ico\n");
        return 2;
    }
    std::vector<IconImage> images;
    for (int size : ICON_SIZES)
        images.push_back(DrawBombIcon(size));
    const std::string bytes = IcoFile(images);
    FILE* file = std::fopen(argv[1], "wb");
    if (!file || std::fwrite(bytes.data(), 1, bytes.size(), file) != bytes.size() || std::fclose(file) != 0) {
        std::fprintf(stderr, "murkmoor_icon: cannot write %s\n", argv[1]);
        return 1;
    }
    return 0;
}
