#include "platform/windows/console_host.h"

#include <atomic>
#include <cstdlib>
#include <cstring>

static ConsoleHost host = ConsoleHost::NoWindow;
// Asked once: under Wine each GetConsoleWindow is a round trip to the console.
static HWND consoleWindow;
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
    consoleWindow = GetConsoleWindow();
    const HWND window = consoleWindow;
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
        return GetForegroundWindow() == consoleWindow;
    return focusedByEvents;
}

void NoteConsoleFocus(bool focused) { focusedByEvents = focused; }

bool PointerHome(POINT* home)
{
    // A terminal that has the focus is the foreground window.
    const HWND window = host == ConsoleHost::OwnWindow ? consoleWindow
                        : host == ConsoleHost::Terminal ? GetForegroundWindow()
                                                        : nullptr;
    RECT area;
    if (window == nullptr || !GetWindowRect(window, &area))
        return false;
    home->x = area.left + (area.right - area.left) / 2;
    home->y = area.top + (area.bottom - area.top) / 2;
    return true;
}
