// The terminal backend against signals, on pseudo-terminals: a child takes
// one over as the game does and draws, the test sends it signals and plays
// the terminal, answering its questions. Every signal that ends the
// process, alone and with any second one arriving during the restore (the
// restore hook sends it there, every time), must end the child by the first
// signal with the terminal given back; a stop gives it back and the
// continuation takes it again with the whole frame drawn afresh.

#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <iterator>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>
#include <termios.h>

#include "platform/platform.h"
#include "platform/terminal/terminal_session.h"

namespace {

constexpr int WAIT_MS = 60000;
constexpr int BATCH = 8;  // children at once
const char* const TEXT = "SIGNAL PROBE";
const char* const ENTER = "\x1b[?1049h";
const char* const LEAVE = "\x1b[?1049l";
const char* const SHOW_CURSOR = "\x1b[?25h";

const int TERMINATING[] = {SIGHUP,  SIGINT,  SIGQUIT, SIGILL,  SIGTRAP, SIGABRT,   SIGBUS,  SIGFPE,  SIGSEGV, SIGPIPE,
                           SIGALRM, SIGTERM, SIGUSR1, SIGUSR2, SIGXCPU, SIGXFSZ, SIGVTALRM, SIGPROF, SIGSYS};

int secondSignal;

// In the child, inside the restore: the second signal goes to the process,
// and a moment passes in which another thread takes it.
void SendSecondSignal()
{
    kill(getpid(), secondSignal);
    const timespec moment = {0, 50000000};
    nanosleep(&moment, nullptr);
}

[[noreturn]] void RunChild(int second)
{
    prctl(PR_SET_PDEATHSIG, SIGKILL);
    const rlimit noCore = {0, 0};
    setrlimit(RLIMIT_CORE, &noCore);
    secondSignal = second;
    if (second != 0)
        NoteRestoreHook(SendSecondSignal);
    PlatformSetTitle("signals");
    PlatformOpenConsole();
    std::thread([] {
        Cell cells[20 * 3] = {};
        for (size_t i = 0; TEXT[i] != '\0'; i++)
            cells[i] = {(uint8_t)TEXT[i], 0, 0x0F};
        for (;;) {
            PlatformWriteCells(cells, 20, 3);
            PlatformSleep(10);
        }
    }).detach();
    // The main thread hands frames over, as the game's does.
    for (;;) {
        PlatformFrameHandedOver(nullptr, 0, 0);
        PlatformSleep(10);
    }
}

// As a shell with job control runs a program: in a process group of its
// own in the foreground, its parent in the same session, so that the group
// is not orphaned and a stop really stops it. Sends the program's pid,
// then every change of its status, down the pipe.
[[noreturn]] void RunUnderShell(int report)
{
    const pid_t game = fork();
    if (game == 0) {
        setpgid(0, 0);
        while (tcgetpgrp(STDIN_FILENO) != getpgrp())
            usleep(1000);
        RunChild(0);
    }
    setpgid(game, game);
    signal(SIGTTOU, SIG_IGN);
    tcsetpgrp(STDIN_FILENO, game);
    (void)!write(report, &game, sizeof game);
    for (int status = 0; waitpid(game, &status, WUNTRACED) == game;) {
        (void)!write(report, &status, sizeof status);
        if (!WIFSTOPPED(status))
            break;
    }
    _exit(0);
}

// The child on its terminal, and all it wrote.
struct Child {
    pid_t pid = -1;
    int terminal = -1;
    std::string output;
    int status = 0;
    bool ended = false;
    pid_t shell = -1;  // when it runs under one
    int report = -1;

    explicit Child(int second = 0, bool underShell = false)
    {
        winsize size = {24, 80, 0, 0};
        int ends[2] = {-1, -1};
        if (underShell && pipe(ends) != 0)
            return;
        const pid_t forked = forkpty(&terminal, nullptr, nullptr, &size);
        if (forked == 0) {
            if (underShell)
                RunUnderShell(ends[1]);
            RunChild(second);
        }
        pid = forked;
        if (underShell) {
            close(ends[1]);
            shell = forked;
            report = ends[0];
            if (read(report, &pid, sizeof pid) != sizeof pid)
                pid = -1;
        }
    }

    ~Child()
    {
        if (!ended && pid > 0) {
            kill(pid, SIGKILL);
            if (shell < 0)
                waitpid(pid, nullptr, 0);
        }
        if (shell > 0)
            waitpid(shell, nullptr, 0);
        if (report >= 0)
            close(report);
        if (terminal >= 0)
            close(terminal);
    }

    // The next status change, from the shell or of the child itself.
    bool StatusChanged(bool stopped)
    {
        if (shell < 0)
            return waitpid(pid, &status, WNOHANG | (stopped ? WUNTRACED : 0)) == pid;
        pollfd ready = {report, POLLIN, 0};
        return poll(&ready, 1, 0) > 0 && read(report, &status, sizeof status) == sizeof status;
    }

    // Reads what came and answers the questions in it, as a terminal does;
    // false when nothing came.
    bool Serve(int waitMs)
    {
        pollfd ready = {terminal, POLLIN, 0};
        if (poll(&ready, 1, waitMs) <= 0)
            return false;
        char bytes[4096];
        const ssize_t got = read(terminal, bytes, sizeof bytes);
        if (got <= 0) {
            // Hung up: poll no longer waits, and a dying child on a busy
            // machine may take a while to become waitable.
            const timespec wait = {0, waitMs * 1000000L};
            nanosleep(&wait, nullptr);
            return false;
        }
        const std::string text(bytes, (size_t)got);
        for (size_t at = text.find("\x1b[c"); at != std::string::npos; at = text.find("\x1b[c", at + 1))
            (void)!write(terminal, "\x1b[?62c", 6);
        for (size_t at = text.find("\x1b[5n"); at != std::string::npos; at = text.find("\x1b[5n", at + 1))
            (void)!write(terminal, "\x1b[0n", 4);
        output += text;
        return true;
    }

