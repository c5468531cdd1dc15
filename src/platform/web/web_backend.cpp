#include "platform/web/web_backend.h"

#include <algorithm>
#include <chrono>
#include <cstdarg>
#include <cstdio>
#include <thread>

#include <emscripten.h>

#include "platform/backend.h"
#include "platform/platform.h"

// The desktop the game holds the cursor on; the page turns pointer-lock
// movement into moves of it.
constexpr int32_t DESKTOP_WIDTH = 1920;
constexpr int32_t DESKTOP_HEIGHT = 1080;
// How often a resting screen looks for input.
constexpr uint32_t REST_SLICE_MS = 2;

WebBackend& Web()
{
    static WebBackend& backend = *new WebBackend();
    return backend;
}

uint32_t BackendTime()
{
    const auto sinceStart = std::chrono::steady_clock::now().time_since_epoch();
    return (uint32_t)std::chrono::duration_cast<std::chrono::milliseconds>(sinceStart).count();
}

void PlatformSleep(uint32_t milliseconds)
{
    std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
}

// The page reports each key down and up as it happens: no hold to estimate.
int16_t BackendKeyState(int virtualKey)
{
    return QueryKey(Web().keys, virtualKey, BackendTime());
}

void BackendGetCursor(int32_t* x, int32_t* y)
{
    WebBackend& web = Web();
    web.cursor_x += web.mouse_dx.exchange(0);
    web.cursor_y += web.mouse_dy.exchange(0);
    *x = web.cursor_x;
    *y = web.cursor_y;
}

void PlatformSetCursor(int32_t x, int32_t y)
{
    Web().cursor_x = x;
    Web().cursor_y = y;
}

int32_t BackendDesktopWidth()
{
    return DESKTOP_WIDTH;
}
int32_t BackendDesktopHeight()
{
    return DESKTOP_HEIGHT;
}

// Movement made before this moment turns nothing.
void PlatformCentreCursor()
{
    WebBackend& web = Web();
    web.mouse_dx.store(0);
    web.mouse_dy.store(0);
    web.cursor_x = DESKTOP_WIDTH / 2;
    web.cursor_y = DESKTOP_HEIGHT / 2;
}

void PlatformOpenConsole()
{
    PlatformCentreCursor();
}
void PlatformRestoreConsole() {}

// The page's title is set on its own thread, later: the game does not wait.
void PlatformSetTitle(const char* title)
{
    char* const copy = Web().title;
    std::snprintf(copy, sizeof Web().title, "%s", title);
    MAIN_THREAD_ASYNC_EM_ASM({ document.title = UTF8ToString($0); }, copy);
}

// The canvas takes its size from the cells written.
void PlatformSetConsoleSize(int32_t /*width*/, int32_t /*height*/) {}

void PlatformWriteCells(const Cell* cells, int32_t width, int32_t height)
{
    WebScreen& screen = Web().screen;
    std::lock_guard<std::mutex> lock(screen.lock);
    screen.latest.assign(cells, cells + (size_t)width * (size_t)height);
    screen.width = width;
    screen.height = height;
    screen.written++;
}

// The page draws the newest frame at its display's rate whatever the game
// makes: the game runs as fast as it can, as the headless runner does.
uint32_t PlatformHandOverWaitMs()
{
    return 0;
}
void PlatformAwaitConsole() {}

void BackendFrameHandedOver(const Cell* /*cells*/, int32_t /*width*/, int32_t /*height*/)
{
    Web().frames_handed_over++;
}

// What does not fit is dropped: before the player's first click the page
// plays nothing, and the worklet starts from the newest frames anyway.
void PlatformPlayMix(const int16_t* stereo, int32_t frames, int32_t rate)
{
    WebSoundRing& ring = Web().sound;
    ring.rate.store((uint32_t)rate);
    const uint32_t written = ring.written.load();
    const uint32_t room = SOUND_RING_FRAMES - (written - ring.read.load());
    const uint32_t taken = std::min(room, (uint32_t)frames);
    for (uint32_t i = 0; i < taken; i++) {
        const uint32_t at = (written + i) % SOUND_RING_FRAMES;
        ring.samples[2 * at] = stereo[2 * i];
        ring.samples[2 * at + 1] = stereo[2 * i + 1];
    }
    ring.written.store(written + taken);
}

void PlatformRest(uint32_t milliseconds)
{
    const uint32_t inputs = Web().inputs.load();
    for (uint32_t rested = 0; rested < milliseconds && Web().inputs.load() == inputs; rested += REST_SLICE_MS)
        PlatformSleep(std::min(REST_SLICE_MS, milliseconds - rested));
}

void PlatformWaitForKey()
{
    const uint32_t inputs = Web().inputs.load();
    while (Web().inputs.load() == inputs)
        PlatformSleep(REST_SLICE_MS);
}

// The page shows the end; other threads may still run, so no destructors.
void BackendExit(int code)
{
    std::fflush(stdout);
    std::fflush(stderr);
    emscripten_force_exit(code);
    __builtin_unreachable();
}

void PlatformFatal(const char* format, ...)
{
    va_list arguments;
    va_start(arguments, format);
    std::vprintf(format, arguments);
    va_end(arguments);
    PlatformExit(FATAL_EXIT_STATUS);
}
