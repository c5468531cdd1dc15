// The platform layer on a POSIX terminal.

#include <poll.h>
#include <sys/ioctl.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <string>

#include "platform/key_state.h"
#include "platform/platform.h"
#include "platform/terminal/frame_encoder.h"
#include "platform/terminal/input_reader.h"
#include "platform/terminal/terminal_session.h"
#include "platform/terminal/write_pacing.h"

constexpr int32_t DESKTOP_WIDTH = 1920;
constexpr int32_t DESKTOP_HEIGHT = 1080;

static KeyStateTable keys;
static std::atomic<int32_t> cursorX{DESKTOP_WIDTH / 2};
static std::atomic<int32_t> cursorY{DESKTOP_HEIGHT / 2};

// Main thread: the title and the frame size asked for.
static char title[256];
static bool titleAllowed;  // the terminal gives its own title back
static int32_t askedWidth, askedHeight;

// The terminals, by the name TERM gives, known to keep a stack of titles,
// so that their own comes back when we leave. Others (rxvt-unicode) are not
// given ours at all.
static const char* const TITLE_STACK_TERMINALS[] = {"xterm", "tmux", "screen", "alacritty", "foot", "wezterm",
                                                    "vte"};

static bool TitleStackKnown(const char* term)
{
    if (term == nullptr)
        return false;
    for (const char* name : TITLE_STACK_TERMINALS) {
        const size_t length = std::strlen(name);
        if (std::strncmp(term, name, length) == 0 && (term[length] == '\0' || term[length] == '-'))
            return true;
    }
    return false;
}

// What the reader thread saw come in, for the threads that wait for it.
// Counted under the lock, so that a waiter misses no change.
struct Arrivals {
    std::mutex lock;
    std::condition_variable changed;
    std::atomic<uint64_t> keys;     // key events
    std::atomic<uint64_t> answers;  // answers to status questions
    std::atomic<int64_t> answeredAt;  // the last one's, in monotonic microseconds
};
static Arrivals* arrivals = new Arrivals;  // never destroyed: threads wait on it during exit

// Main thread: the key events when the game last looked at a key.
static uint64_t keysLookedAt;

// A device status question: a terminal answers it once it has taken in
// everything written before it.
static const char ASK_STATUS[] = "\x1b[5n";

// How long a frame waits for the terminal to answer for the one before: a
// while the first time, for terminals that never answer; longer once it
// has answered, against an answer lost.
constexpr uint32_t FIRST_ANSWER_WAIT_MS = 250;
constexpr uint32_t ANSWER_WAIT_MS = 500;

// Presenter thread. Allocated once and never freed, as the presenter may
// still write while the process exits.
struct Presenter {
    TerminalScreen screen;
    ColorParamTable colors;
    std::string bytes;
    uint64_t asked = 0;  // status questions written after frames
    bool unanswered = false;  // the first question went unanswered: frames go unpaced
    WritePacing pacing{};  // for terminals that answer before they draw
    int64_t pacedSince = 0;  // when the next frame began to wait for it
};
static Presenter* presenter;
static std::atomic<uint64_t> framesHandedOver;

// Time stopped for the shell does not pass for the game: a frame after a
// stop of a minute is a frame, not a minute of play.
uint32_t PlatformTime()
{
    timespec now;
    clock_gettime(CLOCK_MONOTONIC, &now);
    const uint64_t milliseconds = (uint64_t)now.tv_sec * 1000u + (uint64_t)now.tv_nsec / 1000000u;
    return (uint32_t)(milliseconds - (uint64_t)StoppedMilliseconds());
}

void PlatformSleep(uint32_t milliseconds)
{
    timespec left = {(time_t)(milliseconds / 1000), (long)(milliseconds % 1000) * 1000000L};
    while (nanosleep(&left, &left) != 0 && errno == EINTR) {
    }
}

int16_t PlatformKeyState(int virtualKey)
{
    keysLookedAt = arrivals->keys;
    return QueryKey(keys, virtualKey, PlatformTime());
}

static void Count(std::atomic<uint64_t>& arrived)
{
    {
        std::lock_guard<std::mutex> hold(arrivals->lock);
        arrived++;
    }
    arrivals->changed.notify_all();
}

static void KeysArrived() { Count(arrivals->keys); }

static int64_t MonotonicMicroseconds()
{
    timespec now;
    clock_gettime(CLOCK_MONOTONIC, &now);
    return (int64_t)now.tv_sec * 1000000 + now.tv_nsec / 1000;
}

static void StatusAnswered()
{
    arrivals->answeredAt = MonotonicMicroseconds();
    Count(arrivals->answers);
}

static int32_t OnDesktop(int32_t value, int32_t size)
{
    return std::clamp(value, 0, size - 1);
}

void PlatformGetCursor(int32_t* x, int32_t* y)
{
    *x = cursorX;
    *y = cursorY;
}