    bool ShowsSince(size_t from, const char* part) const { return output.find(part, from) != std::string::npos; }

    ::testing::AssertionResult AwaitDrawnSince(size_t from)
    {
        for (int waited = 0; waited < WAIT_MS; waited += 10) {
            const size_t enter = output.find(ENTER, from);
            if (enter != std::string::npos && ShowsSince(enter, TEXT))
                return ::testing::AssertionSuccess();
            Serve(10);
        }
        return ::testing::AssertionFailure() << "the child drew nothing";
    }

    // Waits for the child to end, or with stopped too to stop.
    ::testing::AssertionResult AwaitStatus(bool stopped = false)
    {
        for (int waited = 0; waited < WAIT_MS; waited += 10) {
            Serve(10);
            if (StatusChanged(stopped)) {
                ended = !WIFSTOPPED(status);
                while (Serve(0)) {
                }
                return ::testing::AssertionSuccess();
            }
        }
        return ::testing::AssertionFailure() << "the child neither ended nor stopped";
    }

    termios Mode() const
    {
        termios mode = {};
        tcgetattr(terminal, &mode);
        return mode;
    }
};

bool Cooked(const termios& mode)
{
    return (mode.c_lflag & (ECHO | ICANON | ISIG)) == (ECHO | ICANON | ISIG) && (mode.c_iflag & ICRNL) &&
           (mode.c_oflag & OPOST);
}

// Given back: after the last entry to the alternate screen, the way out.
::testing::AssertionResult GivenBack(const Child& child)
{
    const size_t enter = child.output.rfind(ENTER);
    if (enter == std::string::npos || !child.ShowsSince(enter, LEAVE) || !child.ShowsSince(enter, SHOW_CURSOR))
        return ::testing::AssertionFailure() << "the screen was not given back";
    if (!Cooked(child.Mode()))
        return ::testing::AssertionFailure() << "the terminal's modes were not put back";
    return ::testing::AssertionSuccess();
}

// first alone (second 0) or with each second signal, BATCH children at once.
void ExpectEveryEndRestores(int first, const std::vector<int>& seconds)
{
    for (size_t start = 0; start < seconds.size(); start += BATCH) {
        std::vector<std::unique_ptr<Child>> children;
        for (size_t i = start; i < std::min(seconds.size(), start + BATCH); i++)
            children.push_back(std::make_unique<Child>(seconds[i]));
        for (auto& child : children)
            ASSERT_TRUE(child->AwaitDrawnSince(0));
        for (auto& child : children)
            kill(child->pid, first);
        for (size_t i = 0; i < children.size(); i++) {
            Child& child = *children[i];
            SCOPED_TRACE(std::string(strsignal(first)) + ", then " +
                         (seconds[start + i] ? strsignal(seconds[start + i]) : "nothing"));
            ASSERT_TRUE(child.AwaitStatus());
            EXPECT_TRUE(WIFSIGNALED(child.status) && WTERMSIG(child.status) == first) << "status " << child.status;
            EXPECT_TRUE(GivenBack(child));
        }
    }
}

}  // namespace

TEST(TerminalSignals, EveryTerminatingSignalRestoresAndEndsByItself)
{
    for (int first : TERMINATING)
        ExpectEveryEndRestores(first, {0});
}

TEST(TerminalSignals, ASecondSignalDuringTheRestoreChangesNothing)
{
    const std::vector<int> seconds(std::begin(TERMINATING), std::end(TERMINATING));
    for (int first : TERMINATING)
        ExpectEveryEndRestores(first, seconds);
}

TEST(TerminalSignals, AStopGivesTheTerminalBackAndTheContinuationTakesItAgain)
{
    for (int stop : {SIGTSTP, SIGTTIN, SIGTTOU}) {
        SCOPED_TRACE(strsignal(stop));
        Child child(0, true);
        ASSERT_TRUE(child.AwaitDrawnSince(0));
        kill(child.pid, stop);
        ASSERT_TRUE(child.AwaitStatus(true));
        ASSERT_TRUE(WIFSTOPPED(child.status)) << "status " << child.status;
        EXPECT_TRUE(GivenBack(child));
        const size_t stopped = child.output.size();
        kill(child.pid, SIGCONT);
        ASSERT_TRUE(child.AwaitDrawnSince(stopped)) << "the whole frame was not drawn again";
        for (int waited = 0; waited < WAIT_MS && !child.ShowsSince(stopped, "\x1b]2;signals"); waited += 10)
            child.Serve(10);
        EXPECT_TRUE(child.ShowsSince(stopped, "\x1b]2;signals")) << "the title was not set again";
        EXPECT_FALSE(child.Mode().c_lflag & ECHO) << "the terminal's modes were not taken again";
        kill(child.pid, SIGTERM);
        ASSERT_TRUE(child.AwaitStatus());
        EXPECT_TRUE(WIFSIGNALED(child.status) && WTERMSIG(child.status) == SIGTERM) << "status " << child.status;
        EXPECT_TRUE(GivenBack(child));
    }
}
