#pragma once

#include <windows.h>

#include <atomic>
#include <cstdint>
#include <mutex>
#include <type_traits>

#include "platform/key_state.h"
#include "platform/windows/console_host.h"
#include "platform/windows/console_keys.h"

// The Windows backend's state, one record, in parts that each name the
// file that writes them. It is never destroyed: the presenter and the
// input thread use it while the process exits.

// What the console was like before, to give it back.
struct ConsoleFound {
    HANDLE shell;  // the shell's screen buffer, shown again at the end
    HANDLE input;
    CONSOLE_SCREEN_BUFFER_INFO screen;
    CONSOLE_CURSOR_INFO cursor;
    CONSOLE_FONT_INFOEX font;
    bool font_known;
    COORD largest_window;  // with that font
    DWORD input_mode;
    char title[1024];
};

// windows_console.cpp: the console taken over, under the lock, which also
// keeps the presenter's write from landing after the restore.
struct WindowsConsole {
    std::mutex* lock = new std::mutex;
    ConsoleFound found;
    bool taken_over;
    // The game's own screen buffer, the console's alternate screen: the
    // shell's text, size and scroll position stay as they were under it.
    HANDLE screen;
    char game_title[256];
    char size_hint[160];  // added to the title while the frame does not fit
};

// console_host.cpp: who shows the console, found at the take-over.
struct WindowsConsoleHost {
    ConsoleHost kind = ConsoleHost::NoWindow;
    // Asked once: under Wine each GetConsoleWindow is a round trip to the console.
    HWND window;
    std::atomic<bool> focused_by_events{true};
};

// windows_backend.cpp: the platform functions' own part.
struct WindowsBackend {
    KeyStateTable keys;
    KeyPresses* presses = new KeyPresses();  // zeroed: no press pending
    // Set once GetAsyncKeyState has shown a key held: from then on it, not the
    // console's events or an estimate, says how long a key is held (Wine in a
    // terminal never does).
    std::atomic<bool> async_keys_work;
    // Main thread: the title and the frame size asked for before the console opens.
    char title[256];
    int32_t asked_width, asked_height;
    bool opened;
    // Main thread: keys and the pointer are the game's only while its console
    // has the focus, looked at once a frame (each look costs a round trip under
    // Wine), with where the pointer is held then; the keyboard's state as the
    // game last saw it.
    bool focused;
    bool pointer_home_known;
    POINT pointer_home;
    bool state_held[VIRTUAL_KEY_COUNT];
    // After a centring the pointer is held home, turning nothing, until it has
    // stayed there a while: Wine takes the move at once, then may still report
    // the old place from the display's events for a frame or more.
    bool pointer_settles = true;
    bool pointer_at_home;
    uint32_t settling_since, at_home_since;
    HANDLE input_arrived;  // windows_input.cpp: set after each read, for the rest
    WindowsConsole console;
    WindowsConsoleHost host;
};

extern WindowsBackend Windows;

static_assert(std::is_trivially_destructible_v<WindowsBackend>, "nothing is destroyed while threads use it");
