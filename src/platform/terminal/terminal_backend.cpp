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

#include "platform/backend.h"
#include "platform/key_state.h"
#include "platform/platform.h"
#include "platform/terminal/frame_encoder.h"
#include "platform/terminal/input_reader.h"
#include "platform/terminal/terminal_session.h"
#include "platform/terminal/terminal_state.h"
#include "platform/terminal/write_pacing.h"

TerminalBackend Terminal;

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
    int64_t paced_since = 0;  // when the next frame began to wait for it
};

// Time stopped for the shell does not pass for the game: a frame after a
// stop of a minute is a frame, not a minute of play.
uint32_t BackendTime()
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

int16_t BackendKeyState(int virtualKey)
{
    Terminal.keys_looked_at = Terminal.arrivals->keys;
    return QueryKey(Terminal.keys, virtualKey, BackendTime());
}

static void Count(std::atomic<uint64_t>& arrived)
{
    {
        std::lock_guard<std::mutex> hold(Terminal.arrivals->lock);
        arrived++;
    }
    Terminal.arrivals->changed.notify_all();
}

static void KeysArrived() { Count(Terminal.arrivals->keys); }

static int64_t MonotonicMicroseconds()
{
    timespec now;
    clock_gettime(CLOCK_MONOTONIC, &now);
    return (int64_t)now.tv_sec * 1000000 + now.tv_nsec / 1000;
}

static void StatusAnswered()
{
    Terminal.arrivals->answered_at = MonotonicMicroseconds();
    Count(Terminal.arrivals->answers);
}

static int32_t OnDesktop(int32_t value, int32_t size)
{
    return std::clamp(value, 0, size - 1);
}

void BackendGetCursor(int32_t* x, int32_t* y)
{
    *x = Terminal.cursor_x;
    *y = Terminal.cursor_y;
}

void PlatformSetCursor(int32_t x, int32_t y)
{
    Terminal.cursor_x = OnDesktop(x, DESKTOP_WIDTH);
    Terminal.cursor_y = OnDesktop(y, DESKTOP_HEIGHT);
}

void PlatformCentreCursor()
{
    Terminal.cursor_x = DESKTOP_WIDTH / 2;
    Terminal.cursor_y = DESKTOP_HEIGHT / 2;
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
    MoveOnDesktop(Terminal.cursor_x, dx, DESKTOP_WIDTH);
    MoveOnDesktop(Terminal.cursor_y, dy, DESKTOP_HEIGHT);
}

int32_t BackendDesktopWidth() { return DESKTOP_WIDTH; }
int32_t BackendDesktopHeight() { return DESKTOP_HEIGHT; }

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
    if (Terminal.title_allowed)
        WriteText(std::string("\x1b]2;") + Terminal.title + "\x1b\\");
}

// The xterm window operation; terminals that do not allow it ignore it.
static void AskForSize()
{
    if (Terminal.asked_width <= 0 || Terminal.asked_height <= 0)
        return;
    int32_t columns, rows;
    TerminalSize(&columns, &rows);
    if (columns == Terminal.asked_width && rows == Terminal.asked_height)
        return;
    NoteSizeRequested();
    WriteText("\x1b[8;" + std::to_string(Terminal.asked_height) + ";" + std::to_string(Terminal.asked_width) + "t");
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
    if (Terminal.presenter)
        return;
    if (!isatty(TERMINAL_OUTPUT))
        FatalOnStandardError("Murkmoor draws in a terminal, and its standard output is not one.\n");
    Terminal.presenter = new Presenter;
    Terminal.title_allowed = TitleStackKnown(std::getenv("TERM"));
    Terminal.presenter->colors = BuildColorParams(
        ChooseColorMode(std::getenv("MURKMOOR_COLORS"), std::getenv("COLORTERM"), std::getenv("TERM")));
    int32_t columns, rows;
    TerminalSize(&columns, &rows);
    ResetTerminalScreen(Terminal.presenter->screen, columns, rows);
    CatchTerminalSignals();
    const int input = OpenTerminalInput();
    MakeTerminalRaw(input >= 0 ? input : TERMINAL_OUTPUT, false, true);
    TakeOverScreen(columns, rows);
    if (Terminal.title[0] != '\0')
        SendTitle();
    AskForSize();
    if (input >= 0)
        StartInputReader(input, &Terminal.keys, {MoveCursor, KeysArrived, StatusAnswered});
}

