/*
 * Replaces desktop, console and clock with values in memory, so that a caller can script a game
 * and inspect its frames. Input goes from the Headless setters into one record and comes out
 * through the Backend readings. Frames are captured at two points, once when handed over and once
 * when the presenter writes them, and a hook can watch either. Nothing here reads a real clock.
 * The console part is used under its lock; the other fields have none, so they must not be changed
 * while another thread uses them.
 */
#include <cstdarg>
#include <cstdlib>
#include <mutex>

#include "platform/backend.h"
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
    // The start is the centre, 960 and 540, so a mouse turn measured from the centre is 0 until
    // the cursor is moved.
    int32_t cursor_x = DESKTOP_WIDTH / 2;
    int32_t cursor_y = DESKTOP_HEIGHT / 2;
    uint64_t frames_handed_over = 0;
    uint32_t hand_over_wait_ms = 0;
    HandOverHook hand_over_hook;
    RestHook rest_hook;
    CapturedFrame last_handed_over;
    HeadlessConsole console;
};

static HeadlessBackend& Headless = *new HeadlessBackend();

static void Capture(CapturedFrame& frame, const Cell* cells, int32_t width, int32_t height)
{
    frame.width = width;
    frame.height = height;
    // The copy stays valid when the caller reuses its buffer. Widening each factor first keeps the
    // product out of 32-bit signed arithmetic, where it could overflow.
    frame.cells.assign(cells, cells + (size_t)width * (size_t)height);
}

void HeadlessReset()
{
    Headless.clock_now = 0;
    Headless.clock_step = 0;
    ReleaseAllKeys(Headless.keys);
    // Cleared along with the held keys, so that a press from before the reset is not left latched
    // for a query after it.
    for (auto& latch : Headless.keys.pressed_since_query)
        latch = false;
    Headless.cursor_x = DESKTOP_WIDTH / 2;
    Headless.cursor_y = DESKTOP_HEIGHT / 2;
    Headless.hand_over_hook = nullptr;
    Headless.rest_hook = nullptr;
    Headless.frames_handed_over = 0;
    Headless.hand_over_wait_ms = 0;
    Headless.last_handed_over = CapturedFrame();
    // Needed from here on only, as the presenter thread may be writing at the same time. The title
    // and the console size are not touched and outlast a reset.
    std::lock_guard<std::mutex> lock(Headless.console.lock);
    Headless.console.write_hook = nullptr;
    Headless.console.last_written = CapturedFrame();
}

void HeadlessSetClock(uint32_t milliseconds) { Headless.clock_now = milliseconds; }
// Unsigned, so the clock wraps to 0 past its largest value instead of overflowing.
void HeadlessAdvanceClock(uint32_t milliseconds) { Headless.clock_now += milliseconds; }
void HeadlessSetClockStep(uint32_t milliseconds) { Headless.clock_step = milliseconds; }
void HeadlessSetHandOverWait(uint32_t milliseconds)
{
    Headless.hand_over_wait_ms = milliseconds;
}

void HeadlessSetKey(int virtualKey, bool down)
{
    if (down)
        PressKey(Headless.keys, virtualKey);
    else
        ReleaseKey(Headless.keys, virtualKey);
}

void HeadlessMoveCursor(int32_t dx, int32_t dy)
{
    // Not clamped to the desktop: a large enough move leaves the cursor outside 1920 by 1080, and
    // it is read back as such.
    Headless.cursor_x += dx;
    Headless.cursor_y += dy;
}

void HeadlessSetHandOverHook(HandOverHook hook) { Headless.hand_over_hook = std::move(hook); }
void HeadlessSetRestHook(RestHook hook) { Headless.rest_hook = std::move(hook); }
uint64_t HeadlessFramesHandedOver() { return Headless.frames_handed_over; }
CapturedFrame HeadlessLastHandedOver() { return Headless.last_handed_over; }

void HeadlessSetWriteHook(WriteHook hook)
{
    std::lock_guard<std::mutex> lock(Headless.console.lock);
    Headless.console.write_hook = std::move(hook);
}

