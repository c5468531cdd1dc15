#include "platform/terminal/terminal_session.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/syscall.h>
#include <termios.h>
#include <time.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>

#include "platform/terminal/frame_encoder.h"

static int modeTerminal = -1;
static termios savedMode;
static std::atomic<bool> modeSaved;
static std::atomic<bool> screenTaken;
static std::atomic<bool> keyboardFlagsPushed;
static std::atomic<bool> sizeRequested;
static std::atomic<bool> restoring;
static std::atomic<bool> updateOpen;  // a frame's write is cut short inside its update
static std::atomic<void (*)(bool)> inputFinisher;
// The thread (by kernel id) inside a write, 0 for none; a restore waits for
// it so that a frame does not land on the screen given back.
static std::atomic<long> writer;
static std::mutex* writeLock = new std::mutex;  // never destroyed: writers may run during exit
static std::atomic<bool> resized;

// Prepared at take-over: a signal handler can only write them out. CAN
// ends any sequence a write cut short.
static const char CANCEL[] = "\x18";
static const char LEAVE_MODES[] = "\x1b[0m\x1b[?1004l\x1b[?1016l\x1b[?1006l\x1b[?1003l";
static const char POP_KEYBOARD_FLAGS[] = "\x1b[<u";
// Asks for the primary device attributes, whose answer no other question
// of ours shares: ESC [ ? numbers c.
static const char ASK_ATTRIBUTES[] = "\x1b[c";
static const char ATTRIBUTES_ANSWER_START[] = "\x1b[?";
// A terminal that draws slowly answers after the frame it draws (a fifth
// of a second at 240 x 130 in some), and a busy machine runs it late.
constexpr int ATTRIBUTES_ANSWER_WAIT_MS = 1000;
static const char LEAVE_SCREEN[] = "\x1b[?25h\x1b[?1049l\x1b[23;0t";
static char restoreSize[32];
static size_t restoreSizeLength;

static long ThreadId()
{
    return syscall(SYS_gettid);
}

static void WriteAll(const char* bytes, size_t length)
{
    while (length > 0) {
        const ssize_t written = write(TERMINAL_OUTPUT, bytes, length);
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0)
            return;
        bytes += written;
        length -= (size_t)written;
    }
}

int OpenTerminalInput()
{
    return isatty(STDIN_FILENO) ? STDIN_FILENO : open("/dev/tty", O_RDONLY | O_CLOEXEC);
}

bool MakeTerminalRaw(int terminal, bool waitForOneByte, bool rawOutput)
{
    if (modeSaved || tcgetattr(terminal, &savedMode) != 0)
        return false;
    termios raw = savedMode;
    raw.c_iflag &= ~(tcflag_t)(IGNBRK | BRKINT | PARMRK | ISTRIP | INLCR | IGNCR | ICRNL | IXON);
    raw.c_lflag &= ~(tcflag_t)(ECHO | ECHONL | ICANON | ISIG | IEXTEN);
    if (rawOutput)
        raw.c_oflag &= ~(tcflag_t)OPOST;
    raw.c_cc[VMIN] = waitForOneByte ? 1 : 0;
    raw.c_cc[VTIME] = 0;
    modeTerminal = terminal;
    modeSaved = true;
    return tcsetattr(terminal, TCSANOW, &raw) == 0;
}

void RestoreTerminalMode()
{
    if (!modeSaved.exchange(false))
        return;
    tcflush(modeTerminal, TCIFLUSH);
    tcsetattr(modeTerminal, TCSANOW, &savedMode);
}

void TakeOverScreen(int columns, int rows)
{
    restoreSizeLength = (size_t)std::snprintf(restoreSize, sizeof restoreSize, "\x1b[8;%d;%dt", rows, columns);
    screenTaken = true;
    // Title saved, alternate screen, hidden cursor; mouse motion in SGR
    // form, in pixels where the terminal can; focus reports. Then the
    // questions: are the mouse reports in pixels, how large is a cell and
    // the window, and does the terminal speak the kitty keyboard protocol.
    static const char enter[] =
        "\x1b[22;0t\x1b[?1049h\x1b[?25l"
        "\x1b[?1003h\x1b[?1006h\x1b[?1016h\x1b[?1004h"
        "\x1b[?1016$p\x1b[16t\x1b[14t\x1b[?u";
    WriteTerminal(enter, sizeof enter - 1);
}

bool ScreenTakenOver()
{
    return screenTaken;
}

void WriteTerminal(const char* bytes, size_t length)
{
    std::lock_guard<std::mutex> lock(*writeLock);
    writer = ThreadId();
    if (!restoring)
        WriteAll(bytes, length);
    writer = 0;
}

