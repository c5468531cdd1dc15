#include "platform/terminal/terminal_session.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/syscall.h>
#include <time.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>

#include <termios.h>

#include "platform/terminal/frame_encoder.h"
#include "platform/terminal/terminal_state.h"

// This file's part of the backend's record.
static constexpr TerminalSession& SESSION = Terminal.session;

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
// Title saved, alternate screen, hidden cursor; mouse motion in SGR form,
// in pixels where the terminal can; focus reports.
static const char ENTER_SCREEN[] = "\x1b[22;0t\x1b[?1049h\x1b[?25l\x1b[?1003h\x1b[?1006h\x1b[?1016h\x1b[?1004h";

// Every signal whose default action ends the process, and those that stop it
// from the terminal.
static const int TERMINATING_SIGNALS[] = {SIGHUP,  SIGINT,  SIGQUIT, SIGILL,  SIGTRAP, SIGABRT,   SIGBUS,
                                          SIGFPE,  SIGSEGV, SIGPIPE, SIGALRM, SIGTERM, SIGUSR1,   SIGUSR2,
                                          SIGXCPU, SIGXFSZ, SIGVTALRM, SIGPROF, SIGSYS};
static const int STOP_SIGNALS[] = {SIGTSTP, SIGTTIN, SIGTTOU};
// Raised by a fault of the thread itself; a thread may not block them.
static const int FAULT_SIGNALS[] = {SIGILL, SIGTRAP, SIGBUS, SIGFPE, SIGSEGV, SIGSYS};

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
    if (SESSION.mode_saved || tcgetattr(terminal, &SESSION.saved_mode) != 0)
        return false;
    termios raw = SESSION.saved_mode;
    raw.c_iflag &= ~(tcflag_t)(IGNBRK | BRKINT | PARMRK | ISTRIP | INLCR | IGNCR | ICRNL | IXON);
    raw.c_lflag &= ~(tcflag_t)(ECHO | ECHONL | ICANON | ISIG | IEXTEN);
    if (rawOutput)
        raw.c_oflag &= ~(tcflag_t)OPOST;
    raw.c_cc[VMIN] = waitForOneByte ? 1 : 0;
    raw.c_cc[VTIME] = 0;
    SESSION.raw_mode = raw;
    SESSION.mode_terminal = terminal;
    SESSION.mode_saved = true;
    return tcsetattr(terminal, TCSANOW, &raw) == 0;
}

void RestoreTerminalMode()
{
    if (!SESSION.mode_saved.exchange(false))
        return;
    tcflush(SESSION.mode_terminal, TCIFLUSH);
    tcsetattr(SESSION.mode_terminal, TCSANOW, &SESSION.saved_mode);
}

void TakeOverScreen(int columns, int rows)
{
    SESSION.restore_size_length =
        (size_t)std::snprintf(SESSION.restore_size, sizeof SESSION.restore_size, "\x1b[8;%d;%dt", rows, columns);
    SESSION.screen_taken = true;
    // Then the questions: are the mouse reports in pixels, how large are a
    // cell and the window, and does the terminal speak the kitty keyboard
    // protocol.
    static const char questions[] = "\x1b[?1016$p\x1b[16t\x1b[14t\x1b[?u";
    WriteTerminal(ENTER_SCREEN, sizeof ENTER_SCREEN - 1);
    WriteTerminal(questions, sizeof questions - 1);
}

bool ScreenTakenOver()
{
    return SESSION.screen_taken;
}

// A stop never lands inside a write, whose rest would reach the screen
// given back.
struct StopsBlocked {
    sigset_t previous;
    StopsBlocked()
    {
        sigset_t stops;
        sigemptyset(&stops);
        for (int signal : STOP_SIGNALS)
            sigaddset(&stops, signal);
        pthread_sigmask(SIG_BLOCK, &stops, &previous);
    }
    ~StopsBlocked() { pthread_sigmask(SIG_SETMASK, &previous, nullptr); }
};

static bool Writable()
{
    return !SESSION.restoring && !SESSION.given_back;
}

void WriteTerminal(const char* bytes, size_t length)
{
    StopsBlocked stops;
    std::lock_guard<std::mutex> lock(*SESSION.write_lock);
    SESSION.writer = ThreadId();
    if (Writable())
        WriteAll(bytes, length);
    SESSION.writer = 0;
}

