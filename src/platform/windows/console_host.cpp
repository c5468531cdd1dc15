/*
 * Works out once what shows the console, and answers the later questions from that record.
 * FindConsoleHost must run first, since the focus and pointer functions choose by the kind it
 * stores: a window of the console's own is compared with the foreground window, while the other
 * kinds rely on the last focus event noted.
 */
#include "platform/windows/console_host.h"

#include <cstdlib>
#include <cstring>

#include "platform/windows/windows_state.h"

// This file's part of the backend's record.
static constexpr WindowsConsoleHost& HOST = Windows.host;

// The window a pseudo console gives GetConsoleWindow: hidden, never in front.
static bool PseudoConsoleWindow(HWND window)
{
    char name[64] = {};
    GetClassNameA(window, name, sizeof name);
    return std::strcmp(name, "PseudoConsoleWindow") == 0;
}

void FindConsoleHost()
{
    HOST.window = GetConsoleWindow();
    const HWND window = HOST.window;
    // The terminal is tested first: WT_SESSION decides even without a window, and a hidden pseudo
    // console window would otherwise end as NoWindow.
    if (std::getenv("WT_SESSION") != nullptr || (window != nullptr && PseudoConsoleWindow(window)))
        HOST.kind = ConsoleHost::Terminal;
    else if (window != nullptr && IsWindowVisible(window))
        HOST.kind = ConsoleHost::OwnWindow;
    else
        HOST.kind = ConsoleHost::NoWindow;
}

ConsoleHost ConsoleHostKind() { return HOST.kind; }
bool ConsoleFollowsSizes() { return HOST.kind != ConsoleHost::Terminal; }

bool ConsoleHasFocus()
{
    if (HOST.kind == ConsoleHost::OwnWindow)
        return GetForegroundWindow() == HOST.window;
    return HOST.focused_by_events;
}

void NoteConsoleFocus(bool focused) { HOST.focused_by_events = focused; }

bool PointerHome(POINT* home)
{
    // A terminal that has the focus is the foreground window.
    const HWND window = HOST.kind == ConsoleHost::OwnWindow ? HOST.window
                        : HOST.kind == ConsoleHost::Terminal ? GetForegroundWindow()
                                                             : nullptr;
    RECT area;
    if (window == nullptr || !GetWindowRect(window, &area))
        return false;
    // Half the extent is added to the edge: left 100 and right 901 give 100 + 400 = 500.
    home->x = area.left + (area.right - area.left) / 2;
    home->y = area.top + (area.bottom - area.top) / 2;
    return true;
}