CapturedFrame HeadlessLastWritten()
{
    // The returned copy is made before the lock is released, so it never mixes two frames.
    std::lock_guard<std::mutex> lock(Headless.console.lock);
    return Headless.console.last_written;
}

std::string HeadlessTitle()
{
    std::lock_guard<std::mutex> lock(Headless.console.lock);
    return Headless.console.title;
}

int32_t HeadlessConsoleWidth()
{
    std::lock_guard<std::mutex> lock(Headless.console.lock);
    return Headless.console.width;
}

int32_t HeadlessConsoleHeight()
{
    std::lock_guard<std::mutex> lock(Headless.console.lock);
    return Headless.console.height;
}

uint32_t BackendTime() { return Headless.clock_now; }
// Returns at once and moves the clock by the time asked for, whereas PlatformRest leaves the clock
// to its hook.
void PlatformSleep(uint32_t milliseconds) { Headless.clock_now += milliseconds; }
// The key table is given the scripted clock, so whatever it times follows the caller's time and
// not the machine's.
int16_t BackendKeyState(int virtualKey) { return QueryKey(Headless.keys, virtualKey, Headless.clock_now); }

void BackendGetCursor(int32_t* x, int32_t* y)
{
    *x = Headless.cursor_x;
    *y = Headless.cursor_y;
}

void PlatformSetCursor(int32_t x, int32_t y)
{
    Headless.cursor_x = x;
    Headless.cursor_y = y;
}

void PlatformCentreCursor()
{
    Headless.cursor_x = DESKTOP_WIDTH / 2;
    Headless.cursor_y = DESKTOP_HEIGHT / 2;
}

int32_t BackendDesktopWidth() { return DESKTOP_WIDTH; }
int32_t BackendDesktopHeight() { return DESKTOP_HEIGHT; }

void PlatformOpenConsole() {}
void PlatformRestoreConsole() {}

void PlatformSetTitle(const char* newTitle)
{
    std::lock_guard<std::mutex> lock(Headless.console.lock);
    Headless.console.title = newTitle;
}

void PlatformSetConsoleSize(int32_t width, int32_t height)
{
    std::lock_guard<std::mutex> lock(Headless.console.lock);
    Headless.console.width = width;
    Headless.console.height = height;
}

void PlatformWriteCells(const Cell* cells, int32_t width, int32_t height)
{
    // Held while the hook runs as well. A write hook must not call the Headless functions that
    // take this lock, such as HeadlessLastWritten or HeadlessReset, as a std::mutex cannot be
    // locked again by the thread that holds it.
    std::lock_guard<std::mutex> lock(Headless.console.lock);
    Capture(Headless.console.last_written, cells, width, height);
    if (Headless.console.write_hook)
        Headless.console.write_hook(cells, width, height);
}

// No one listens to a headless game.
void PlatformPlayMix(const int16_t*, int32_t, int32_t) {}

void BackendFrameHandedOver(const Cell* cells, int32_t width, int32_t height)
{
    // Clock, count and capture come before the hook, so that it sees this frame's state: from a
    // reset with a step of 16, the first call gets frame 1, reads a time of 16 and finds this
    // frame in HeadlessLastHandedOver. The console lock is not held here, so the hook may query
    // the console.
    Headless.clock_now += Headless.clock_step;
    Headless.frames_handed_over++;
    Capture(Headless.last_handed_over, cells, width, height);
    if (Headless.hand_over_hook)
        Headless.hand_over_hook(Headless.frames_handed_over, cells, width, height);
}

uint32_t PlatformHandOverWaitMs()
{
    return Headless.hand_over_wait_ms;
}
void PlatformAwaitConsole() {}

void PlatformWaitForKey() {}

// Scripted input arrives between frames and the clock moves only with them:
// resting would change nothing but the run's length.
void PlatformRest(uint32_t milliseconds)
{
    if (Headless.rest_hook)
        Headless.rest_hook(milliseconds);
}

// Ends without running static destructors, which other threads (the
// presenter, the sound mixer) may still be using.
void BackendExit(int code)
{
    // std::_Exit need not write out buffered output, so the last messages could be lost without
    // these flushes.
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
