#pragma once

#include <signal.h>

#include <cstddef>
#include <cstdint>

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

// Turns on the kitty keyboard protocol's press, repeat and release events
// (flags 1, 2 and 8) for every key.
inline constexpr char PUSH_KEYBOARD_FLAGS[] = "\x1b[>11u";

// Noted for the restore: what it must undo besides the defaults.
void NoteKeyboardFlagsPushed();
void NoteSizeRequested();
// Called by the restore before it pops the keyboard flags, to stop the
// reading of input; with awaitReleases, after the releases of the keys
// still held have come (within a bound) and been dropped. Must be
// async-signal-safe.
void NoteInputFinisher(void (*finish)(bool awaitReleases));

// For the tests alone: called by the restore as it begins, on the
// restoring thread, with every signal blocked there, so that a second
// signal can be made to arrive during the restore.
void NoteRestoreHook(void (*hook)());

// Gives the terminal back exactly as it was. Runs once, whatever signals
// arrive; a second caller waits for it. Async-signal-safe; waits a moment
// for a frame being written to finish.
void RestoreTerminal();

// Every signal whose default action ends the process restores, then ends
// the process by the first such signal. SIGTSTP, SIGTTIN and SIGTTOU give
// the terminal back before the process stops; SIGCONT takes it again and
// has every cell drawn afresh. Notes SIGWINCH. Also restores at exit.
void CatchTerminalSignals();
// How long the process has been stopped by those signals.
int64_t StoppedMilliseconds();
// Whether the screen was taken again since the last call: the title, set
// anew on entering the screen, must be sent again.
bool TakeScreenRetaken();
// Adds the signals sent to the process rather than raised by a fault of a
// thread: a thread that must not run their handlers blocks these.
void AddProcessSignals(sigset_t* set);
// Whether the terminal changed its size since the last call.
bool TakeResize();
