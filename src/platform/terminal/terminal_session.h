#pragma once

#include <cstddef>

// The terminal as this process holds it: raw input, the alternate screen
// and the modes we set, and the one way back to how it was.

// Standard output, the terminal written to.
constexpr int TERMINAL_OUTPUT = 1;

// Standard input when it is a terminal, else the controlling terminal; -1
// when there is none.
int OpenTerminalInput();

// Saves the settings of the terminal behind the descriptor and makes it
// raw: no echo, no line editing, no signals from keys, and reads that wait
// for one byte or return at once. Raw output also leaves the line endings
// to the program.
bool MakeTerminalRaw(int terminal, bool waitForOneByte, bool rawOutput);
// Puts the saved settings back and drops input not yet read.
void RestoreTerminalMode();

// Enters the alternate screen with a hidden cursor and the title saved.
// columns and rows: the terminal's size now, put back on leaving when we
// asked the terminal for another size.
void TakeOverScreen(int columns, int rows);
bool ScreenTakenOver();

// Writes whole, serialised with the other writers; dropped once the
// terminal is being given back.
void WriteTerminal(const char* bytes, size_t length);
// The same for a frame, one synchronized update: a restore that cuts it
// short past its begin marker ends the update.
void WriteTerminalUpdate(const char* bytes, size_t length);

// Noted for the restore: what it must undo besides the defaults.
void NoteKeyboardFlagsPushed();
void NoteSizeRequested();
// Called by the restore before it pops the keyboard flags, to stop the
// reading of input; with awaitReleases, after the releases of the keys
// still held have come (within a bound) and been dropped. Must be
// async-signal-safe.
void NoteInputFinisher(void (*finish)(bool awaitReleases));

// Gives the terminal back exactly as it was. Idempotent and
// async-signal-safe; waits a moment for a frame being written to finish.
void RestoreTerminal();

// Restores on SIGINT, SIGTERM, SIGHUP, SIGQUIT and the crash signals, then
// dies of the signal; notes SIGWINCH. Also restores at exit.
void CatchTerminalSignals();
// Whether the terminal changed its size since the last call.
bool TakeResize();
