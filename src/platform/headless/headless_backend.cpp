#include <cstdarg>
#include <cstdlib>
#include <mutex>

#include "platform/headless/headless.h"
#include "platform/key_state.h"
#include "platform/platform.h"

constexpr int32_t DESKTOP_WIDTH = 1920;
constexpr int32_t DESKTOP_HEIGHT = 1080;

// What the presenter thread writes and the caller reads, under its lock.
struct HeadlessConsole {
    std::mutex lock;
    WriteHook write_hook;
    CapturedFrame last_written;
    std::string title;
    int32_t width = 0;
    int32_t height = 0;
};

// The backend's state, one record. Never destroyed: the presenter thread
// may still write while the process exits.
struct HeadlessBackend {
    uint32_t clock_now = 0;
    uint32_t clock_step = 0;
    KeyStateTable keys{};
    int32_t cursor_x = DESKTOP_WIDTH / 2;
    int32_t cursor_y = DESKTOP_HEIGHT / 2;
    uint64_t frames_handed_over = 0;
    HandOverHook hand_over_hook;
    RestHook rest_hook;
    CapturedFrame last_handed_over;
    HeadlessConsole console;
};

static HeadlessBackend& headless = *new HeadlessBackend();

static void Capture(CapturedFrame& frame, const Cell* cells, int32_t width, int32_t height)
{
    frame.width = width;
    frame.height = height;
    frame.cells.assign(cells, cells + (size_t)width * (size_t)height);
}

void HeadlessReset()
{
    headless.clock_now = 0;
    headless.clock_step = 0;
    ReleaseAllKeys(headless.keys);
    for (auto& latch : headless.keys.pressedSinceQuery)
        latch = false;
    headless.cursor_x = DESKTOP_WIDTH / 2;
    headless.cursor_y = DESKTOP_HEIGHT / 2;
    headless.hand_over_hook = nullptr;
    headless.rest_hook = nullptr;
    headless.frames_handed_over = 0;
    headless.last_handed_over = CapturedFrame();
    std::lock_guard<std::mutex> lock(headless.console.lock);
    headless.console.write_hook = nullptr;
    headless.console.last_written = CapturedFrame();
}

void HeadlessSetClock(uint32_t milliseconds) { headless.clock_now = milliseconds; }
void HeadlessAdvanceClock(uint32_t milliseconds) { headless.clock_now += milliseconds; }
void HeadlessSetClockStep(uint32_t milliseconds) { headless.clock_step = milliseconds; }

void HeadlessSetKey(int virtualKey, bool down)
{
    if (down)
        PressKey(headless.keys, virtualKey);
    else
        ReleaseKey(headless.keys, virtualKey);
}

void HeadlessMoveCursor(int32_t dx, int32_t dy)
{
    headless.cursor_x += dx;
    headless.cursor_y += dy;
}

void HeadlessSetHandOverHook(HandOverHook hook) { headless.hand_over_hook = std::move(hook); }
void HeadlessSetRestHook(RestHook hook) { headless.rest_hook = std::move(hook); }
uint64_t HeadlessFramesHandedOver() { return headless.frames_handed_over; }
CapturedFrame HeadlessLastHandedOver() { return headless.last_handed_over; }

void HeadlessSetWriteHook(WriteHook hook)
{
    std::lock_guard<std::mutex> lock(headless.console.lock);
    headless.console.write_hook = std::move(hook);
}

CapturedFrame HeadlessLastWritten()
{
    std::lock_guard<std::mutex> lock(headless.console.lock);
    return headless.console.last_written;
}

std::string HeadlessTitle()
{
    std::lock_guard<std::mutex> lock(headless.console.lock);
    return headless.console.title;
}

int32_t HeadlessConsoleWidth()
{
    std::lock_guard<std::mutex> lock(headless.console.lock);
    return headless.console.width;
}

int32_t HeadlessConsoleHeight()
{
    std::lock_guard<std::mutex> lock(headless.console.lock);
    return headless.console.height;
}

uint32_t PlatformTime() { return headless.clock_now; }
void PlatformSleep(uint32_t milliseconds) { headless.clock_now += milliseconds; }
int16_t PlatformKeyState(int virtualKey) { return QueryKey(headless.keys, virtualKey, headless.clock_now); }

void PlatformGetCursor(int32_t* x, int32_t* y)
{
    *x = headless.cursor_x;
    *y = headless.cursor_y;
}

void PlatformSetCursor(int32_t x, int32_t y)
{
    headless.cursor_x = x;
    headless.cursor_y = y;
}

void PlatformCentreCursor()
{
    headless.cursor_x = DESKTOP_WIDTH / 2;
    headless.cursor_y = DESKTOP_HEIGHT / 2;
}

int32_t PlatformDesktopWidth() { return DESKTOP_WIDTH; }
int32_t PlatformDesktopHeight() { return DESKTOP_HEIGHT; }

void PlatformOpenConsole() {}
void PlatformRestoreConsole() {}

void PlatformSetTitle(const char* newTitle)
{
    std::lock_guard<std::mutex> lock(headless.console.lock);
    headless.console.title = newTitle;
}

void PlatformSetConsoleSize(int32_t width, int32_t height)
{
    std::lock_guard<std::mutex> lock(headless.console.lock);
    headless.console.width = width;
    headless.console.height = height;
}

void PlatformWriteCells(const Cell* cells, int32_t width, int32_t height)
{
    std::lock_guard<std::mutex> lock(headless.console.lock);
    Capture(headless.console.last_written, cells, width, height);
    if (headless.console.write_hook)
        headless.console.write_hook(cells, width, height);
}

void PlatformFrameHandedOver(const Cell* cells, int32_t width, int32_t height)
{
    headless.clock_now += headless.clock_step;
    headless.frames_handed_over++;
    Capture(headless.last_handed_over, cells, width, height);
    if (headless.hand_over_hook)
        headless.hand_over_hook(headless.frames_handed_over, cells, width, height);
}

void PlatformWaitForKey() {}

// Scripted input arrives between frames and the clock moves only with them:
// resting would change nothing but the run's length.
void PlatformRest(uint32_t milliseconds)
{
    if (headless.rest_hook)
        headless.rest_hook(milliseconds);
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
