#include "platform/terminal/input_reader.h"

#include <poll.h>
#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <thread>

#include "platform/platform.h"
#include "platform/terminal/input_decoder.h"
#include "platform/terminal/terminal_session.h"

// Press, repeat and release events (flags 1, 2 and 8) for every key.
static const char PUSH_KEYBOARD_FLAGS[] = "\x1b[>11u";

static void Act(TerminalInput& input, void (*moveCursor)(int32_t, int32_t))
{
    if (input.interruptRequested) {
        input.interruptRequested = false;
        kill(getpid(), SIGINT);  // this thread blocks it: another one restores and dies
    }
    if (input.keyboardFlagsReported && !input.exactRelease) {
        // Noted first: a pop without its push does no harm, a push left behind would.
        NoteKeyboardFlagsPushed();
        WriteTerminal(PUSH_KEYBOARD_FLAGS, sizeof PUSH_KEYBOARD_FLAGS - 1);
        input.exactRelease = true;
    }
    if (input.motionX != 0 || input.motionY != 0) {
        moveCursor(input.motionX, input.motionY);
        input.motionX = input.motionY = 0;
    }
}

static void ReadInput(int fd, KeyStateTable* keys, void (*moveCursor)(int32_t, int32_t))
{
    TerminalInput* input = new TerminalInput;  // never freed: the thread runs until the process ends
    ResetTerminalInput(*input);
    const timespec pause = {0, 250000000};
    for (;;) {
        uint8_t bytes[256];
        pollfd ready = {fd, POLLIN, 0};
        const uint32_t wait = std::min<uint32_t>(TerminalInputWait(*input, PlatformTime()), 250);
        if (poll(&ready, 1, (int)wait) > 0) {
            const ssize_t count = read(fd, bytes, sizeof bytes);
            if (count > 0)
                FeedTerminalInput(*input, *keys, bytes, (size_t)count, PlatformTime());
            else if (count == 0 || (errno != EINTR && errno != EAGAIN))
                nanosleep(&pause, nullptr);  // the terminal is gone; its hangup signal ends us
        }
        TickTerminalInput(*input, *keys, PlatformTime());
        Act(*input, moveCursor);
    }
}

void StartInputReader(int input, KeyStateTable* keys, void (*moveCursor)(int32_t dx, int32_t dy))
{
    // Signals sent to the process go to the other threads; a crash of this
    // one still reaches the handler.
    sigset_t blocked, previous;
    sigemptyset(&blocked);
    for (int signal : {SIGINT, SIGTERM, SIGHUP, SIGQUIT, SIGWINCH})
        sigaddset(&blocked, signal);
    pthread_sigmask(SIG_BLOCK, &blocked, &previous);
    std::thread(ReadInput, input, keys, moveCursor).detach();
    pthread_sigmask(SIG_SETMASK, &previous, nullptr);
}
