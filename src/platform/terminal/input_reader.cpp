#include "platform/terminal/input_reader.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <thread>

#include "platform/backend.h"
#include "platform/platform.h"
#include "platform/terminal/input_decoder.h"
#include "platform/terminal/terminal_session.h"
#include "platform/terminal/terminal_state.h"

// How long the exit waits for the releases of the keys still held: a key
// let go with the one that ended the game comes within a few tens of ms.
constexpr uint32_t EXIT_RELEASE_WAIT_MS = 100;

// This file's part of the backend's record.
static constexpr TerminalReader& READER = Terminal.reader;

static void Act(TerminalInput& input, const InputListener& listener)
{
    if (input.interrupt_requested) {
        input.interrupt_requested = false;
        kill(getpid(), SIGINT);  // this thread blocks it: another one restores and dies
    }
    if (input.keyboard_flags_reported && !input.exact_release) {
        // Noted first: a pop without its push does no harm, a push left behind would.
        NoteKeyboardFlagsPushed();
        WriteTerminal(PUSH_KEYBOARD_FLAGS, sizeof PUSH_KEYBOARD_FLAGS - 1);
        input.exact_release = true;
    }
    if (input.motion_x != 0 || input.motion_y != 0) {
        listener.move_cursor(input.motion_x, input.motion_y);
        input.motion_x = input.motion_y = 0;
    }
}

// Reads and drops input until no key awaits its release, or the wait ends.
static void DropReleases(int fd, TerminalInput& input, KeyStateTable& keys)
{
    const uint32_t start = BackendTime();
    for (uint32_t waited = 0; waited < EXIT_RELEASE_WAIT_MS && AwaitingRelease(input, keys);
         waited = BackendTime() - start) {
        pollfd ready = {fd, POLLIN, 0};
        uint8_t bytes[256];
        if (poll(&ready, 1, (int)(EXIT_RELEASE_WAIT_MS - waited)) <= 0)
            continue;
        const ssize_t count = read(fd, bytes, sizeof bytes);
        if (count <= 0)
            break;
        FeedTerminalInput(input, keys, bytes, (size_t)count, BackendTime());
    }
}

// Taken afresh before each read: the size changes with the window and the font.
static void NoteSize(int fd, TerminalInput& input)
{
    winsize size = {};
    if (ioctl(fd, TIOCGWINSZ, &size) == 0)
        NoteTerminalSize(input, size.ws_col, size.ws_row, size.ws_xpixel, size.ws_ypixel);
}

static void ReadInput(int fd, KeyStateTable* keys, InputListener listener)
{
    TerminalInput* input = &READER.input;
    ResetTerminalInput(*input);
    const timespec pause = {0, 250000000};
    for (;;) {
        NoteSize(fd, *input);
        uint8_t bytes[256];
        pollfd ready[2] = {{fd, POLLIN, 0}, {READER.finish_request[0], POLLIN, 0}};
        const uint32_t wait = std::min<uint32_t>(TerminalInputWait(*input, BackendTime()), 250);
        if (poll(ready, 2, (int)wait) > 0) {
            if (ready[1].revents != 0)
                break;
            const ssize_t count = read(fd, bytes, sizeof bytes);
            if (count > 0)
                FeedTerminalInput(*input, *keys, bytes, (size_t)count, BackendTime());
            else if (count == 0 || (errno != EINTR && errno != EAGAIN))
                nanosleep(&pause, nullptr);  // the terminal is gone; its hangup signal ends us
        }
        TickTerminalInput(*input, *keys, BackendTime());
        Act(*input, listener);
        if (input->key_events != 0) {
            input->key_events = 0;
            listener.keys_arrived();
        }
        if (input->status_answers != 0) {
            input->status_answers = 0;
            listener.status_answered();
        }
    }
    if (READER.await_releases)
        DropReleases(fd, *input, *keys);
    const char done = 1;
    (void)!write(READER.finished[1], &done, 1);
}

// On the restoring thread, maybe in a signal handler: only signal-safe calls.
static void FinishInput(bool releases)
{
    READER.await_releases = releases;
    const char request = 1;
    if (write(READER.finish_request[1], &request, 1) != 1)
        return;
    pollfd done = {READER.finished[0], POLLIN, 0};
    poll(&done, 1, (int)EXIT_RELEASE_WAIT_MS * 2);
}

void StartInputReader(int input, KeyStateTable* keys, InputListener listener)
{
    if (pipe2(READER.finish_request, O_CLOEXEC) != 0 || pipe2(READER.finished, O_CLOEXEC) != 0)
        return;
    NoteInputFinisher(FinishInput);
    // Signals sent to the process go to the other threads; a crash of this
    // one still reaches the handler.
    sigset_t blocked, previous;
    sigemptyset(&blocked);
    AddProcessSignals(&blocked);
    pthread_sigmask(SIG_BLOCK, &blocked, &previous);
    std::thread(ReadInput, input, keys, listener).detach();
    pthread_sigmask(SIG_SETMASK, &previous, nullptr);
}
