#include "platform/windows/windows_console.h"

#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <mutex>

#include "platform/windows/console_fit.h"
#include "platform/windows/console_host.h"
#include "platform/windows/windows_state.h"

static_assert(sizeof(Cell) == sizeof(CHAR_INFO), "a Cell is written as a CHAR_INFO");

// This file's part of the backend's record.
static constexpr WindowsConsole& console = Windows.console;
static constexpr ConsoleFound& found = Windows.console.found;

static BOOL WINAPI OnConsoleEvent(DWORD)
{
    RestoreWindowsConsole();
    return FALSE;  // the default handler ends the process
}

static HANDLE OwnScreen()
{
    const HANDLE own = CreateConsoleScreenBuffer(GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                                 nullptr, CONSOLE_TEXTMODE_BUFFER, nullptr);
    if (own == INVALID_HANDLE_VALUE || !SetConsoleActiveScreenBuffer(own)) {
        if (own != INVALID_HANDLE_VALUE)
            CloseHandle(own);
        return found.shell;  // draws over the shell's text, given back as well as it can be
    }
    return own;
}

static void NoteWhatWasFound(const CONSOLE_SCREEN_BUFFER_INFO& shellScreen)
{
    // A handle of that very buffer: Wine's standard output stands for
    // whichever buffer is active, and cannot make the shell's active again.
    found.shell = CreateFileA("CONOUT$", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                              OPEN_EXISTING, 0, nullptr);
    if (found.shell == INVALID_HANDLE_VALUE)
        found.shell = GetStdHandle(STD_OUTPUT_HANDLE);
    found.input = GetStdHandle(STD_INPUT_HANDLE);
    found.screen = shellScreen;
    GetConsoleCursorInfo(found.shell, &found.cursor);
    found.font.cbSize = sizeof found.font;
    found.fontKnown = GetCurrentConsoleFontEx(found.shell, FALSE, &found.font) && found.font.dwFontSize.Y > 0;
    found.largestWindow = GetLargestConsoleWindowSize(found.shell);
    GetConsoleMode(found.input, &found.inputMode);
    if (GetConsoleTitleA(found.title, sizeof found.title) == 0)
        found.title[0] = '\0';
}

bool TakeOverConsole()
{
    CONSOLE_SCREEN_BUFFER_INFO shellScreen;
    if (!GetConsoleScreenBufferInfo(GetStdHandle(STD_OUTPUT_HANDLE), &shellScreen))
        return false;
    std::lock_guard<std::mutex> lock(*console.lock);
    if (console.taken_over)
        return true;
    FindConsoleHost();
    NoteWhatWasFound(shellScreen);
    console.screen = OwnScreen();
    CONSOLE_CURSOR_INFO hidden = found.cursor;
    hidden.bVisible = FALSE;
    SetConsoleCursorInfo(console.screen, &hidden);
    // No quick edit: a click would stop the game's output until the next key.
    SetConsoleMode(found.input, ENABLE_EXTENDED_FLAGS | ENABLE_PROCESSED_INPUT);
    SetConsoleCtrlHandler(OnConsoleEvent, TRUE);
    console.taken_over = true;
    return true;
}

static void ResizeBufferAndWindow(HANDLE buffer, COORD size, SMALL_RECT window)
{
    // A buffer cannot be smaller than its window, nor a window larger than
    // its buffer: shrink the window first, then size both.
    SMALL_RECT corner = {0, 0, 0, 0};
    SetConsoleWindowInfo(buffer, TRUE, &corner);
    SetConsoleScreenBufferSize(buffer, size);
    SetConsoleWindowInfo(buffer, TRUE, &window);
}

