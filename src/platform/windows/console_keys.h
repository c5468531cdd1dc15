#pragma once

#include <cstddef>
#include <cstdint>
#include <mutex>

#include "platform/key_hold.h"
#include "platform/key_state.h"

// A key record of the console's input, as ReadConsoleInputA gives it.
struct ConsoleKeyEvent {
    int virtual_key;
    bool down;
};

// One press shows twice: in the keyboard's state, which the game polls, and
// as the console's key-down event, which a busy machine may deliver after
// the game has already acted on the state and cleared the key (ESC in play,
// then the menu). Each press the state shows waits for its event, and each
// event waits, until its key-up, for the state to show it: paired, they
// are one press.
struct KeyPresses {
    std::mutex lock;
    int32_t state_ahead[VIRTUAL_KEY_COUNT];  // presses the state showed whose events have not come
    bool event_ahead[VIRTUAL_KEY_COUNT];     // an event's press the state has not shown
    bool event_held[VIRTUAL_KEY_COUNT];      // down by the events: a further key-down is a repeat
};

// On the game's thread: the state shows the key go down.
void StateShowsPress(KeyPresses& presses, int virtualKey);
// Focus lost: what either side saw no longer pairs with the other.
void ForgetPresses(KeyPresses& presses);

// A Windows console reports every key down and up. A remote console, or
// Wine in a terminal, knows only presses: it sends each as a key-down with
// its key-up right behind it. Such a pair is a press whose hold is
// estimated, unless the keyboard's own state (GetAsyncKeyState) is known
// to follow the keys, which then holds the key as long as it is held, and
// an event counts only as the press the state did not show.
void FeedConsoleKeys(KeyHolds& holds, KeyStateTable& keys, KeyPresses& presses, const ConsoleKeyEvent* events,
                     size_t count, bool asyncKeysWork, uint32_t now);
