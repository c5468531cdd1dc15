#include "platform/windows/console_host.h"

#include <atomic>
#include <cstdlib>
#include <cstring>

static ConsoleHost host = ConsoleHost::NoWindow;
static std::atomic<bool> focusedByEvents{true};

// The window a pseudo console gives GetConsoleWindow: hidden, never in front.
static bool PseudoConsoleWindow(HWND window)
{
    char name[64] = {};
    GetClassNameA(window, name, sizeof name);
    return std::strcmp(name, "PseudoConsoleWindow") == 0;
}

void FindConsoleHost()
{
    const HWND window = GetConsoleWindow();
    if (std::getenv("WT_SESSION") != nullptr || (window != nullptr && PseudoConsoleWindow(window)))
        host = ConsoleHost::Terminal;
    else if (window != nullptr && IsWindowVisible(window))
        host = ConsoleHost::OwnWindow;
    else
        host = ConsoleHost::NoWindow;
}

ConsoleHost ConsoleHostKind() { return host; }
bool ConsoleFollowsSizes() { return host != ConsoleHost::Terminal; }

bool ConsoleHasFocus()
{
    if (host == ConsoleHost::OwnWindow)
        return GetForegroundWindow() == GetConsoleWindow();
    return focusedByEvents;
}

void NoteConsoleFocus(bool focused) { focusedByEvents = focused; }

bool PointerHome(POINT* home)
{
    // A terminal that has the focus is the foreground window.
    const HWND window = host == ConsoleHost::OwnWindow ? GetConsoleWindow()
                        : host == ConsoleHost::Terminal ? GetForegroundWindow()
                                                        : nullptr;
    RECT area;
    if (window == nullptr || !GetWindowRect(window, &area))
        return false;
    home->x = area.left + (area.right - area.left) / 2;
    home->y = area.top + (area.bottom - area.top) / 2;
    return true;
}
