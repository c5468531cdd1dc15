#include <cstdarg>
#include <cstdlib>
#include <mutex>

#include "platform/headless/headless.h"
#include "platform/key_state.h"
#include "platform/platform.h"

constexpr int32_t DESKTOP_WIDTH = 1920;
constexpr int32_t DESKTOP_HEIGHT = 1080;

static uint32_t clockNow;
static uint32_t clockStep;
static KeyStateTable keys;
static int32_t cursorX = DESKTOP_WIDTH / 2;
static int32_t cursorY = DESKTOP_HEIGHT / 2;
static uint64_t framesHandedOver;

// What the presenter thread writes and the caller reads, under lock. Never
// destroyed: the presenter thread may still write while the process exits.
struct ConsoleRecord {
    std::mutex lock;
    WriteHook writeHook;
    CapturedFrame lastWritten;
    std::string title;
    int32_t width = 0;
    int32_t height = 0;
};

static ConsoleRecord& console = *new ConsoleRecord;
static HandOverHook& handOverHook = *new HandOverHook;
static RestHook& restHook = *new RestHook;
static CapturedFrame& lastHandedOver = *new CapturedFrame;

static void Capture(CapturedFrame& frame, const Cell* cells, int32_t width, int32_t height)
{
    frame.width = width;
    frame.height = height;
    frame.cells.assign(cells, cells + (size_t)width * (size_t)height);
}

void HeadlessReset()
{
    clockNow = 0;
    clockStep = 0;
    ReleaseAllKeys(keys);
    for (auto& latch : keys.pressedSinceQuery)
        latch = false;
    cursorX = DESKTOP_WIDTH / 2;
    cursorY = DESKTOP_HEIGHT / 2;
    handOverHook = nullptr;
    restHook = nullptr;
    framesHandedOver = 0;
    lastHandedOver = CapturedFrame();
    std::lock_guard<std::mutex> lock(console.lock);
    console.writeHook = nullptr;
    console.lastWritten = CapturedFrame();
}

void HeadlessSetClock(uint32_t milliseconds) { clockNow = milliseconds; }
void HeadlessAdvanceClock(uint32_t milliseconds) { clockNow += milliseconds; }
void HeadlessSetClockStep(uint32_t milliseconds) { clockStep = milliseconds; }

void HeadlessSetKey(int virtualKey, bool down)
{
    if (down)
        PressKey(keys, virtualKey);
    else
        ReleaseKey(keys, virtualKey);
}

void HeadlessMoveCursor(int32_t dx, int32_t dy)
{
    cursorX += dx;
    cursorY += dy;
}

void HeadlessSetHandOverHook(HandOverHook hook) { handOverHook = std::move(hook); }
void HeadlessSetRestHook(RestHook hook) { restHook = std::move(hook); }
uint64_t HeadlessFramesHandedOver() { return framesHandedOver; }
CapturedFrame HeadlessLastHandedOver() { return lastHandedOver; }

void HeadlessSetWriteHook(WriteHook hook)
{
    std::lock_guard<std::mutex> lock(console.lock);
    console.writeHook = std::move(hook);
}

CapturedFrame HeadlessLastWritten()
{
    std::lock_guard<std::mutex> lock(console.lock);
    return console.lastWritten;
}

std::string HeadlessTitle()
{
    std::lock_guard<std::mutex> lock(console.lock);
    return console.title;
}

int32_t HeadlessConsoleWidth()
{
    std::lock_guard<std::mutex> lock(console.lock);
    return console.width;
}

int32_t HeadlessConsoleHeight()
{
    std::lock_guard<std::mutex> lock(console.lock);
    return console.height;
}

uint32_t PlatformTime() { return clockNow; }
void PlatformSleep(uint32_t milliseconds) { clockNow += milliseconds; }
int16_t PlatformKeyState(int virtualKey) { return QueryKey(keys, virtualKey, clockNow); }

void PlatformGetCursor(int32_t* x, int32_t* y)
{
    *x = cursorX;
    *y = cursorY;
}

void PlatformSetCursor(int32_t x, int32_t y)
{
    cursorX = x;
    cursorY = y;
}

void PlatformCentreCursor()
{
    cursorX = DESKTOP_WIDTH / 2;
    cursorY = DESKTOP_HEIGHT / 2;
}

int32_t PlatformDesktopWidth() { return DESKTOP_WIDTH; }
int32_t PlatformDesktopHeight() { return DESKTOP_HEIGHT; }

void PlatformOpenConsole() {}
void PlatformRestoreConsole() {}

void PlatformSetTitle(const char* newTitle)
{
    std::lock_guard<std::mutex> lock(console.lock);
    console.title = newTitle;
}

void PlatformSetConsoleSize(int32_t width, int32_t height)
{
    std::lock_guard<std::mutex> lock(console.lock);
    console.width = width;
    console.height = height;
}

void PlatformWriteCells(const Cell* cells, int32_t width, int32_t height)
{
    std::lock_guard<std::mutex> lock(console.lock);
    Capture(console.lastWritten, cells, width, height);
    if (console.writeHook)
        console.writeHook(cells, width, height);
}

void PlatformFrameHandedOver(const Cell* cells, int32_t width, int32_t height)
{
    clockNow += clockStep;
    framesHandedOver++;
    Capture(lastHandedOver, cells, width, height);
    if (handOverHook)
        handOverHook(framesHandedOver, cells, width, height);
}

void PlatformWaitForKey() {}

// Scripted input arrives between frames and the clock moves only with them:
// resting would change nothing but the run's length.
void PlatformRest(uint32_t milliseconds)
{
    if (restHook)
        restHook(milliseconds);
}

// Ends without running static destructors, which other threads (the
// presenter, the sound mixer) may still be using.
void PlatformExit(int code)
{
    std::fflush(stdout);
    std::fflush(stderr);
    std::_Exit(code);
}

void PlatformFatal(const char* format, ...)
{
    va_list arguments;
    va_start(arguments, format);
    std::vprintf(format, arguments);
    va_end(arguments);
    PlatformExit(FATAL_EXIT_STATUS);
}
