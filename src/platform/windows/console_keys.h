#pragma once

#include <cstddef>
#include <cstdint>

#include "platform/key_hold.h"
#include "platform/key_state.h"

// A key record of the console's input, as ReadConsoleInputA gives it.
struct ConsoleKeyEvent {
    int virtualKey;
    bool down;
};

// A Windows console reports every key down and up. A remote console, or
// Wine in a terminal, knows only presses: it sends each as a key-down with
// its key-up right behind it. Such a pair is a press whose hold is
// estimated, unless the keyboard's own state (GetAsyncKeyState) is known
// to follow the keys, which then holds the key as long as it is held.
void FeedConsoleKeys(KeyHolds& holds, KeyStateTable& keys, const ConsoleKeyEvent* events, size_t count,
                     bool asyncKeysWork, uint32_t now);