void PlatformSetCursor(int32_t x, int32_t y)
{
    cursorX = OnDesktop(x, DESKTOP_WIDTH);
    cursorY = OnDesktop(y, DESKTOP_HEIGHT);
}

void PlatformCentreCursor()
{
    cursorX = DESKTOP_WIDTH / 2;
    cursorY = DESKTOP_HEIGHT / 2;
}

static void MoveOnDesktop(std::atomic<int32_t>& coordinate, int32_t delta, int32_t size)
{
    int32_t now = coordinate;
    while (!coordinate.compare_exchange_weak(now, OnDesktop(now + delta, size))) {
    }
}

// Motion that comes between the game's reading of the cursor and its
// recentring is lost, as it would be with a real mouse.
static void MoveCursor(int32_t dx, int32_t dy)
{
    MoveOnDesktop(cursorX, dx, DESKTOP_WIDTH);
    MoveOnDesktop(cursorY, dy, DESKTOP_HEIGHT);
}

int32_t PlatformDesktopWidth() { return DESKTOP_WIDTH; }
int32_t PlatformDesktopHeight() { return DESKTOP_HEIGHT; }

static void TerminalSize(int32_t* columns, int32_t* rows)
{
    winsize size = {};
    ioctl(TERMINAL_OUTPUT, TIOCGWINSZ, &size);
    // A terminal that does not tell its size is taken to fit any frame.
    *columns = size.ws_col > 0 ? size.ws_col : 1000;
    *rows = size.ws_row > 0 ? size.ws_row : 1000;
}

static void WriteText(const std::string& text)
{
    WriteTerminal(text.data(), text.size());
}

static void SendTitle()
{
    if (titleAllowed)
        WriteText(std::string("\x1b]2;") + title + "\x1b\\");
}

// The xterm window operation; terminals that do not allow it ignore it.
static void AskForSize()
{
    if (askedWidth <= 0 || askedHeight <= 0)
        return;
    int32_t columns, rows;
    TerminalSize(&columns, &rows);
    if (columns == askedWidth && rows == askedHeight)
        return;
    NoteSizeRequested();
    WriteText("\x1b[8;" + std::to_string(askedHeight) + ";" + std::to_string(askedWidth) + "t");
}

// The one way out of an error, as err(3) has it: the terminal given back,
// the message on the stream, the one status.
[[noreturn]] static void ExitFatally(FILE* stream, const char* format, va_list arguments)
{
    RestoreTerminal();
    std::vfprintf(stream, format, arguments);
    PlatformExit(FATAL_EXIT_STATUS);
}

// Where standard output is not what the player sees.
[[noreturn]] static void FatalOnStandardError(const char* format, ...) PRINTF_FORMAT(1, 2);
static void FatalOnStandardError(const char* format, ...)
{
    va_list arguments;
    va_start(arguments, format);
    ExitFatally(stderr, format, arguments);
}

void PlatformOpenConsole()
{
    if (presenter)
        return;
    if (!isatty(TERMINAL_OUTPUT))
        FatalOnStandardError("Murkmoor draws in a terminal, and its standard output is not one.\n");
    presenter = new Presenter;
    titleAllowed = TitleStackKnown(std::getenv("TERM"));
    presenter->colors = BuildColorParams(
        ChooseColorMode(std::getenv("MURKMOOR_COLORS"), std::getenv("COLORTERM"), std::getenv("TERM")));
    int32_t columns, rows;
    TerminalSize(&columns, &rows);
    ResetTerminalScreen(presenter->screen, columns, rows);
    CatchTerminalSignals();
    const int input = OpenTerminalInput();
    MakeTerminalRaw(input >= 0 ? input : TERMINAL_OUTPUT, false, true);
    TakeOverScreen(columns, rows);
    if (title[0] != '\0')
        SendTitle();
    AskForSize();
    if (input >= 0)
        StartInputReader(input, &keys, {MoveCursor, KeysArrived, StatusAnswered});
}

void PlatformSetTitle(const char* newTitle)
{
    // Control characters would end the title sequence early.
    char clean[sizeof title] = {};
    for (size_t i = 0; newTitle[i] != '\0' && i + 1 < sizeof clean; i++)
        clean[i] = (uint8_t)newTitle[i] < 0x20 || newTitle[i] == 0x7F ? ' ' : newTitle[i];
    if (std::strcmp(clean, title) == 0)
        return;
    std::memcpy(title, clean, sizeof title);
    if (ScreenTakenOver())
        SendTitle();
}

void PlatformSetConsoleSize(int32_t width, int32_t height)
{
    if (width == askedWidth && height == askedHeight)
        return;
    askedWidth = width;
    askedHeight = height;
    if (ScreenTakenOver())
        AskForSize();
}

