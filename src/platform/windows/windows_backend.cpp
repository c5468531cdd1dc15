// The platform layer on the Windows console.

#include <conio.h>
#include <windows.h>

#include <algorithm>
#include <atomic>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iterator>

#include "platform/backend.h"
#include "platform/key_state.h"
#include "platform/platform.h"
#include "platform/windows/console_host.h"
#include "platform/windows/windows_console.h"
#include "platform/windows/windows_input.h"
#include "platform/windows/windows_state.h"

WindowsBackend Windows;

constexpr uint32_t POINTER_STILL_MS = 150;
constexpr uint32_t POINTER_SETTLE_MS = 600;

// timeGetTime and Sleep to the millisecond rather than the default tick of
// about 15 ms; the period ends with the process.
static void FineTimer()
{
    static const bool asked = timeBeginPeriod(1) == TIMERR_NOERROR;
    (void)asked;
}

uint32_t BackendTime()
{
    FineTimer();
    return timeGetTime();
}

void PlatformSleep(uint32_t milliseconds)
{
    FineTimer();
    Sleep(milliseconds);
}

// Keys held when the focus left are let go there, out of the game's sight;
// the pointer, free meanwhile, is wherever the player left it.
static void FollowFocus()
{
    const bool now = ConsoleHasFocus();
    if (Windows.focused && !now) {
        ReleaseAllKeys(Windows.keys);
        ForgetPresses(*Windows.presses);
        std::fill(std::begin(Windows.state_held), std::end(Windows.state_held), false);
    }
    if (!Windows.focused && now)
        PlatformCentreCursor();
    Windows.focused = now;
    Windows.pointer_home_known = Windows.focused && PointerHome(&Windows.pointer_home);
}

int16_t BackendKeyState(int virtualKey)
{
    const int16_t async = Windows.focused ? GetAsyncKeyState(virtualKey) : 0;
    const bool held = (async & 0x8000) != 0;
    if (held)
        Windows.async_keys_work = true;
    if (virtualKey >= 0 && virtualKey < VIRTUAL_KEY_COUNT) {
        if (held && !Windows.state_held[virtualKey])
            StateShowsPress(*Windows.presses, virtualKey);
        Windows.state_held[virtualKey] = held;
    }
    const int16_t events = QueryKey(Windows.keys, virtualKey, BackendTime());
    if (!Windows.focused)
        return 0;
    // Where the keyboard's state works it alone says what is held: a key-up
    // that the console missed, its window having lost the focus, holds no key.
    return (int16_t)(async | (Windows.async_keys_work ? events & 1 : events));
}

// The game holds the cursor at the desktop's centre; the pointer itself is
// held at the console window's, so that a click lands in the game.
static POINT DesktopCentre()
{
    return {BackendDesktopWidth() / 2, BackendDesktopHeight() / 2};
}

static void Settle(bool atHome)
{
    const uint32_t now = BackendTime();
    if (atHome && !Windows.pointer_at_home)
        Windows.at_home_since = now;
    Windows.pointer_at_home = atHome;
    const bool still = atHome && TimeReached(now, Windows.at_home_since + POINTER_STILL_MS);
    Windows.pointer_settles = !still && !TimeReached(now, Windows.settling_since + POINTER_SETTLE_MS);
}

void BackendGetCursor(int32_t* x, int32_t* y)
{
    const POINT centre = DesktopCentre();
    *x = centre.x;
    *y = centre.y;
    const POINT& home = Windows.pointer_home;
    POINT pointer;
    if (!Windows.pointer_home_known || !GetCursorPos(&pointer))
        return;
    if (Windows.pointer_settles) {
        Settle(pointer.x == home.x && pointer.y == home.y);
        return;
    }
    *x = centre.x + pointer.x - home.x;
    *y = centre.y + pointer.y - home.y;
}

