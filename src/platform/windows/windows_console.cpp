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
static constexpr WindowsConsole& CONSOLE = Windows.console;
static constexpr ConsoleFound& FOUND = Windows.console.found;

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
        return FOUND.shell;  // draws over the shell's text, given back as well as it can be
    }
    return own;
}

static void NoteWhatWasFound(const CONSOLE_SCREEN_BUFFER_INFO& shellScreen)
{
    // A handle of that very buffer: Wine's standard output stands for
    // whichever buffer is active, and cannot make the shell's active again.
    FOUND.shell = CreateFileA("CONOUT$", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                              OPEN_EXISTING, 0, nullptr);
    if (FOUND.shell == INVALID_HANDLE_VALUE)
        FOUND.shell = GetStdHandle(STD_OUTPUT_HANDLE);
    FOUND.input = GetStdHandle(STD_INPUT_HANDLE);
    FOUND.screen = shellScreen;
    GetConsoleCursorInfo(FOUND.shell, &FOUND.cursor);
    FOUND.font.cbSize = sizeof FOUND.font;
    FOUND.font_known = GetCurrentConsoleFontEx(FOUND.shell, FALSE, &FOUND.font) && FOUND.font.dwFontSize.Y > 0;
    FOUND.largest_window = GetLargestConsoleWindowSize(FOUND.shell);
    GetConsoleMode(FOUND.input, &FOUND.input_mode);
    if (GetConsoleTitleA(FOUND.title, sizeof FOUND.title) == 0)
        FOUND.title[0] = '\0';
}

bool TakeOverConsole()
{
    CONSOLE_SCREEN_BUFFER_INFO shellScreen;
    if (!GetConsoleScreenBufferInfo(GetStdHandle(STD_OUTPUT_HANDLE), &shellScreen))
        return false;
    std::lock_guard<std::mutex> lock(*CONSOLE.lock);
    if (CONSOLE.taken_over)
        return true;
    FindConsoleHost();
    NoteWhatWasFound(shellScreen);
    CONSOLE.screen = OwnScreen();
    CONSOLE_CURSOR_INFO hidden = FOUND.cursor;
    hidden.bVisible = FALSE;
    SetConsoleCursorInfo(CONSOLE.screen, &hidden);
    // No quick edit: a click would stop the game's output until the next key.
    SetConsoleMode(FOUND.input, ENABLE_EXTENDED_FLAGS | ENABLE_PROCESSED_INPUT);
    SetConsoleCtrlHandler(OnConsoleEvent, TRUE);
    CONSOLE.taken_over = true;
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
    if (CONSOLE.screen != FOUND.shell) {
        SetConsoleActiveScreenBuffer(FOUND.shell);
        CloseHandle(CONSOLE.screen);
    } else {
        ResizeBufferAndWindow(FOUND.shell, FOUND.screen.dwSize, FOUND.screen.srWindow);
        SetConsoleCursorInfo(FOUND.shell, &FOUND.cursor);
        SetConsoleTextAttribute(FOUND.shell, FOUND.screen.wAttributes);
        SetConsoleCursorPosition(FOUND.shell, FOUND.screen.dwCursorPosition);
    }
    // The font belongs to the window in some consoles, to the buffer in others.
    if (FOUND.font_known)
        SetCurrentConsoleFontEx(FOUND.shell, FALSE, &FOUND.font);
}

void RestoreWindowsConsole()
{
    std::lock_guard<std::mutex> lock(*CONSOLE.lock);
    if (!CONSOLE.taken_over)
        return;
    CONSOLE.taken_over = false;
    GiveBackShellScreen();
    SetConsoleTitleA(FOUND.title);
    SetConsoleMode(FOUND.input, FOUND.input_mode);
}

static void ShowTitle()
{
    char shown[sizeof CONSOLE.game_title + sizeof CONSOLE.size_hint];
    std::snprintf(shown, sizeof shown, "%s%s", CONSOLE.game_title, CONSOLE.size_hint);
    SetConsoleTitleA(shown);
}

void SetWindowsConsoleTitle(const char* title)
{
    std::lock_guard<std::mutex> lock(*CONSOLE.lock);
    std::snprintf(CONSOLE.game_title, sizeof CONSOLE.game_title, "%s", title);
    if (CONSOLE.taken_over)
        ShowTitle();
}

// The frame's top-left part shows; the title says how to see all of it.
static void HintAtSize(int32_t width, int32_t height, COORD shows)
{
    if (shows.X >= width && shows.Y >= height)
        CONSOLE.size_hint[0] = '\0';
    else if (ConsoleFollowsSizes())
        std::snprintf(CONSOLE.size_hint, sizeof CONSOLE.size_hint,
                      "  [%dx%d does not fit the screen: %dx%d cells show]", width, height, shows.X, shows.Y);
    else
        std::snprintf(CONSOLE.size_hint, sizeof CONSOLE.size_hint,
                      "  [%dx%d of %dx%d cells show: conhost.exe murkmoor.exe shows all]", shows.X, shows.Y, width,
                      height);
    ShowTitle();
}

// A terminal keeps its size: the frame goes into the buffer it has.
static COORD TerminalShows()
{
    CONSOLE_SCREEN_BUFFER_INFO info;
    if (!GetConsoleScreenBufferInfo(CONSOLE.screen, &info))
        return {0, 0};
    return {(SHORT)(info.srWindow.Right - info.srWindow.Left + 1), (SHORT)(info.srWindow.Bottom - info.srWindow.Top + 1)};
}

static COORD ResizeToFit(int32_t width, int32_t height)
{
    const COORD largest = FOUND.font_known
                              ? FitConsoleFont(CONSOLE.screen, FOUND.font, FOUND.largest_window, width, height)
                              : GetLargestConsoleWindowSize(CONSOLE.screen);
    const COORD shows = {(SHORT)std::min<int32_t>(width, largest.X), (SHORT)std::min<int32_t>(height, largest.Y)};
    ResizeBufferAndWindow(CONSOLE.screen, {(SHORT)width, (SHORT)height},
                          {0, 0, (SHORT)(shows.X - 1), (SHORT)(shows.Y - 1)});
    return shows;
}

void SetWindowsConsoleSize(int32_t width, int32_t height)
{
    std::lock_guard<std::mutex> lock(*CONSOLE.lock);
    if (!CONSOLE.taken_over || width <= 0 || height <= 0)
        return;
    HintAtSize(width, height, ConsoleFollowsSizes() ? ResizeToFit(width, height) : TerminalShows());
}

void WriteWindowsConsole(const Cell* cells, int32_t width, int32_t height)
{
    std::lock_guard<std::mutex> lock(*CONSOLE.lock);
    if (!CONSOLE.taken_over)
        return;
    // The console clips the region to its buffer: a smaller one shows the top-left part.
    SMALL_RECT region = {0, 0, (SHORT)(width - 1), (SHORT)(height - 1)};
    WriteConsoleOutputA(CONSOLE.screen, (const CHAR_INFO*)cells, {(SHORT)width, (SHORT)height}, {0, 0},
                        &region);
}