// Waits until the terminal has answered every question, and so has taken
// in every frame written; returns whether it had to wait. A terminal that
// draws slowly thus never holds more than the frame it draws, and the keys
// it sends never wait behind frames.
static bool AwaitTerminal(Presenter& p)
{
    if (arrivals->answers >= p.asked) {
        NoteFrameAnswered(p.pacing, arrivals->answeredAt);
        return false;
    }
    const bool answering = arrivals->answers > 0;
    std::unique_lock<std::mutex> hold(arrivals->lock);
    const auto bound = std::chrono::milliseconds(answering ? ANSWER_WAIT_MS : FIRST_ANSWER_WAIT_MS);
    if (arrivals->changed.wait_for(hold, bound, [&] { return arrivals->answers >= p.asked; })) {
        NoteFrameAnswered(p.pacing, arrivals->answeredAt);
    } else {
        p.asked = arrivals->answers;
        p.unanswered = !answering;
    }
    return true;
}

// Waits until the terminal should have drawn every frame, where it answers
// before it draws; returns whether it had to wait.
static bool AwaitDrawing(Presenter& p)
{
    const int64_t now = MonotonicMicroseconds();
    const int64_t wanted = PacingWait(p.pacing, now);
    if (wanted <= 0)
        return false;
    // However wrong the estimate, a frame waits no longer than for an answer.
    if (p.pacedSince == 0)
        p.pacedSince = now;
    const int64_t wait = std::min<int64_t>(wanted, ANSWER_WAIT_MS * 1000 - (now - p.pacedSince));
    if (wait <= 0)
        return false;
    const timespec pause = {(time_t)(wait / 1000000), (long)(wait % 1000000) * 1000};
    nanosleep(&pause, nullptr);
    return true;
}

static void WriteFrame(Presenter& p)
{
    const int64_t began = MonotonicMicroseconds();
    WriteTerminalUpdate(p.bytes.data(), p.bytes.size());
    NoteFrameWritten(p.pacing, p.bytes.size(), began, MonotonicMicroseconds());
    p.pacedSince = 0;
}

void PlatformWriteCells(const Cell* cells, int32_t width, int32_t height)
{
    if (!presenter || !ScreenTakenOver())
        return;
    const uint64_t handedOver = framesHandedOver;
    // After a wait these cells may be old: the presenter's next pass brings
    // the newest.
    const bool waited = AwaitTerminal(*presenter);
    if ((AwaitDrawing(*presenter) || waited) && framesHandedOver != handedOver)
        return;
    if (TakeResize()) {
        int32_t columns, rows;
        TerminalSize(&columns, &rows);
        ResetTerminalScreen(presenter->screen, columns, rows);
        presenter->pacing = {};  // a terminal resizing its window draws slowly for a while
    }
    EncodeFrame(presenter->screen, presenter->colors, cells, width, height, presenter->bytes);
    if (presenter->bytes.empty())
        return;
    WriteFrame(*presenter);
    if (!presenter->unanswered || arrivals->answers > 0) {
        presenter->asked++;
        WriteTerminal(ASK_STATUS, sizeof ASK_STATUS - 1);
    }
}

void PlatformRestoreConsole()
{
    RestoreTerminal();
}

void PlatformFrameHandedOver(const Cell*, int32_t, int32_t)
{
    framesHandedOver++;
    if (TakeScreenRetaken() && title[0] != '\0')
        SendTitle();
}

// Drops the rest of a key's sequence, so that it does not reach the shell.
static void DrainKey(int input)
{
    pollfd more = {input, POLLIN, 0};
    while (poll(&more, 1, 30) > 0) {
        char rest[64];
        if (read(input, rest, sizeof rest) <= 0)
            break;
    }
}

void PlatformWaitForKey()
{
    std::fflush(stdout);
    char key;
    if (!isatty(STDIN_FILENO)) {
        while (read(STDIN_FILENO, &key, 1) < 0 && errno == EINTR) {
        }
        return;
    }
    CatchTerminalSignals();
    MakeTerminalRaw(STDIN_FILENO, true, false);
    while (read(STDIN_FILENO, &key, 1) < 0 && errno == EINTR) {
    }
    DrainKey(STDIN_FILENO);
    RestoreTerminalMode();
}

void PlatformExit(int code)
{
    RestoreTerminal();
    std::fflush(stdout);
    std::exit(code);
}

void PlatformFatal(const char* format, ...)
{
    va_list arguments;
    va_start(arguments, format);
    ExitFatally(stdout, format, arguments);
}

// Returns early for a key reported since the game last looked at one.
void PlatformRest(uint32_t milliseconds)
{
    std::unique_lock<std::mutex> hold(arrivals->lock);
    arrivals->changed.wait_for(hold, std::chrono::milliseconds(milliseconds),
                               [] { return arrivals->keys != keysLookedAt; });
}