static void GiveBackShellScreen()
{
    if (console.screen != found.shell) {
        SetConsoleActiveScreenBuffer(found.shell);
        CloseHandle(console.screen);
    } else {
        ResizeBufferAndWindow(found.shell, found.screen.dwSize, found.screen.srWindow);
        SetConsoleCursorInfo(found.shell, &found.cursor);
        SetConsoleTextAttribute(found.shell, found.screen.wAttributes);
        SetConsoleCursorPosition(found.shell, found.screen.dwCursorPosition);
    }
    // The font belongs to the window in some consoles, to the buffer in others.
    if (found.fontKnown)
        SetCurrentConsoleFontEx(found.shell, FALSE, &found.font);
}

void RestoreWindowsConsole()
{
    std::lock_guard<std::mutex> lock(*console.lock);
    if (!console.taken_over)
        return;
    console.taken_over = false;
    GiveBackShellScreen();
    SetConsoleTitleA(found.title);
    SetConsoleMode(found.input, found.inputMode);
}

static void ShowTitle()
{
    char shown[sizeof console.game_title + sizeof console.size_hint];
    std::snprintf(shown, sizeof shown, "%s%s", console.game_title, console.size_hint);
    SetConsoleTitleA(shown);
}

void SetWindowsConsoleTitle(const char* title)
{
    std::lock_guard<std::mutex> lock(*console.lock);
    std::snprintf(console.game_title, sizeof console.game_title, "%s", title);
    if (console.taken_over)
        ShowTitle();
}

// The frame's top-left part shows; the title says how to see all of it.
static void HintAtSize(int32_t width, int32_t height, COORD shows)
{
    if (shows.X >= width && shows.Y >= height)
        console.size_hint[0] = '\0';
    else if (ConsoleFollowsSizes())
        std::snprintf(console.size_hint, sizeof console.size_hint,
                      "  [%dx%d does not fit the screen: %dx%d cells show]", width, height, shows.X, shows.Y);
    else
        std::snprintf(console.size_hint, sizeof console.size_hint,
                      "  [%dx%d of %dx%d cells show: conhost.exe murkmoor.exe shows all]", shows.X, shows.Y, width,
                      height);
    ShowTitle();
}

// A terminal keeps its size: the frame goes into the buffer it has.
static COORD TerminalShows()
{
    CONSOLE_SCREEN_BUFFER_INFO info;
    if (!GetConsoleScreenBufferInfo(console.screen, &info))
        return {0, 0};
    return {(SHORT)(info.srWindow.Right - info.srWindow.Left + 1), (SHORT)(info.srWindow.Bottom - info.srWindow.Top + 1)};
}

static COORD ResizeToFit(int32_t width, int32_t height)
{
    const COORD largest = found.fontKnown
                              ? FitConsoleFont(console.screen, found.font, found.largestWindow, width, height)
                              : GetLargestConsoleWindowSize(console.screen);
    const COORD shows = {(SHORT)std::min<int32_t>(width, largest.X), (SHORT)std::min<int32_t>(height, largest.Y)};
    ResizeBufferAndWindow(console.screen, {(SHORT)width, (SHORT)height},
                          {0, 0, (SHORT)(shows.X - 1), (SHORT)(shows.Y - 1)});
    return shows;
}

void SetWindowsConsoleSize(int32_t width, int32_t height)
{
    std::lock_guard<std::mutex> lock(*console.lock);
    if (!console.taken_over || width <= 0 || height <= 0)
        return;
    HintAtSize(width, height, ConsoleFollowsSizes() ? ResizeToFit(width, height) : TerminalShows());
}

void WriteWindowsConsole(const Cell* cells, int32_t width, int32_t height)
{
    std::lock_guard<std::mutex> lock(*console.lock);
    if (!console.taken_over)
        return;
    // The console clips the region to its buffer: a smaller one shows the top-left part.
    SMALL_RECT region = {0, 0, (SHORT)(width - 1), (SHORT)(height - 1)};
    WriteConsoleOutputA(console.screen, (const CHAR_INFO*)cells, {(SHORT)width, (SHORT)height}, {0, 0},
                        &region);
}
