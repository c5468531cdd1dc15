// The platform layer on the Windows console.

#include <conio.h>
#include <windows.h>

#include <algorithm>
#include <atomic>
#include <iterator>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "platform/key_state.h"
#include "platform/platform.h"
#include "platform/windows/console_host.h"
#include "platform/windows/windows_console.h"
#include "platform/windows/windows_input.h"

static KeyStateTable keys;
static KeyPresses presses;
// Set once GetAsyncKeyState has shown a key held: from then on it, not the
// console's events or an estimate, says how long a key is held (Wine in a
// terminal never does).
static std::atomic<bool> asyncKeysWork;

// Main thread: the title and the frame size asked for before the console opens.
static char title[256];
static int32_t askedWidth, askedHeight;
static bool opened;
// Main thread: keys and the pointer are the game's only while its console
// has the focus, looked at once a frame (each look costs a round trip under
// Wine), with where the pointer is held then; the keyboard's state as the
// game last saw it.
static bool focused;
static bool pointerHomeKnown;
static POINT pointerHome;
static bool stateHeld[VIRTUAL_KEY_COUNT];
// After a centring the pointer is held home, turning nothing, until it has
// stayed there a while: Wine takes the move at once, then may still report
// the old place from the display's events for a frame or more.
static bool pointerSettles = true;
static bool pointerAtHome;
static uint32_t settlingSince, atHomeSince;
constexpr uint32_t POINTER_STILL_MS = 150;
constexpr uint32_t POINTER_SETTLE_MS = 600;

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

// Keys held when the focus left are let go there, out of the game's sight;
// the pointer, free meanwhile, is wherever the player left it.
static void FollowFocus()
{
    const bool now = ConsoleHasFocus();
    if (focused && !now) {
        ReleaseAllKeys(keys);
        ForgetPresses(presses);
        std::fill(std::begin(stateHeld), std::end(stateHeld), false);
    }
    if (!focused && now)
        PlatformCentreCursor();
    focused = now;
    pointerHomeKnown = focused && PointerHome(&pointerHome);
}

int16_t PlatformKeyState(int virtualKey)
{
    const int16_t async = focused ? GetAsyncKeyState(virtualKey) : 0;
    const bool held = (async & 0x8000) != 0;
    if (held)
        asyncKeysWork = true;
    if (virtualKey >= 0 && virtualKey < VIRTUAL_KEY_COUNT) {
        if (held && !stateHeld[virtualKey])
            StateShowsPress(presses, virtualKey);
        stateHeld[virtualKey] = held;
    }
    const int16_t events = QueryKey(keys, virtualKey, PlatformTime());
    if (!focused)
        return 0;
    // Where the keyboard's state works it alone says what is held: a key-up
    // that the console missed, its window having lost the focus, holds no key.
    return (int16_t)(async | (asyncKeysWork ? events & 1 : events));
}

// The game holds the cursor at the desktop's centre; the pointer itself is
// held at the console window's, so that a click lands in the game.
static POINT DesktopCentre()
{
    return {PlatformDesktopWidth() / 2, PlatformDesktopHeight() / 2};
}

static void Settle(bool atHome)
{
    const uint32_t now = PlatformTime();
    if (atHome && !pointerAtHome)
        atHomeSince = now;
    pointerAtHome = atHome;
    const bool still = atHome && TimeReached(now, atHomeSince + POINTER_STILL_MS);
    pointerSettles = !still && !TimeReached(now, settlingSince + POINTER_SETTLE_MS);
}

void PlatformGetCursor(int32_t* x, int32_t* y)
{
    const POINT centre = DesktopCentre();
    *x = centre.x;
    *y = centre.y;
    const POINT& home = pointerHome;
    POINT pointer;
    if (!pointerHomeKnown || !GetCursorPos(&pointer))
        return;
    if (pointerSettles) {
        Settle(pointer.x == home.x && pointer.y == home.y);
        return;
    }
    *x = centre.x + pointer.x - home.x;
    *y = centre.y + pointer.y - home.y;
}

void PlatformSetCursor(int32_t x, int32_t y)
{
    const POINT centre = DesktopCentre();
    if (pointerHomeKnown)
        SetCursorPos(pointerHome.x + x - centre.x, pointerHome.y + y - centre.y);
}

void PlatformCentreCursor()
{
    pointerSettles = true;
    pointerAtHome = false;
    settlingSince = PlatformTime();
}

int32_t PlatformDesktopWidth() { return GetSystemMetrics(SM_CXSCREEN); }
int32_t PlatformDesktopHeight() { return GetSystemMetrics(SM_CYSCREEN); }

// A console opened for the game alone, as by a double-click, closes with
// it: the message waits there for the player to read it. Asked as the
// program starts, before anything else can attach to the console.
static bool ConsoleIsTheGamesAlone()
{
    DWORD processes[2];
    return GetConsoleProcessList(processes, 2) == 1;
}
static const bool consoleOpenedForTheGame = ConsoleIsTheGamesAlone();

// The one way out of an error, as err(3) has it: the console given back,
// the message on the stream (on standard output, the console's, it waits
// for a key in a console that closes with the game), the one status.
[[noreturn]] static void ExitFatally(FILE* stream, const char* format, va_list arguments)
{
    RestoreWindowsConsole();
    std::vfprintf(stream, format, arguments);
    if (stream == stdout && consoleOpenedForTheGame) {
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
    if (opened)
        return;
    opened = true;
    if (!TakeOverConsole())
        FatalOnStandardError("Murkmoor draws in a console, and its standard output is not one.\n");
    if (title[0] != '\0')
        SetWindowsConsoleTitle(title);
    SetWindowsConsoleSize(askedWidth, askedHeight);
    StartConsoleInput(&keys, &presses, &asyncKeysWork);
    FollowFocus();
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

void PlatformFrameHandedOver(const Cell*, int32_t, int32_t)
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

void PlatformExit(int code)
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