void WriteTerminalUpdate(const char* bytes, size_t length)
{
    constexpr size_t BEGIN = sizeof BEGIN_UPDATE - 1;
    StopsBlocked stops;
    std::lock_guard<std::mutex> lock(*SESSION.write_lock);
    SESSION.writer = ThreadId();
    if (Writable() && length >= BEGIN) {
        WriteAll(bytes, BEGIN);
        SESSION.update_open = true;
        WriteAll(bytes + BEGIN, length - BEGIN);
        SESSION.update_open = false;
    }
    SESSION.writer = 0;
}

void NoteKeyboardFlagsPushed()
{
    SESSION.keyboard_flags_pushed = true;
}

void NoteSizeRequested()
{
    SESSION.size_requested = true;
}

void NoteInputFinisher(void (*finish)(bool awaitReleases))
{
    SESSION.input_finisher = finish;
}

void NoteRestoreHook(void (*hook)())
{
    SESSION.restore_hook = hook;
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
        pollfd ready = {SESSION.mode_terminal, POLLIN, 0};
        char bytes[256];
        ssize_t count = 0;
        if (poll(&ready, 1, (int)(end - now)) > 0 && (count = read(SESSION.mode_terminal, bytes, sizeof bytes)) <= 0)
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
        const long current = SESSION.writer;
        if (current == 0 || current == self)
            return;
        nanosleep(&millisecond, nullptr);
    }
}

// Bounded: longer than any restore takes, which waits at most for a
// writer, the input reader and the terminal's answer.
static void AwaitFlag(const std::atomic<bool>& flag, bool value)
{
    const timespec millisecond = {0, 1000000};
    for (int waited = 0; flag != value && waited < 3000; waited++)
        nanosleep(&millisecond, nullptr);
}

// The screen and modes of ours undone, the cut frame ended first.
static void LeaveScreen()
{
    WriteAll(CANCEL, sizeof CANCEL - 1);
    if (SESSION.update_open)
        WriteAll(END_UPDATE, sizeof END_UPDATE - 1);
    WriteAll(LEAVE_MODES, sizeof LEAVE_MODES - 1);
}

static void RestoreScreen()
{
    LeaveScreen();
    // The releases of keys still held would reach the shell in the
    // protocol's form once the flags are popped.
    if (void (*finish)(bool) = SESSION.input_finisher)
        finish(SESSION.keyboard_flags_pushed);
    if (SESSION.keyboard_flags_pushed)
        WriteAll(POP_KEYBOARD_FLAGS, sizeof POP_KEYBOARD_FLAGS - 1);
    DropInputUntilAnswered();
    WriteAll(LEAVE_SCREEN, sizeof LEAVE_SCREEN - 1);
    if (SESSION.size_requested)
        WriteAll(SESSION.restore_size, SESSION.restore_size_length);
}

// Exactly once, whatever arrives: nothing interrupts it on its thread, and
// a second caller on another thread waits for the first to finish.
void RestoreTerminal()
{
    sigset_t all, previous;
    sigfillset(&all);
    pthread_sigmask(SIG_BLOCK, &all, &previous);
    if (SESSION.restoring.exchange(true)) {
        AwaitFlag(SESSION.restored, true);
        pthread_sigmask(SIG_SETMASK, &previous, nullptr);
        return;
    }
    if (void (*hook)() = SESSION.restore_hook)
        hook();
    AwaitFlag(SESSION.handing_over, false);
    WaitForWriter();
    if (SESSION.screen_taken.exchange(false))
        RestoreScreen();
    RestoreTerminalMode();
    SESSION.restored = true;
    pthread_sigmask(SIG_SETMASK, &previous, nullptr);
}

static void Catch(int signal, void (*handler)(int))
{
    struct sigaction action = {};
    action.sa_handler = handler;
    action.sa_flags = SA_RESTART;
    sigfillset(&action.sa_mask);
    sigaction(signal, &action, nullptr);
}

// The signal's default action, at once: in a handler, which blocks every
// signal, this one alone is let through.
static void TakeDefaultAction(int signal)
{
    Catch(signal, SIG_DFL);
    raise(signal);
    sigset_t only;
    sigemptyset(&only);
    sigaddset(&only, signal);
    pthread_sigmask(SIG_UNBLOCK, &only, nullptr);
    pthread_sigmask(SIG_BLOCK, &only, nullptr);
}

