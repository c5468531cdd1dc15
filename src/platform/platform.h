#pragma once

// Our own layer in place of the Windows console, input, timing and file
// calls the game was designed around. Game code calls only this layer. A
// backend (terminal, windows or headless; template/ shows what a new one
// fills in) is chosen at link time.

#include <cstdint>
#include <cstdio>
#include <string>

#include "core/cell.h"
#include "core/printf_format.h"

// Milliseconds since some fixed moment; wraps at 32 bits like timeGetTime.
uint32_t PlatformTime();
// The seed of a new run, from the clock.
uint32_t PlatformSeed();
void PlatformSleep(uint32_t milliseconds);

// The cores this process may run on (at least 1), for sizing thread pools.
int32_t PlatformUsableCores();

// Non-zero when the key (a Windows virtual-key code) is held now, or was
// pressed since the last query of that key; the query clears that latch.
int16_t PlatformKeyState(int virtualKey);

// The mouse as a cursor on a virtual desktop, in pixels.
void PlatformGetCursor(int32_t* x, int32_t* y);
void PlatformSetCursor(int32_t x, int32_t y);
int32_t PlatformDesktopWidth();
int32_t PlatformDesktopHeight();
// Puts the cursor where the game holds it, at the desktop's centre, so that
// the next reading of the mouse turns by nothing: a game, and play after
// the menu, start facing the way they faced, wherever the pointer was left.
void PlatformCentreCursor();

// The console: taken over by the first call of PlatformOpenConsole and given
// back, exactly as it was, by PlatformRestoreConsole (also on every exit).
void PlatformOpenConsole();
void PlatformSetTitle(const char* title);
void PlatformSetConsoleSize(int32_t width, int32_t height);
void PlatformWriteCells(const Cell* cells, int32_t width, int32_t height);
void PlatformRestoreConsole();

// Told of every frame handed over to the presenter, on the main thread.
// The reading of the clock, the keys, the pointer and the desktop, the seed,
// the hand-over and the exit pass through platform/readings/, which records
// or replays them; the backend fills in platform/backend.h for them.
void PlatformFrameHandedOver(const Cell* cells, int32_t width, int32_t height);

// The mix of a sound output that no device of the host plays (OpenAL Soft
// mixing on the game's clock), 16-bit stereo at `rate` frames a second, on
// the sound worker's thread: a host that plays sound itself (the web page)
// takes it, the others drop it.
void PlatformPlayMix(const int16_t* stereo, int32_t frames, int32_t rate);

// How long a frame handed over waits at most for the presenter to take it:
// where a console shows the frames, the game draws no faster than it takes
// them. 0 where the game runs as fast as it can.
uint32_t PlatformHandOverWaitMs();
// A console that stops taking frames slows the game to ten frames a second,
// no further: its keys, its signals and its end still come.
constexpr uint32_t CONSOLE_HAND_OVER_WAIT_MS = 100;

// On the presenter thread, before it takes the next frame: waits, within
// bounds, until the console can take one, so that the frame taken is the
// newest when it is written.
void PlatformAwaitConsole();

// Waits for one key, unechoed and without Enter; returns at once at end of input.
void PlatformWaitForKey();

// Rests until input arrives or the milliseconds have passed, for screens
// whose picture stays the same between looks; the headless backend returns
// at once, without moving its clock.
void PlatformRest(uint32_t milliseconds);

// Ends the process with the console restored.
[[noreturn]] void PlatformExit(int code);

// The status of every end by an error the game cannot go on after.
constexpr int FATAL_EXIT_STATUS = 1;

// Restores the console, prints the message on standard output and exits
// with FATAL_EXIT_STATUS.
[[noreturn]] void PlatformFatal(const char* format, ...) PRINTF_FORMAT(1, 2);

// The host's name for a file the game names its way, for opening and
// messages: config.lua and data/ are taken from the game's folders
// (platform/game_folders.h).
std::string PlatformFilePath(const char* gamePath);

// The host's parts of finding the game's folders; "" where the host cannot
// tell. The player's folder is where the player's own config.lua goes.
std::string PlatformExecutableFolder();
std::string PlatformPlayerFolder();
std::string PlatformWorkingFolder();
// A host path of a name in a folder ("" is the working folder).
std::string PlatformJoinPath(const std::string& folder, const std::string& name);
bool PlatformIsFolder(const std::string& hostPath);
// Makes the folder and those above it; true when it exists afterwards.
bool PlatformMakeFolders(const std::string& hostPath);

// The largest file the game reads whole (a picture, a sound); far above any
// of its own, and far below what a device or a runaway file would feed it.
constexpr long long MAX_DATA_FILE_SIZE = 1LL << 30;

// Why a file could not be opened: in the system's words where it gave them.
struct OpenFailure {
    std::string reason;
    bool missing = false;  // no such file, or no such folder on its way
};

// Opens a file for binary reading by the host's name. Anything but a
// regular file of at most MAX_DATA_FILE_SIZE bytes is refused at once,
// never waited on (a FIFO, a device): null then, with the failure filled in.
FILE* PlatformOpenRegularFile(const char* path, OpenFailure* failure);

// Creates or empties a file for binary writing that this process alone
// writes while it is open: a second run naming the same file is refused
// (null, with the reason) before it empties what the first is writing.
FILE* PlatformCreateOwnFile(const char* path, std::string* reason);

// What to tell a player whose data folder or colour table is missing.
const char* PlatformMissingDataHint();

// Silences standard error until PlatformRestoreStandardError gets back what
// this returns: while they look for a device, the audio libraries report on
// standard error, which is the game's screen.
int PlatformSilenceStandardError();
void PlatformRestoreStandardError(int saved);

// For the headless runner: the game directory (false when it cannot be
// entered) and the environment of the libraries the game starts.
bool PlatformChangeDirectory(const char* path);
void PlatformSetEnvironment(const char* name, const char* value);
