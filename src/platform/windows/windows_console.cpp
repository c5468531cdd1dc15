#include "platform/windows/windows_console.h"

#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <mutex>

static_assert(sizeof(Cell) == sizeof(CHAR_INFO), "a Cell is written as a CHAR_INFO");

// What the console was like before, to give it back; under consoleLock,
// which also keeps the presenter's write from landing after the restore.
struct ConsoleFound {
    HANDLE output;
    HANDLE input;
    CONSOLE_SCREEN_BUFFER_INFO screen;
    CONSOLE_CURSOR_INFO cursor;
    DWORD inputMode;
    char title[1024];
};

static std::mutex& consoleLock = *new std::mutex;  // never destroyed: the presenter may write during exit
static ConsoleFound found;
static bool takenOver;

static BOOL WINAPI OnConsoleEvent(DWORD)
{
    RestoreWindowsConsole();
    return FALSE;  // the default handler ends the process
}

void TakeOverConsole()
{
    CONSOLE_SCREEN_BUFFER_INFO screen;
    if (!GetConsoleScreenBufferInfo(GetStdHandle(STD_OUTPUT_HANDLE), &screen)) {
        std::fprintf(stderr, "Murkmoor draws in a console, and its standard output is not one.\n");
        std::exit(1);
    }
    std::lock_guard<std::mutex> lock(consoleLock);
    if (takenOver)
        return;
    found.output = GetStdHandle(STD_OUTPUT_HANDLE);
    found.input = GetStdHandle(STD_INPUT_HANDLE);
    found.screen = screen;
    GetConsoleCursorInfo(found.output, &found.cursor);
    GetConsoleMode(found.input, &found.inputMode);
    if (GetConsoleTitleA(found.title, sizeof found.title) == 0)
        found.title[0] = '\0';
    CONSOLE_CURSOR_INFO hidden = found.cursor;
    hidden.bVisible = FALSE;
    SetConsoleCursorInfo(found.output, &hidden);
    // No quick edit: a click would stop the game's output until the next key.
    SetConsoleMode(found.input, ENABLE_EXTENDED_FLAGS | ENABLE_PROCESSED_INPUT);
    SetConsoleCtrlHandler(OnConsoleEvent, TRUE);
    takenOver = true;
}

static void ResizeBufferAndWindow(COORD size, SMALL_RECT window)
{
    // A buffer cannot be smaller than its window, nor a window larger than
    // its buffer: shrink the window first, then size both.
    SMALL_RECT corner = {0, 0, 0, 0};
    SetConsoleWindowInfo(found.output, TRUE, &corner);
    SetConsoleScreenBufferSize(found.output, size);
    SetConsoleWindowInfo(found.output, TRUE, &window);
}

void RestoreWindowsConsole()
{
    std::lock_guard<std::mutex> lock(consoleLock);
    if (!takenOver)
        return;
    takenOver = false;
    ResizeBufferAndWindow(found.screen.dwSize, found.screen.srWindow);
    SetConsoleTitleA(found.title);
    SetConsoleCursorInfo(found.output, &found.cursor);
    SetConsoleTextAttribute(found.output, found.screen.wAttributes);
    SetConsoleCursorPosition(found.output, found.screen.dwCursorPosition);
    SetConsoleMode(found.input, found.inputMode);
}

void SetWindowsConsoleTitle(const char* title)
{
    std::lock_guard<std::mutex> lock(consoleLock);
    if (takenOver)
        SetConsoleTitleA(title);
}

void SetWindowsConsoleSize(int32_t width, int32_t height)
{
    std::lock_guard<std::mutex> lock(consoleLock);
    if (!takenOver || width <= 0 || height <= 0)
        return;
    ResizeBufferAndWindow({(SHORT)width, (SHORT)height}, {0, 0, (SHORT)(width - 1), (SHORT)(height - 1)});
}

void WriteWindowsConsole(const Cell* cells, int32_t width, int32_t height)
{
    std::lock_guard<std::mutex> lock(consoleLock);
    if (!takenOver)
        return;
    SMALL_RECT region = {0, 0, (SHORT)(width - 1), (SHORT)(height - 1)};
    WriteConsoleOutputA(found.output, (const CHAR_INFO*)cells, {(SHORT)width, (SHORT)height}, {0, 0}, &region);
}
