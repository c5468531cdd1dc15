// The platform layer on the Windows console.

#include <conio.h>
#include <windows.h>

#include <atomic>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "platform/key_state.h"
#include "platform/platform.h"
#include "platform/windows/windows_console.h"
#include "platform/windows/windows_input.h"

static KeyStateTable keys;
// Set once GetAsyncKeyState has shown a key held: from then on it, not the
// console's events or an estimate, says how long a key is held (Wine in a
// terminal never does).
static std::atomic<bool> asyncKeysWork;

// Main thread: the title and the frame size asked for before the console opens.
static char title[256];
static int32_t askedWidth, askedHeight;
static bool opened;

// timeGetTime and Sleep to the millisecond rather than the default tick of
// about 15 ms; the period ends with the process.
static void FineTimer()
{
    static const bool asked = timeBeginPeriod(1) == TIMERR_NOERROR;
    (void)asked;
}

uint32_t PlatformTime()
{
    FineTimer();
    return timeGetTime();
}

void PlatformSleep(uint32_t milliseconds)
{
    FineTimer();
    Sleep(milliseconds);
}

int16_t PlatformKeyState(int virtualKey)
{
    const int16_t async = GetAsyncKeyState(virtualKey);
    if (async & 0x8000)
        asyncKeysWork = true;
    const int16_t events = QueryKey(keys, virtualKey, PlatformTime());
    // Where the keyboard's state works it alone says what is held: a key-up
    // that the console missed, its window having lost the focus, holds no key.
    return (int16_t)(async | (asyncKeysWork ? events & 1 : events));
}

void PlatformGetCursor(int32_t* x, int32_t* y)
{
    POINT cursor = {0, 0};
    GetCursorPos(&cursor);
    *x = cursor.x;
    *y = cursor.y;
}

void PlatformSetCursor(int32_t x, int32_t y) { SetCursorPos(x, y); }
int32_t PlatformDesktopWidth() { return GetSystemMetrics(SM_CXSCREEN); }
int32_t PlatformDesktopHeight() { return GetSystemMetrics(SM_CYSCREEN); }

void PlatformOpenConsole()
{
    if (opened)
        return;
    opened = true;
    TakeOverConsole();
    if (title[0] != '\0')
        SetWindowsConsoleTitle(title);
    SetWindowsConsoleSize(askedWidth, askedHeight);
    StartConsoleInput(&keys, &asyncKeysWork);
}

void PlatformSetTitle(const char* newTitle)
{
    if (std::strncmp(newTitle, title, sizeof title - 1) == 0)
        return;
    std::snprintf(title, sizeof title, "%s", newTitle);
    SetWindowsConsoleTitle(title);
}

void PlatformSetConsoleSize(int32_t width, int32_t height)
{
    askedWidth = width;
    askedHeight = height;
    SetWindowsConsoleSize(width, height);
}

void PlatformWriteCells(const Cell* cells, int32_t width, int32_t height)
{
    WriteWindowsConsole(cells, width, height);
}

void PlatformRestoreConsole()
{
    RestoreWindowsConsole();
}

void PlatformFrameHandedOver(const Cell*, int32_t, int32_t) {}

void PlatformWaitForKey()
{
    std::fflush(stdout);
    DWORD mode;
    if (!GetConsoleMode(GetStdHandle(STD_INPUT_HANDLE), &mode)) {
        std::getchar();  // not a console: a byte, or the end of input
        return;
    }
    // An arrow or function key comes as two codes.
    const int key = _getch();
    if (key == 0 || key == 0xE0)
        _getch();
}

void PlatformRest(uint32_t milliseconds)
{
    FineTimer();
    RestUntilConsoleInput(milliseconds);
}

void PlatformExit(int code)
{
    RestoreWindowsConsole();
    std::fflush(stdout);
    std::exit(code);
}

void PlatformFatal(int code, const char* format, ...)
{
    RestoreWindowsConsole();
    va_list arguments;
    va_start(arguments, format);
    std::vprintf(format, arguments);
    va_end(arguments);
    PlatformExit(code);
}