void WriteTerminalUpdate(const char* bytes, size_t length)
{
    constexpr size_t begin = sizeof BEGIN_UPDATE - 1;
    std::lock_guard<std::mutex> lock(*writeLock);
    writer = ThreadId();
    if (!restoring && length >= begin) {
        WriteAll(bytes, begin);
        updateOpen = true;
        WriteAll(bytes + begin, length - begin);
        updateOpen = false;
    }
    writer = 0;
}

void NoteKeyboardFlagsPushed()
{
    keyboardFlagsPushed = true;
}

void NoteSizeRequested()
{
    sizeRequested = true;
}

void NoteInputFinisher(void (*finish)(bool awaitReleases))
{
    inputFinisher = finish;
}

static int64_t MillisecondsNow()
{
    timespec now;
    clock_gettime(CLOCK_MONOTONIC, &now);
    return (int64_t)now.tv_sec * 1000 + now.tv_nsec / 1000000;
}

// Whether the byte, after what matched before it, completes the answer.
static bool AnswerEnds(size_t& matched, char b)
{
    const size_t start = sizeof ATTRIBUTES_ANSWER_START - 1;
    if (matched >= start && ((b >= '0' && b <= '9') || b == ';')) {
        matched++;
    } else if (matched > start && b == 'c') {
        return true;
    } else if (matched < start && b == ATTRIBUTES_ANSWER_START[matched]) {
        matched++;
    } else {
        matched = b == ATTRIBUTES_ANSWER_START[0] ? 1 : 0;
    }
    return false;
}

// What the terminal sends before the answer to a question asked now, such
// as answers to the frames' status questions and, under the keyboard
// flags, key events, is read and dropped: it would reach the shell.
static void DropInputUntilAnswered()
{
    WriteAll(ASK_ATTRIBUTES, sizeof ASK_ATTRIBUTES - 1);
    const int64_t end = MillisecondsNow() + ATTRIBUTES_ANSWER_WAIT_MS;
    size_t matched = 0;
    for (int64_t now = MillisecondsNow(); now < end; now = MillisecondsNow()) {
        pollfd ready = {modeTerminal, POLLIN, 0};
        char bytes[256];
        ssize_t count = 0;
        if (poll(&ready, 1, (int)(end - now)) > 0 && (count = read(modeTerminal, bytes, sizeof bytes)) <= 0)
            return;
        for (ssize_t i = 0; i < count; i++)
            if (AnswerEnds(matched, bytes[i]))
                return;
    }
}

static void WaitForWriter()
{
    const long self = ThreadId();
    const timespec millisecond = {0, 1000000};
    for (int waited = 0; waited < 200; waited++) {
        const long current = writer;
        if (current == 0 || current == self)
            return;
        nanosleep(&millisecond, nullptr);
    }
}

void RestoreTerminal()
{
    if (restoring.exchange(true))
        return;
    WaitForWriter();
    if (screenTaken.exchange(false)) {
        WriteAll(CANCEL, sizeof CANCEL - 1);
        if (updateOpen)
            WriteAll(END_UPDATE, sizeof END_UPDATE - 1);
        WriteAll(LEAVE_MODES, sizeof LEAVE_MODES - 1);
        // The releases of keys still held would reach the shell in the
        // protocol's form once the flags are popped.
        if (void (*finish)(bool) = inputFinisher)
            finish(keyboardFlagsPushed);
        if (keyboardFlagsPushed)
            WriteAll(POP_KEYBOARD_FLAGS, sizeof POP_KEYBOARD_FLAGS - 1);
        DropInputUntilAnswered();
        WriteAll(LEAVE_SCREEN, sizeof LEAVE_SCREEN - 1);
        if (sizeRequested)
            WriteAll(restoreSize, restoreSizeLength);
    }
    RestoreTerminalMode();
}

static void DieOf(int signal)
{
    RestoreTerminal();
    struct sigaction action = {};
    action.sa_handler = SIG_DFL;
    sigaction(signal, &action, nullptr);
    raise(signal);
}

static void NoteResize(int)
{
    resized = true;
}

bool TakeResize()
{
    return resized.exchange(false);
}

static void Catch(int signal, void (*handler)(int))
{
    struct sigaction action = {};
    action.sa_handler = handler;
    action.sa_flags = SA_RESTART;
    sigemptyset(&action.sa_mask);
    sigaction(signal, &action, nullptr);
}

static void RestoreAtExit()
{
    RestoreTerminal();
}

void CatchTerminalSignals()
{
    static bool caught;
    if (caught)
        return;
    caught = true;
    for (int signal : {SIGINT, SIGTERM, SIGHUP, SIGQUIT, SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT})
        Catch(signal, DieOf);
    Catch(SIGWINCH, NoteResize);
    std::atexit(RestoreAtExit);
}