static void DieOf(int signal)
{
    int none = 0;
    SESSION.first_signal.compare_exchange_strong(none, signal);
    RestoreTerminal();
    TakeDefaultAction(SESSION.first_signal);
    _exit(128 + SESSION.first_signal);
}

// The terminal as the shell had it, for as long as the process is stopped.
static void GiveBack()
{
    if (SESSION.handing_over.exchange(true))
        return;
    if (!SESSION.restoring && !SESSION.given_back && (SESSION.screen_taken || SESSION.mode_saved)) {
        SESSION.given_back = true;
        WaitForWriter();
        const bool screen = SESSION.screen_taken.exchange(false);
        if (screen) {
            LeaveScreen();
            if (SESSION.keyboard_flags_pushed)
                WriteAll(POP_KEYBOARD_FLAGS, sizeof POP_KEYBOARD_FLAGS - 1);
            WriteAll(LEAVE_SCREEN, sizeof LEAVE_SCREEN - 1);
        }
        SESSION.screen_given_back = screen;
        if (SESSION.mode_saved)
            tcsetattr(SESSION.mode_terminal, TCSANOW, &SESSION.saved_mode);
    }
    SESSION.handing_over = false;
}

// Again as the game had it, once it is in the foreground, and every cell
// drawn afresh (the resize path does that).
static void TakeAgain(int)
{
    const int saved = errno;
    const int terminal = SESSION.mode_terminal >= 0 ? SESSION.mode_terminal : TERMINAL_OUTPUT;
    if (!SESSION.handing_over.exchange(true)) {
        if (SESSION.given_back && !SESSION.restoring && tcgetpgrp(terminal) == getpgrp()) {
            if (SESSION.mode_saved)
                tcsetattr(SESSION.mode_terminal, TCSANOW, &SESSION.raw_mode);
            if (SESSION.screen_given_back) {
                WriteAll(ENTER_SCREEN, sizeof ENTER_SCREEN - 1);
                if (SESSION.keyboard_flags_pushed)
                    WriteAll(PUSH_KEYBOARD_FLAGS, sizeof PUSH_KEYBOARD_FLAGS - 1);
                SESSION.screen_taken = true;
                SESSION.retaken = true;
            }
            SESSION.given_back = false;
            SESSION.resized = true;
        }
        SESSION.handing_over = false;
    }
    errno = saved;
}

// A process that is ending is not stopped half-way through its restore.
// The terminal is taken again here too: the kernel drops the stop of an
// orphaned process group, and no SIGCONT comes then.
static void StopForTheShell(int signal)
{
    const int saved = errno;
    if (!SESSION.restoring) {
        GiveBack();
        const int64_t stopped = MillisecondsNow();
        TakeDefaultAction(signal);  // stopped here until SIGCONT
        SESSION.stopped_ms += MillisecondsNow() - stopped;
        Catch(signal, StopForTheShell);
        TakeAgain(SIGCONT);
    }
    errno = saved;
}

int64_t StoppedMilliseconds()
{
    return SESSION.stopped_ms;
}

bool TakeScreenRetaken()
{
    return SESSION.retaken.exchange(false);
}

static void NoteResize(int)
{
    SESSION.resized = true;
}

bool TakeResize()
{
    return SESSION.resized.exchange(false);
}

static void RestoreAtExit()
{
    RestoreTerminal();
}

void CatchTerminalSignals()
{
    if (SESSION.signals_caught)
        return;
    SESSION.signals_caught = true;
    for (int signal : TERMINATING_SIGNALS)
        Catch(signal, DieOf);
    for (int signal : STOP_SIGNALS)
        Catch(signal, StopForTheShell);
    Catch(SIGCONT, TakeAgain);
    Catch(SIGWINCH, NoteResize);
    std::atexit(RestoreAtExit);
}

void AddProcessSignals(sigset_t* set)
{
    for (int signal : TERMINATING_SIGNALS)
        sigaddset(set, signal);
    for (int signal : FAULT_SIGNALS)
        sigdelset(set, signal);
    for (int signal : STOP_SIGNALS)
        sigaddset(set, signal);
    sigaddset(set, SIGCONT);
    sigaddset(set, SIGWINCH);
}
