#pragma once

#include <windows.h>

// Who shows the game's console: a window of its own (the classic console),
// or a terminal that hosts it through a pseudo console (Windows Terminal),
// or nothing Windows can see (Wine's console in a text terminal, whose
// window stays hidden).
enum class ConsoleHost {
    OwnWindow,
    Terminal,
    NoWindow,
};

// Found once, when the game takes the console over.
void FindConsoleHost();
ConsoleHost ConsoleHostKind();

// A terminal keeps its window's size whatever the console's buffer is
// given, and draws garbled when a program resizes it.
bool ConsoleFollowsSizes();

// The console's window is the foreground window; a terminal or Wine in a
// text terminal says so by its focus events (focused until told otherwise).
bool ConsoleHasFocus();
void NoteConsoleFocus(bool focused);  // from the input's focus events

// Where the pointer is held during play, in screen pixels: the middle of
// the console's window, or of the terminal's; false when there is no window.
bool PointerHome(POINT* home);
