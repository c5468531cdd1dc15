// terminal_probe: a small program on the terminal backend for the tests in
// tmux. A presenter thread writes changing frames without pause; the main
// thread moves a marker while D or the right arrow is held and ends on ESC.
// The mouse turns as in play: the cursor's offset from the desktop's centre
// is taken every pass and the cursor put back.
//   terminal_probe [LOG [COLUMNS ROWS]]  LOG: one line per pass: time, D held,
//                             position, turn; frames of 60 x 20 unless told
//   terminal_probe --wait-key waits for one key as the configuration error does
//   terminal_probe --rest     rests 50 ms, then until a key comes, as the screens do
//   terminal_probe --hand-over  hands frames, each one new, to the game's
//                             presenter as fast as it lets it; on ESC prints
//                             how many, once the terminal is given back

#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <thread>
#include <vector>

#include "console/console_size.h"
#include "console/presenter.h"
#include "frame/frame.h"
#include "platform/keys.h"
#include "platform/platform.h"

static int32_t WIDTH = 60;
static int32_t HEIGHT = 20;

static std::atomic<int32_t> position;

static void Text(std::vector<Cell>& cells, int32_t row, int32_t column, const char* text, uint16_t attribute)
{
    for (size_t i = 0; text[i] != '\0' && column + (int32_t)i < WIDTH; i++)
        cells[(size_t)(row * WIDTH + column) + i] = {(uint8_t)text[i], 0, attribute};
}

static void Present()
{
    std::vector<Cell> cells((size_t)WIDTH * HEIGHT);
    for (uint32_t frame = 0;; frame++) {
        for (size_t i = 0; i < cells.size(); i++)
            cells[i] = {(uint8_t)(0xB0 + (i + frame) % 3), 0, (uint16_t)((i / WIDTH + frame) % 16 << 4 | 7)};
        char line[WIDTH + 1];
        std::snprintf(line, sizeof line, "PROBE READY pid %d x %d", (int)getpid(), (int)position);
        Text(cells, 0, 0, line, 0x0F);
        Text(cells, 2, position / 100 % WIDTH, "@", 0x0E);
        PlatformWriteCells(cells.data(), WIDTH, HEIGHT);
    }
}

static void ShowLine(const char* text)
{
    std::vector<Cell> cells((size_t)WIDTH * HEIGHT);
    Text(cells, 0, 0, text, 0x0F);
    PlatformWriteCells(cells.data(), WIDTH, HEIGHT);
}

[[noreturn]] static void Rest()
{
    PlatformOpenConsole();
    ShowLine("RESTING BRIEFLY");
    PlatformRest(50);
    PlatformKeyState(KeySpace);
    ShowLine("RESTING UNTIL A KEY");
    PlatformRest(600000);
    PlatformExit(0);
}

// The presenter lives until the process ends, as the game's does.
[[noreturn]] static void HandOver()
{
    PlatformOpenConsole();
    Presenter& presenter = *new Presenter;
    Frame frame;
    ResizeConsole(presenter, WIDTH, HEIGHT, frame);
    for (uint32_t handed = 0;; handed++) {
        char line[WIDTH + 1];
        std::snprintf(line, sizeof line, "HANDING OVER %u", handed);
        for (size_t i = 0; i < std::strlen(line); i++)
            frame.BackCells[i] = {(uint8_t)line[i], 0, 0x0F};
        PresentFrame(presenter, frame);
        if (PlatformKeyState(KeyEscape)) {
            PlatformRestoreConsole();
            std::printf("HANDED OVER %u\n", handed + 1);
            PlatformExit(0);
        }
    }
}

int main(int argc, char** argv)
{
    if (argc > 1 && std::strcmp(argv[1], "--rest") == 0)
        Rest();
    if (argc > 1 && std::strcmp(argv[1], "--hand-over") == 0)
        HandOver();
    if (argc > 1 && std::strcmp(argv[1], "--wait-key") == 0) {
        std::printf("press a key\n");
        PlatformWaitForKey();
        std::printf("key taken\n");
        return 0;
    }
    FILE* log = argc > 1 ? std::fopen(argv[1], "w") : nullptr;
    if (argc > 3) {
        WIDTH = std::atoi(argv[2]);
        HEIGHT = std::atoi(argv[3]);
    }
    PlatformSetTitle("terminal probe");
    PlatformOpenConsole();
    PlatformSetConsoleSize(WIDTH, HEIGHT);
    std::thread(Present).detach();
    uint32_t last = PlatformTime();
    int32_t turn = 0;
    const int32_t centreX = PlatformDesktopWidth() / 2, centreY = PlatformDesktopHeight() / 2;
    for (;;) {
        PlatformSleep(10);
        const uint32_t now = PlatformTime();
        const bool walking = PlatformKeyState('D') != 0 || PlatformKeyState(KeyRight) != 0;
        if (walking)
            position += (int32_t)(now - last);
        last = now;
        int32_t x, y;
        PlatformGetCursor(&x, &y);
        turn += x - centreX;
        PlatformSetCursor(centreX, centreY);
        if (log) {
            std::fprintf(log, "%u %d %d %d\n", now, walking ? 1 : 0, (int)position, (int)turn);
            std::fflush(log);
        }
        if (PlatformKeyState(KeyEscape))
            PlatformExit(0);
    }
}
