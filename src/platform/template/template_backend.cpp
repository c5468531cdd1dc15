// The skeleton of a backend, for a port to a new host: copy this folder to
// NAME/, name the file NAME_backend.cpp, fill in every function from the
// host's calls and add an object library for it in the CMakeLists.txt
// above (as murkmoor_template is), so that whatever a static library of the
// game needs from the backend is always linked in. Keep the backend's state
// in one record of its own, as terminal/ and windows/ do.
//
// As it stands it builds and links with the game (murkmoor-template): a
// host with a C++ library and no console. Everything is called on the
// game's main thread unless it says otherwise.

#include <chrono>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <thread>

#include "platform/backend.h"
#include "platform/platform.h"

constexpr int32_t DESKTOP_WIDTH = 1920;
constexpr int32_t DESKTOP_HEIGHT = 1080;

// Milliseconds since some fixed moment, wrapping at 32 bits; the frame
// clock and the random seed come from it.
uint32_t BackendTime()
{
    const auto sinceStart = std::chrono::steady_clock::now().time_since_epoch();
    return (uint32_t)std::chrono::duration_cast<std::chrono::milliseconds>(sinceStart).count();
}

void PlatformSleep(uint32_t milliseconds)
{
    std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
}

// Non-zero when the key (a Windows virtual-key code, see keys.h) is held
// now, or was pressed since the last query of that key; the query clears
// that latch (key_state.h keeps such a table). No keyboard here.
int16_t BackendKeyState(int /*virtualKey*/) { return 0; }

// The mouse as a cursor on a desktop of the given size, in pixels: the
// game reads it and puts it back to the centre every frame. No mouse here:
// it stays at the centre.
void BackendGetCursor(int32_t* x, int32_t* y)
{
    *x = DESKTOP_WIDTH / 2;
    *y = DESKTOP_HEIGHT / 2;
}

void PlatformSetCursor(int32_t /*x*/, int32_t /*y*/) {}
int32_t BackendDesktopWidth() { return DESKTOP_WIDTH; }
int32_t BackendDesktopHeight() { return DESKTOP_HEIGHT; }
// Before a game's first frame and when the menu closes: the next reading
// of the cursor must give the desktop's centre.
void PlatformCentreCursor() {}

// The console: taken over by the first PlatformOpenConsole, given back
// exactly as it was by PlatformRestoreConsole, and also on every exit.
void PlatformOpenConsole() {}
void PlatformSetTitle(const char* /*title*/) {}
void PlatformSetConsoleSize(int32_t /*width*/, int32_t /*height*/) {}
// On the presenter thread: shows width x height cells, row 0 at the top.
void PlatformWriteCells(const Cell* /*cells*/, int32_t /*width*/, int32_t /*height*/) {}
void PlatformRestoreConsole() {}

// Told of every frame handed over to the presenter.
void BackendFrameHandedOver(const Cell* /*cells*/, int32_t /*width*/, int32_t /*height*/) {}

// On the sound worker's thread: the mix of a sound output that no device
// plays (no sound device found), for a host that plays sound itself;
// dropped here.
void PlatformPlayMix(const int16_t* /*stereo*/, int32_t /*frames*/, int32_t /*rate*/) {}

// CONSOLE_HAND_OVER_WAIT_MS where a console shows the frames, so that the
// game draws at its pace; 0 to draw as fast as the machine can.
uint32_t PlatformHandOverWaitMs()
{
    return 0;
}

// On the presenter thread: returns once the console can take another frame.
void PlatformAwaitConsole() {}

// One key, unechoed and without Enter; at once at the end of input, which
// is where a host without a keyboard always is.
void PlatformWaitForKey() {}

// Returns when input arrives or the milliseconds have passed, whichever
// comes first; a screen with a still picture rests here between looks.
void PlatformRest(uint32_t milliseconds)
{
    PlatformSleep(milliseconds);
}

// Ends the process with the console restored; other threads may still run.
void BackendExit(int code)
{
    PlatformRestoreConsole();
    std::fflush(stdout);
    std::exit(code);
}

// Restores the console, prints the message on standard output and exits.
void PlatformFatal(const char* format, ...)
{
    PlatformRestoreConsole();
    va_list arguments;
    va_start(arguments, format);
    std::vprintf(format, arguments);
    va_end(arguments);
    PlatformExit(FATAL_EXIT_STATUS);
}