void PlatformSetCursor(int32_t x, int32_t y)
{
    const POINT centre = DesktopCentre();
    if (Windows.pointer_home_known)
        SetCursorPos(Windows.pointer_home.x + x - centre.x, Windows.pointer_home.y + y - centre.y);
}

void PlatformCentreCursor()
{
    Windows.pointer_settles = true;
    Windows.pointer_at_home = false;
    Windows.settling_since = BackendTime();
}

int32_t BackendDesktopWidth() { return GetSystemMetrics(SM_CXSCREEN); }
int32_t BackendDesktopHeight() { return GetSystemMetrics(SM_CYSCREEN); }

// A console opened for the game alone, as by a double-click, closes with
// it: the message waits there for the player to read it. Asked as the
// program starts, before anything else can attach to the console.
static bool ConsoleIsTheGamesAlone()
{
    DWORD processes[2];
    return GetConsoleProcessList(processes, 2) == 1;
}
static const bool CONSOLE_OPENED_FOR_THE_GAME = ConsoleIsTheGamesAlone();

// The one way out of an error, as err(3) has it: the console given back,
// the message on the stream (on standard output, the console's, it waits
// for a key in a console that closes with the game), the one status.
[[noreturn]] static void ExitFatally(FILE* stream, const char* format, va_list arguments)
{
    RestoreWindowsConsole();
    std::vfprintf(stream, format, arguments);
    if (stream == stdout && CONSOLE_OPENED_FOR_THE_GAME) {
        std::printf("Press any key to exit");
        PlatformWaitForKey();
    }
    PlatformExit(FATAL_EXIT_STATUS);
}

// Where standard output is not what the player sees.
[[noreturn]] static void FatalOnStandardError(const char* format, ...) PRINTF_FORMAT(1, 2);
static void FatalOnStandardError(const char* format, ...)
{
    va_list arguments;
    va_start(arguments, format);
    ExitFatally(stderr, format, arguments);
}

void PlatformOpenConsole()
{
    if (Windows.opened)
        return;
    Windows.opened = true;
    if (!TakeOverConsole())
        FatalOnStandardError("Murkmoor draws in a console, and its standard output is not one.\n");
    if (Windows.title[0] != '\0')
        SetWindowsConsoleTitle(Windows.title);
    SetWindowsConsoleSize(Windows.asked_width, Windows.asked_height);
    StartConsoleInput(&Windows.keys, Windows.presses, &Windows.async_keys_work);
    FollowFocus();
}

void PlatformSetTitle(const char* newTitle)
{
    if (std::strncmp(newTitle, Windows.title, sizeof Windows.title - 1) == 0)
        return;
    std::snprintf(Windows.title, sizeof Windows.title, "%s", newTitle);
    SetWindowsConsoleTitle(Windows.title);
}

void PlatformSetConsoleSize(int32_t width, int32_t height)
{
    Windows.asked_width = width;
    Windows.asked_height = height;
    SetWindowsConsoleSize(width, height);
}

uint32_t PlatformHandOverWaitMs()
{
    return CONSOLE_HAND_OVER_WAIT_MS;
}

// The console holds a frame once its write returns.
void PlatformAwaitConsole() {}

void PlatformWriteCells(const Cell* cells, int32_t width, int32_t height)
{
    WriteWindowsConsole(cells, width, height);
}

void PlatformRestoreConsole()
{
    RestoreWindowsConsole();
}

// OpenAL Soft plays on the host's device; without one the mix is dropped.
void PlatformPlayMix(const int16_t*, int32_t, int32_t) {}

void BackendFrameHandedOver(const Cell*, int32_t, int32_t)
{
    FollowFocus();
}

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

void BackendExit(int code)
{
    RestoreWindowsConsole();
    std::fflush(stdout);
    std::exit(code);
}

void PlatformFatal(const char* format, ...)
{
    va_list arguments;
    va_start(arguments, format);
    ExitFatally(stdout, format, arguments);
}
