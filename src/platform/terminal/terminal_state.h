#pragma once

#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <mutex>
#include <type_traits>

#include <termios.h>

#include "platform/key_state.h"
#include "platform/terminal/input_decoder.h"

// The terminal backend's state, one record, in parts that each name the
// file that writes them. It is never destroyed: threads and signal
// handlers use it while the process exits.

// The desktop the game's cursor moves on, in pixels.
constexpr int32_t DESKTOP_WIDTH = 1920;
constexpr int32_t DESKTOP_HEIGHT = 1080;

// terminal_session.cpp: the terminal's modes and screen, and the way back.
// Signal handlers read and write it: plain data and lock-free atomics only.
struct TerminalSession {
    int mode_terminal = -1;
    termios saved_mode;
    termios raw_mode;
    std::atomic<bool> mode_saved;
    std::atomic<bool> screen_taken;
    std::atomic<bool> keyboard_flags_pushed;
    std::atomic<bool> size_requested;
    std::atomic<bool> restoring;
    std::atomic<bool> restored;
    // The first signal that ends the process: the end is its, whatever comes after.
    std::atomic<int> first_signal;
    // Held by whoever gives the terminal back or takes it again.
    std::atomic<bool> handing_over;
    // Given back while the process is stopped: writes are dropped.
    std::atomic<bool> given_back;
    std::atomic<bool> screen_given_back;
    std::atomic<void (*)()> restore_hook;
    std::atomic<int64_t> stopped_ms;
    std::atomic<bool> retaken;  // the screen taken again since the last look
    std::atomic<bool> update_open;  // a frame's write is cut short inside its update
    std::atomic<void (*)(bool)> input_finisher;
    // The thread (by kernel id) inside a write, 0 for none; a restore waits for
    // it so that a frame does not land on the screen given back.
    std::atomic<long> writer;
    std::mutex* write_lock = new std::mutex;
    std::atomic<bool> resized;
    // Prepared at take-over: a signal handler can only write it out.
    char restore_size[32];
    size_t restore_size_length;
    bool signals_caught;
};

// input_reader.cpp: the reader thread's decoder, and the restore's way to
// stop that thread (maybe from a signal handler).
struct TerminalReader {
    // The restore's request to finish, and the reader's word that it has.
    int finish_request[2] = {-1, -1};
    int finished[2] = {-1, -1};
    std::atomic<bool> await_releases;
    TerminalInput input;
};

// What the reader thread saw come in, for the threads that wait for it.
// Counted under the lock, so that a waiter misses no change.
struct Arrivals {
    std::mutex lock;
    std::condition_variable changed;
    std::atomic<uint64_t> keys;     // key events
    std::atomic<uint64_t> answers;  // answers to status questions
    std::atomic<int64_t> answered_at;  // the last one's, in monotonic microseconds
};

struct Presenter;

// terminal_backend.cpp: the platform functions' own part.
struct TerminalBackend {
    KeyStateTable keys;
    std::atomic<int32_t> cursor_x{DESKTOP_WIDTH / 2};
    std::atomic<int32_t> cursor_y{DESKTOP_HEIGHT / 2};
    // Main thread: the title and the frame size asked for.
    char title[256];
    bool title_allowed;  // the terminal gives its own title back
    int32_t asked_width, asked_height;
    Arrivals* arrivals = new Arrivals();
    // Main thread: the key events when the game last looked at a key.
    uint64_t keys_looked_at;
    Presenter* presenter;  // the presenter thread's, made by the first opening
    std::atomic<uint64_t> frames_handed_over;
    TerminalSession session;
    TerminalReader reader;
};

extern TerminalBackend Terminal;

static_assert(std::is_trivially_destructible_v<TerminalBackend>, "nothing is destroyed while threads use it");
static_assert(std::atomic<bool>::is_always_lock_free && std::atomic<int>::is_always_lock_free &&
                  std::atomic<long>::is_always_lock_free && std::atomic<int64_t>::is_always_lock_free &&
                  std::atomic<void (*)()>::is_always_lock_free,
              "signal handlers use the session's atomics");