void PlatformSetTitle(const char* newTitle)
{
    // Control characters would end the title sequence early.
    char clean[sizeof Terminal.title] = {};
    for (size_t i = 0; newTitle[i] != '\0' && i + 1 < sizeof clean; i++)
        clean[i] = (uint8_t)newTitle[i] < 0x20 || newTitle[i] == 0x7F ? ' ' : newTitle[i];
    if (std::strcmp(clean, Terminal.title) == 0)
        return;
    std::memcpy(Terminal.title, clean, sizeof Terminal.title);
    if (ScreenTakenOver())
        SendTitle();
}

void PlatformSetConsoleSize(int32_t width, int32_t height)
{
    if (width == Terminal.asked_width && height == Terminal.asked_height)
        return;
    Terminal.asked_width = width;
    Terminal.asked_height = height;
    if (ScreenTakenOver())
        AskForSize();
}

// Waits until the terminal has answered every question, and so has taken
// in every frame written; returns whether it had to wait. A terminal that
// draws slowly thus never holds more than the frame it draws, and the keys
// it sends never wait behind frames.
static bool AwaitTerminal(Presenter& p)
{
    if (Terminal.arrivals->answers >= p.asked) {
        NoteFrameAnswered(p.pacing, Terminal.arrivals->answered_at);
        return false;
    }
    const bool answering = Terminal.arrivals->answers > 0;
    std::unique_lock<std::mutex> hold(Terminal.arrivals->lock);
    const auto bound = std::chrono::milliseconds(answering ? ANSWER_WAIT_MS : FIRST_ANSWER_WAIT_MS);
    if (Terminal.arrivals->changed.wait_for(hold, bound, [&] { return Terminal.arrivals->answers >= p.asked; })) {
        NoteFrameAnswered(p.pacing, Terminal.arrivals->answered_at);
    } else {
        p.asked = Terminal.arrivals->answers;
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
    if (p.paced_since == 0)
        p.paced_since = now;
    const int64_t wait = std::min<int64_t>(wanted, ANSWER_WAIT_MS * 1000 - (now - p.paced_since));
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
    p.paced_since = 0;
}

uint32_t PlatformHandOverWaitMs()
{
    return CONSOLE_HAND_OVER_WAIT_MS;
}

// The write waits in the same way for writers that do not call this first;
// after this its waits end at once.
void PlatformAwaitConsole()
{
    if (!Terminal.presenter || !ScreenTakenOver())
        return;
    AwaitTerminal(*Terminal.presenter);
    AwaitDrawing(*Terminal.presenter);
}

void PlatformWriteCells(const Cell* cells, int32_t width, int32_t height)
{
    if (!Terminal.presenter || !ScreenTakenOver())
        return;
    Presenter& p = *Terminal.presenter;
    const uint64_t handedOver = Terminal.frames_handed_over;
    // After a wait these cells may be old: the presenter's next pass brings
    // the newest.
    const bool waited = AwaitTerminal(p);
    if ((AwaitDrawing(p) || waited) && Terminal.frames_handed_over != handedOver)
        return;
    if (TakeResize()) {
        int32_t columns, rows;
        TerminalSize(&columns, &rows);
        ResetTerminalScreen(p.screen, columns, rows);
        p.pacing = {};  // a terminal resizing its window draws slowly for a while
    }
    EncodeFrame(p.screen, p.colors, cells, width, height, p.bytes);
    if (p.bytes.empty())
        return;
    WriteFrame(p);
    if (!p.unanswered || Terminal.arrivals->answers > 0) {
        p.asked++;
        WriteTerminal(ASK_STATUS, sizeof ASK_STATUS - 1);
    }
}

void PlatformRestoreConsole()
{
    RestoreTerminal();
}

// OpenAL Soft plays on the host's device; without one the mix is dropped.
void PlatformPlayMix(const int16_t*, int32_t, int32_t) {}

void BackendFrameHandedOver(const Cell*, int32_t, int32_t)
{
    Terminal.frames_handed_over++;
    if (TakeScreenRetaken() && Terminal.title[0] != '\0')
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

void BackendExit(int code)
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
    std::unique_lock<std::mutex> hold(Terminal.arrivals->lock);
    Terminal.arrivals->changed.wait_for(hold, std::chrono::milliseconds(milliseconds),
                                        [] { return Terminal.arrivals->keys != Terminal.keys_looked_at; });
}
