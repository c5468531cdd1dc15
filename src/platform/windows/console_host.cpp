#include "platform/windows/console_host.h"

#include <cstdlib>
#include <cstring>

#include "platform/windows/windows_state.h"

// This file's part of the backend's record.
static constexpr WindowsConsoleHost& host = Windows.host;

// The window a pseudo console gives GetConsoleWindow: hidden, never in front.
static bool PseudoConsoleWindow(HWND window)
{
    char name[64] = {};
    GetClassNameA(window, name, sizeof name);
    return std::strcmp(name, "PseudoConsoleWindow") == 0;
}

void FindConsoleHost()
{
    host.window = GetConsoleWindow();
    const HWND window = host.window;
    if (std::getenv("WT_SESSION") != nullptr || (window != nullptr && PseudoConsoleWindow(window)))
        host.kind = ConsoleHost::Terminal;
    else if (window != nullptr && IsWindowVisible(window))
        host.kind = ConsoleHost::OwnWindow;
    else
        host.kind = ConsoleHost::NoWindow;
}

ConsoleHost ConsoleHostKind() { return host.kind; }
bool ConsoleFollowsSizes() { return host.kind != ConsoleHost::Terminal; }

bool ConsoleHasFocus()
{
    if (host.kind == ConsoleHost::OwnWindow)
        return GetForegroundWindow() == host.window;
    return host.focused_by_events;
}

void NoteConsoleFocus(bool focused) { host.focused_by_events = focused; }

bool PointerHome(POINT* home)
{
    // A terminal that has the focus is the foreground window.
    const HWND window = host.kind == ConsoleHost::OwnWindow ? host.window
                        : host.kind == ConsoleHost::Terminal ? GetForegroundWindow()
                                                             : nullptr;
    RECT area;
    if (window == nullptr || !GetWindowRect(window, &area))
        return false;
    home->x = area.left + (area.right - area.left) / 2;
    home->y = area.top + (area.bottom - area.top) / 2;
    return true;
}
